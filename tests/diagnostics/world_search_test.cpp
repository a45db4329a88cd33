/*
 * Runs the terrain searches on a generated height field and checks the returned points by asking
 * the field again, not by comparing stored coordinates. The tests share one world, built on first
 * use and only read afterwards.
 */
#include "diagnostics/world_search.h"

#include <gtest/gtest.h>

#include "world/world.h"

namespace {

// The height field alone: the searches ask nothing else of the world.
const jz::World& island() {
  // Deliberately kept behind a pointer that is never deleted, so the noise is made once and no
  // destructor runs at exit.
  static jz::World* w = [] {
    auto* world = new jz::World();
    world->terrain.field.make_noises();
    return world;
  }();
  return *w;
}

TEST(WorldSearch, BiomePointsLieInTheirBiomeWithinTheHeightWindow) {
  const jz::World& w = island();
  for (int biome : {jz::B_PLAINS, jz::B_DESERT, jz::B_FOREST}) {
    glm::dvec2 p = jz::find_biome(w, biome);
    EXPECT_EQ(w.biome_at(p.x, p.y), biome) << biome;
    double h = w.height_at(p.x, p.y);
    EXPECT_GT(h, 6.0) << biome;
    EXPECT_LT(h, 160.0) << biome;
  }
  glm::dvec2 snow = jz::find_biome(w, jz::B_SNOW);
  EXPECT_EQ(w.biome_at(snow.x, snow.y), jz::B_SNOW);
  EXPECT_GT(w.height_at(snow.x, snow.y), 20.0);
}

TEST(WorldSearch, CoastIsLandNextToDeepWater) {
  const jz::World& w = island();
  jz::CoastPoints c = jz::find_coast(w);
  // The lines below dereference the optional, so an empty one must end the test here.
  ASSERT_TRUE(c.water.has_value());
  EXPECT_LT(w.height_at(c.water->x, c.water->y), -8.0);
  EXPECT_GT(w.height_at(c.land.x, c.land.y), 3.0);
  // The land point lies on the way from the water sample toward the centre.
  EXPECT_LT(glm::length(c.land), glm::length(*c.water));
}

TEST(WorldSearch, SnowViewLooksAtSnowAndAClearViewHasNoTerrainInTheWay) {
  const jz::World& w = island();
  glm::dvec2 p = jz::find_biome(w, jz::B_SNOW);
  jz::SnowView v = jz::find_snow_view(w, p);
  ASSERT_GT(v.kept, 0);
  EXPECT_EQ(w.biome_at(v.target.x, v.target.y), jz::B_SNOW);
  // The view may be blocked or clear; the flag only has to agree with a fresh line-of-sight check.
  EXPECT_EQ(v.clear, jz::los_clear(w, v.view, v.target));
  double d = glm::length(v.target - v.view);
  EXPECT_GE(d, 90.0 - 1e-9);
  EXPECT_LE(d, 640.0 + 1e-9);
  // The rise is a slope: a target 50 higher at a horizontal distance of 100 gives 0.5, and a lower
  // target gives a negative value.
  EXPECT_NEAR(v.rise, (w.height_at(v.target.x, v.target.y) - w.height_at(v.view.x, v.view.y)) / d, 1e-6);
}

TEST(WorldSearch, NoTreesMeansNoNearestTree) { EXPECT_EQ(jz::nearest_tree(island(), {0, 0}), nullptr); }

}  // namespace
