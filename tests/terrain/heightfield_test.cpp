// Biomes, heights, pads, tints, the walkable surface and the start point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "world/world.h"

namespace jz {
namespace {

// Checks what the terrain answers for a point (biome, height, tint, walkable surface, start
// position), mostly by sampling many points and testing rules that tie the answers together. The
// plain tests share one World, built on first use with only its noises made and kept until the
// process ends; none of them adds a pad or a near-field patch to it, so their order does not
// matter. Pad and patch tests fill a field or World of their own, and the saved-map tests use a
// temporary folder. Wherever a point is sampled, make_noises() has run first.
World& island() {
  static World* w = [] {
    auto* world = new World();
    world->terrain.field.make_noises();
    return world;
  }();
  return *w;
}

const HeightField& field() { return island().terrain.field; }

struct Pt {
  double x, z;
};

TEST(Heightfield, NoisesFollowTheSeedTable) {
  const HeightField& f = field();
  // The biome and tint seeds are the height seed plus 77 and plus 991. Seed, octaves and period
  // together shape each noise, so changing one gives other answers for the same coordinates.
  EXPECT_EQ(f.height_noise.seed, 20261215);
  EXPECT_EQ(f.biome_noise.seed, 20261292);
  EXPECT_EQ(f.tint_noise.seed, 20262206);
  EXPECT_EQ(f.height_noise.octaves, 4);
  EXPECT_EQ(f.biome_noise.octaves, 2);
  EXPECT_EQ(f.tint_noise.octaves, 2);
  EXPECT_DOUBLE_EQ(f.height_noise.period, 220.0);
  EXPECT_DOUBLE_EQ(f.biome_noise.period, 512.0);
  EXPECT_DOUBLE_EQ(f.tint_noise.period, 64.0);
}

TEST(Heightfield, OutsideTheSquareIsDeepOceanAndWalksAtSeaLevel) {
  const Pt cases[] = {{950.001, 0}, {-950.001, 0}, {0, 950.5}, {0, -951},
                      {1200, 1200}, {-5000, 3},    {20, 1e6}};
  for (const Pt& p : cases) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.z);
    EXPECT_EQ(island().biome_at(p.x, p.z), B_OCEAN);
    EXPECT_EQ(island().height_at(p.x, p.z), -80.0);
    // ground_at does not go below sea level: the height here is -80, and max(0, -80) is 0.
    EXPECT_EQ(island().ground_at(p.x, p.z), 0.0);
    EXPECT_EQ(island().biome_key_ar(p.x, p.z), "biome_ocean");
  }
}

TEST(Heightfield, CoastAndSnowRings) {
  World& w = island();
  int land = 0;
  for (int i = 0; i < 2000; ++i) {
    // A spiral: 2000 steps of 0.0131 rad make about four turns while the radius sweeps 0 to 1000
    // some fifteen times, so each ring is met from many directions.
    double a = i * 0.0131, d = std::fmod(i * 7.77, 1000.0);
    double x = d * std::cos(a), z = d * std::sin(a);
    int b = w.biome_at(x, z);
    // The coast lies within 110 of radius 880: land below 770, ocean past 990, and in between
    // either may occur.
    if (d < 880.0 - 110.0) EXPECT_NE(b, B_OCEAN) << x << "," << z;
    if (d > 880.0 + 110.0) EXPECT_EQ(b, B_OCEAN) << x << "," << z;
    if (d <= 430.0) EXPECT_NE(b, B_SNOW) << x << "," << z;
    if (b == B_OCEAN) EXPECT_EQ(field().raw_height(x, z), -80.0);
    land += b != B_OCEAN;
  }
  // About 77% of the radii fall below 770, so far more than half the samples must be land.
  EXPECT_GT(land, 1000);
}

TEST(Heightfield, RegionThresholdsDecideTheInlandBiome) {
  World& w = island();
  for (int i = 0; i < 3000; ++i) {
    double x = -760 + std::fmod(i * 37.3, 1520.0), z = -760 + std::fmod(i * 91.7, 1520.0);
    double d = std::hypot(x, z);
    if (d >= 770.0) continue;  // inside the coast for any noise value
    double f = field().biome_field(x, z);
    // All bounds are strict, so f = 0.17 is still plains. Below -0.11 the distance decides: f =
    // -0.2 is snow at d = 500 but desert at d = 400.
    int want = f > 0.17    ? B_FOREST
               : f > -0.03 ? B_PLAINS
               : f > -0.11 ? B_DESERT
               : d > 430   ? B_SNOW
                           : B_DESERT;
    ASSERT_EQ(w.biome_at(x, z), want) << x << "," << z << " f=" << f;
  }
}

TEST(Heightfield, EveryBiomeOccursOnTheIsland) {
  World& w = island();
  int seen[BIOME_COUNT] = {};
  // The grid runs from -950 to -950 + 16 * 119 = 954, so its last row and column lie just outside
  // the square and count as ocean.
  for (int j = 0; j < 120; ++j)
    for (int i = 0; i < 120; ++i) seen[w.biome_at(-950 + 16.0 * i, -950 + 16.0 * j)]++;
  for (int b = 0; b < BIOME_COUNT; ++b) EXPECT_GT(seen[b], 0) << biome_name(b);
}

TEST(Heightfield, BiomeKeys) {
  World& w = island();
  // Indexed by the biome number, so the order must match the values of the B_ constants.
  const char* keys[] = {"biome_ocean", "biome_forest", "biome_plains", "biome_desert", "biome_snow"};
  for (int i = 0; i < 4000; ++i) {
    double x = -900 + std::fmod(i * 13.1, 1800.0), z = -900 + std::fmod(i * 29.3, 1800.0);
    ASSERT_EQ(w.biome_key_ar(x, z), keys[w.biome_at(x, z)]);
  }
}

TEST(Heightfield, SameInputsSameAnswersInAnyWorld) {
  World other;
  other.terrain.field.make_noises();
  for (int i = 0; i < 500; ++i) {
    double x = -900 + i * 3.61, z = 700 - i * 2.93;
    // Exact equality, not a tolerance: two worlds with the same noises must agree to the last bit.
    ASSERT_EQ(island().height_at(x, z), other.height_at(x, z));
    ASSERT_EQ(island().biome_at(x, z), other.biome_at(x, z));
    ASSERT_EQ(island().ground_color(2, 5.0, x, z), other.ground_color(2, 5.0, x, z));
  }
  // Asking does not change later answers.
  EXPECT_EQ(island().height_at(12.5, -40.25), other.height_at(12.5, -40.25));
}

TEST(Heightfield, BasinsDropBelowSeaInsideTheIsland) {
  World& w = island();
  int below = 0;
  for (int j = 0; j < 150; ++j)
    for (int i = 0; i < 150; ++i) {
      double x = -750 + 10.0 * i, z = -750 + 10.0 * j;
      // A negative height does not make a point ocean, so code that looks for the sea has to ask
      // for the biome, not the height.
      if (w.biome_at(x, z) != B_OCEAN && w.height_at(x, z) < 0.0) ++below;
    }
  EXPECT_GT(below, 0);
}

// A land point whose raw height we know, for pad tests.
struct PadFixture : testing::Test {
  HeightField w;
  double cx = 37.0, cz = -52.0, r = 20.0, ht = 0.0;
  void SetUp() override {
    w.make_noises();
    // The target is 4 above the raw centre so that padded and raw heights differ clearly. It has
    // to be known before the pad is added below.
    ht = w.raw_height(cx, cz) + 4.0;
    w.pads.push_back({cx, cz, r, ht});
  }
  // Walks outward from the pad's centre along one fixed direction. raw() takes the same points, so
  // the two can be compared at equal d.
  double at(double d, double a = 0.7) const {
    return w.height_at(cx + d * std::cos(a), cz + d * std::sin(a));
  }
  double raw(double d, double a = 0.7) const {
    return w.raw_height(cx + d * std::cos(a), cz + d * std::sin(a));
  }
};

TEST_F(PadFixture, FlatWithinTheCoreExactlyAtTarget) {
  // The core is 0.62 of the radius, here 12.4, edge included. Inside it the height equals the
  // target exactly, with no rounding left over from a blend.
  for (double d : {0.0, 1.0, 6.0, 12.0, 0.62 * 20.0}) EXPECT_EQ(at(d), ht) << "d=" << d;
}

TEST_F(PadFixture, RawAtAndBeyondTheRadius) {
  for (double d : {20.0, 20.0001, 25.0, 300.0}) EXPECT_EQ(at(d), raw(d)) << "d=" << d;
}

TEST_F(PadFixture, NoStepAtTheRadiusOrAtTheCore) {
  EXPECT_NEAR(at(20.0 - 1e-7), raw(20.0 - 1e-7), 1e-6);
  EXPECT_NEAR(at(0.62 * 20 + 1e-7), ht, 1e-6);
  // Between core and rim the value lies between target and raw height.
  for (double d = 12.5; d < 20.0; d += 0.5) {
    double lo = std::min(ht, raw(d)), hi = std::max(ht, raw(d));
    EXPECT_GE(at(d), lo - 1e-9);
    EXPECT_LE(at(d), hi + 1e-9);
  }
  // Sampled finely, the profile has no jump anywhere.
  double prev = at(0.0);
  // The walk crosses core, rim and open ground. A difference near 4 spread over the 7.6 wide rim
  // changes by about 0.008 a step at most, so 0.2 leaves room for the terrain's own slope yet
  // catches a missing blend.
  for (double d = 0.01; d < 30.0; d += 0.01) {
    double h = at(d);
    EXPECT_LT(std::fabs(h - prev), 0.2) << "d=" << d;
    prev = h;
  }
}

TEST_F(PadFixture, LaterPadsBlendTheBlendedValue) {
  w.pads.push_back({cx + 3.0, cz, 10.0, ht - 2.0});
  // The point is 3 from the first centre (core 12.4) and 0 from the second (core 6.2). Pads apply
  // in list order, so the last one added has the final say.
  EXPECT_EQ(w.height_at(cx + 3.0, cz), ht - 2.0);  // inside both cores: the later wins
  // Inside the first core, in the second's rim: blended from the first's target.
  double x = cx + 3.0 + 8.0, z = cz;
  // The point is 11 from the first centre, so it starts at ht. For the second pad the core ends at
  // 6.2 and the rim is 3.8 wide: s = 1 - 1.8 / 3.8 = 0.526, the smoothstep weight is 0.539, and
  // the result is about ht - 1.08.
  double d2 = 8.0, s = 1.0 - (d2 - 6.2) / 3.8, w2 = s * s * (3 - 2 * s);
  EXPECT_NEAR(w.height_at(x, z), ht + (ht - 2.0 - ht) * w2, 1e-9);
}

TEST(Heightfield, GroundTintByBiomeAndHeight) {
  World& w = island();
  int tinted = 0;
  for (int i = 0; i < 200; ++i) {
    double x = i * 4.3 - 400, z = 300 - i * 2.1;
    // The snow cap begins strictly above 190: 190.5 has it, 190.0 below does not.
    glm::vec4 cap = w.ground_color(B_SNOW, 190.5, x, z);
    EXPECT_NEAR(cap.g - cap.r, 0.03, 1e-5);
    EXPECT_NEAR(cap.b - cap.r, 0.10, 1e-5);
    glm::vec4 low = w.ground_color(B_SNOW, 190.0, x, z);
    EXPECT_NEAR(low.g - low.r, 0.03, 1e-5);
    // Taking each base red away (0.74 and 0.84) leaves only the variation. Where the remainders
    // differ, the lower colour carries a term that the cap lacks.
    tinted += std::fabs((low.r - 0.74f) - (cap.r - 0.84f)) > 1e-3f;  // p only below the cap
    for (int b : {B_OCEAN, B_FOREST, B_PLAINS, B_DESERT, B_SNOW}) {
      glm::vec4 c = w.ground_color(b, 10.0, x, z);
      EXPECT_EQ(c.a, 1.0f);
      EXPECT_GT(c.r, 0.6f);
      EXPECT_LT(c.r, 1.0f);
    }
    EXPECT_EQ(w.ground_color(B_OCEAN, 3, x, z), w.ground_color(B_FOREST, 3, x, z));
    EXPECT_EQ(w.ground_color(B_PLAINS, 3, x, z), w.ground_color(B_FOREST, 3, x, z));
  }
  EXPECT_GT(tinted, 100);
  // The tint varies over the ground.
  EXPECT_NE(w.ground_color(B_FOREST, 3, 0, 0), w.ground_color(B_FOREST, 3, 21, 0));
}

// Near-field heights override the terrain in ground_at, clamped to the sea.
struct PatchFixture : testing::Test {
  World w;
  // Refers into w, so w must be declared first.
  NearField& nf = w.terrain.near_field;
  void SetUp() override { w.terrain.field.make_noises(); }
  // A patch with its corner at (100, -40) and the heights a + bx i + bz j.
  void fill(double a, double bx, double bz) {
    std::vector<double> h(29 * 29, 0.0);
    // Rows run along z: point (i, j) is at index 29 * j + i. Points are 2 apart, so the patch
    // spans 100 to 156 in x and -40 to 16 in z.
    for (int j = 0; j < 29; ++j)
      for (int i = 0; i < 29; ++i) h[29 * j + i] = a + bx * i + bz * j;
    nf.set_heights(100.0, -40.0, std::move(h));
  }
};

TEST_F(PatchFixture, EmptyPatchCoversNothing) {
  // (128, -12) is the middle of the patch that fill() would place, so only the missing heights can
  // make it uncovered.
  EXPECT_FALSE(nf.nf_covers(128, -12));
  EXPECT_EQ(w.ground_at(128, -12), std::max(0.0, w.height_at(128, -12)));
}

TEST_F(PatchFixture, CoverMarginsAndSurface) {
  fill(5.0, 0.5, -0.25);  // a plane: bilinear reproduces it exactly
  // Coverage stops 0.5 short of the patch's edges, the limits themselves excluded. Cases that
  // leave out the last value get covered = false.
  struct Case {
    double x, z;
    bool covered;
  } cases[] = {{100.5, -20}, {100.51, -20, true}, {155.49, -20, true}, {155.5, -20},
               {128, -39.5}, {128, -39.49, true}, {128, 15.49, true},  {128, 15.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    EXPECT_EQ(nf.nf_covers(c.x, c.z), c.covered);
    // Halving the offset turns world units into grid steps: at (128, -39.49) that is 5 + 0.5 * 14
    // - 0.25 * 0.255 = 11.94.
    double plane = 5.0 + 0.5 * (c.x - 100) / 2 - 0.25 * (c.z + 40) / 2;
    EXPECT_NEAR(w.ground_at(c.x, c.z),
                c.covered ? std::max(0.0, plane) : std::max(0.0, w.height_at(c.x, c.z)), 1e-9);
  }
}

TEST_F(PatchFixture, SurfaceBelowSeaReportsZero) {
  fill(-3.0, 0.0, 0.0);
  EXPECT_EQ(w.ground_at(120, -20), 0.0);
  // nf_surface gives the stored height as it is; the clamp to the sea happens in ground_at.
  EXPECT_EQ(nf.nf_surface(120, -20), -3.0);
}

TEST_F(PatchFixture, SurfaceInterpolatesCorners) {
  std::vector<double> h(29 * 29, 0.0);
  h[29 * 3 + 4] = 8.0;  // grid point (4, 3) at (108, -34)
  nf.set_heights(100.0, -40.0, std::move(h));
  EXPECT_DOUBLE_EQ(nf.nf_surface(108, -34), 8.0);
  // Halfway to the next grid point, which is 0, the 8 counts half; halfway on both axes it counts
  // a quarter, giving 2.
  EXPECT_DOUBLE_EQ(nf.nf_surface(109, -34), 4.0);
  EXPECT_DOUBLE_EQ(nf.nf_surface(109, -33), 2.0);
  EXPECT_DOUBLE_EQ(nf.nf_surface(110, -34), 0.0);
}

// Start points.
TEST(StartFor, ForestAndEmptyAreTheCentre) {
  EXPECT_EQ(island().start_for("forest"), glm::dvec2(0, 0));
  EXPECT_EQ(island().start_for(""), glm::dvec2(0, 0));
  // No height can pass this limit, so forest must return the centre without a height search.
  EXPECT_EQ(island().start_for("forest", -1e9), glm::dvec2(0, 0));
}

TEST(StartFor, OceanAndUnknownKindsSearchPlains) {
  glm::dvec2 plains = island().start_for("plains");
  // Without this, the comparisons below would also hold if all three searches failed and fell back
  // to the centre.
  EXPECT_NE(plains, glm::dvec2(0, 0));
  EXPECT_EQ(island().start_for("ocean"), plains);
  EXPECT_EQ(island().start_for("volcano"), plains);
}

TEST(StartFor, FirstQualifyingPointInRingThenAngleOrder) {
  struct Case {
    const char* kind;
    int biome;
    double max_h;
  } cases[] = {
      {"plains", B_PLAINS, 1e9}, {"desert", B_DESERT, 1e9}, {"snow", B_SNOW, 1e9}, {"snow", B_SNOW, 60.0}};
  World& w = island();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " max_h=" << c.max_h);
    glm::dvec2 s = w.start_for(c.kind, c.max_h);
    ASSERT_NE(s, glm::dvec2(0, 0));
    // The start is a 2D vector, so its y holds the world's z.
    EXPECT_EQ(w.biome_at(s.x, s.y), c.biome);
    double h = w.height_at(s.x, s.y);
    EXPECT_GT(h, 3.0);
    EXPECT_LT(h, c.max_h);
    double d = std::hypot(s.x, s.y);
    // Search rings have radii 70, 115, 160 and so on, so k must be whole: (160 - 70) / 45 = 2.
    double k = (d - 70.0) / 45.0;
    EXPECT_NEAR(k, std::round(k), 1e-9);
    // Nothing earlier qualifies.
    bool found_earlier = false;
    // Scans the rings inside the one found. The small margin keeps rounding in d from adding the
    // found ring itself. The 63 angles run from 0 to 6.2 rad, just short of a full turn.
    for (double rd = 70.0; rd < d - 1e-6; rd += 45.0)
      for (int n = 0; n < 63; ++n) {
        double x = rd * std::cos(0.1 * n), z = rd * std::sin(0.1 * n);
        double hh = w.height_at(x, z);
        found_earlier |= w.biome_at(x, z) == c.biome && hh > 3.0 && hh < c.max_h;
      }
    EXPECT_FALSE(found_earlier);
  }
}

TEST(StartFor, EmptyHeightWindowFallsBackToTheCentre) {
  // A start must be higher than 3 and lower than the limit, so a limit of 3 or less leaves no
  // height that fits.
  EXPECT_EQ(island().start_for("snow", 3.0), glm::dvec2(0, 0));
  EXPECT_EQ(island().start_for("desert", -10.0), glm::dvec2(0, 0));
}

// The saved map, read from the settings file in the user data folder.
struct SavedMapFixture : testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folder;
    // leftovers under the same name are removed before use.
    dir = std::filesystem::temp_directory_path() / ("jz_map_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "jazira");
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read. Each call replaces the previous content.
  void write(const std::string& text) { std::ofstream(dir / "jazira" / "save.cfg") << text; }
};

TEST_F(SavedMapFixture, ReadsTheWorldSection) {
  // The answers follow each rewrite of the file, so saved_map() must read it anew on every call
  // and not keep an earlier result.
  EXPECT_EQ(HeightField::saved_map(), "forest");  // no file
  write("[world]\nmap=\"desert\"\n");
  EXPECT_EQ(HeightField::saved_map(), "desert");
  write("[player]\nskin=2\n");
  EXPECT_EQ(HeightField::saved_map(), "forest");  // key missing
  write("[world]\nmap=\"snow\n");
  EXPECT_EQ(HeightField::saved_map(), "forest");  // damaged file
  write("[world]\nmap=\"volcano\"\n");
  EXPECT_EQ(HeightField::saved_map(), "forest");  // unknown key
  // Ocean is accepted as a saved map, although start_for then searches plains for it.
  write("[world]\nmap=\"ocean\"\n");
  EXPECT_EQ(HeightField::saved_map(), "ocean");
}

}  // namespace
}  // namespace jz
