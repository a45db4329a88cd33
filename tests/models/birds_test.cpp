// Bird models: legs, combs, wings, tails, measurements and the flight poses.
#include "models/birds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "models/beasts.h"
#include "tests/models/model_test_util.h"

namespace jz {
namespace {

// Builds each kind of bird and checks its parts, its mesh geometry and the wing poses that
// set_flight writes. A table of kinds drives the part checks, while single tests take one model
// and recompute sizes, triangle counts and roll angles by hand. The conventions they rely on are
// feet at y = 0, head toward -z, wings[0] on the left (-x) and wings[1] on the right (+x).
// set_flight returns the roll it applied, so the tests compare both the number and the resulting
// wing transforms.
struct BirdCase {
  const char* kind;
  bool legs;
  bool comb;
  int nodes;
};

class BirdKinds : public testing::TestWithParam<BirdCase> {};

TEST_P(BirdKinds, PartsFollowTheTable) {
  const BirdCase& c = GetParam();
  auto bird = Birds::build(c.kind);
  ASSERT_TRUE(bird);
  EXPECT_EQ(bird->name(), std::string("bird_") + c.kind);
  // Compares the spec pointers, so the model must refer to the table's own entry and not to a copy
  // of it.
  EXPECT_EQ(bird->spec, Birds::spec_of(c.kind));
  EXPECT_EQ(std::get<std::string>(bird->get_meta("arabic")), Birds::arabic(c.kind));
  EXPECT_EQ(jztest::parts_named(*bird, "leg").size(), c.legs ? 2u : 0u);
  EXPECT_EQ(jztest::parts_named(*bird, "foot").size(), c.legs ? 2u : 0u);
  EXPECT_EQ(jztest::parts_named(*bird, "comb").size(), c.comb ? 1u : 0u);
  EXPECT_EQ(jztest::parts_named(*bird, "wattle").size(), c.comb ? 1u : 0u);
  EXPECT_EQ(Birds::draw_calls(*bird), c.nodes);
  ASSERT_EQ(bird->wings.size(), 2u);
  EXPECT_EQ(bird->wings[0].side, -1);
  EXPECT_EQ(bird->wings[1].side, 1);
  for (const BirdModel::Wing& w : bird->wings) {
    // Each wing is a pivot node with two mesh layers beneath it. set_flight turns the pivot, so
    // both layers move together.
    ASSERT_EQ(w.node->child_count(), 2u);
    EXPECT_EQ(w.node->child(0)->name(), "wing");
    EXPECT_EQ(w.node->child(1)->name(), "wing2");
    // The wing reaches out on its own side.
    auto* wing = dynamic_cast<eng::MeshInstance*>(w.node->child(0));
    eng::AABB b = wing->mesh->aabb();
    // The left wing extends toward -x, so its reach is the negated minimum. Either way it must
    // equal half the span.
    EXPECT_NEAR(w.side < 0 ? -b.min.x : b.max.x, bird->spec->span / 2, 1e-5);
  }
  // Feet on y = 0 for the kinds with legs; the head toward -z.
  if (c.legs)
    EXPECT_NEAR(jztest::bounds_in_model(*jztest::parts_named(*bird, "foot")[0]).min.y, 0.003f, 1e-4);
  EXPECT_LT(jztest::parts_named(*bird, "head")[0]->position().z, 0.0f);
}

// The node counts follow from the flags: 12 for the plain bird, 4 more for two legs and two feet,
// and 2 more for comb and wattle. That gives 12, 16 or 18.
INSTANTIATE_TEST_SUITE_P(All, BirdKinds,
                         testing::Values(BirdCase{"rooster", true, true, 18}, BirdCase{"hen", true, true, 18},
                                         BirdCase{"pigeon", true, false, 16},
                                         BirdCase{"swallow", false, false, 12},
                                         BirdCase{"sparrow", false, false, 12},
                                         BirdCase{"owl", true, false, 16}, BirdCase{"gull", true, false, 16},
                                         BirdCase{"buzzard", true, false, 16}));

TEST(Birds, LegLengthsComeFromBodyHeight) {
  for (auto [kind, len] : {std::pair{"rooster", 0.184f}, std::pair{"hen", 0.112f}}) {
    auto bird = Birds::build(kind);
    auto legs = jztest::parts_named(*bird, "leg");
    ASSERT_EQ(legs.size(), 2u);
    for (auto* leg : legs) {
      // Measured in the model's space, so the leg's own placement is included and its lower end
      // can be compared with the ground.
      eng::AABB b = jztest::bounds_in_model(*leg);
      EXPECT_NEAR(b.max.y - b.min.y, len, 1e-5) << kind;
      EXPECT_NEAR(b.min.y, 0.0f, 1e-5) << kind;
    }
    // One leg ahead of the other.
    EXPECT_LT(legs[0]->position().z, legs[1]->position().z);
  }
}

TEST(Birds, WingMeshHasSevenTrianglesTheFirstWithoutArea) {
  auto bird = Birds::build("gull");
  auto* wing = dynamic_cast<eng::MeshInstance*>(bird->wings[1].node->child(0));
  const eng::MeshArrays& a = wing->mesh->surface_arrays(0);
  // The mesh has no index list, so each three positions in a row form one triangle: 7 * 3 = 21.
  ASSERT_TRUE(a.indices.empty());
  ASSERT_EQ(a.positions.size(), 21u);
  // The cross product of two edges is twice the triangle's area as a length, so zero means that
  // the corners lie on one line or coincide.
  glm::vec3 first = glm::cross(a.positions[1] - a.positions[0], a.positions[2] - a.positions[0]);
  EXPECT_FLOAT_EQ(glm::length(first), 0.0f);
  for (size_t t = 1; t < 7; ++t) {
    glm::vec3 n =
        glm::cross(a.positions[3 * t + 1] - a.positions[3 * t], a.positions[3 * t + 2] - a.positions[3 * t]);
    EXPECT_GT(glm::length(n), 1e-5f) << t;
  }
  // The triangle without area is counted too.
  EXPECT_EQ(Birds::tri_count(*wing), 7);
}

TEST(Birds, SwallowTailHasTwoFeathersThirtyDegreesOut) {
  auto bird = Birds::build("swallow");
  auto tails = jztest::parts_named(*bird, "tail");
  ASSERT_EQ(tails.size(), 1u);
  const eng::MeshArrays& a = tails[0]->mesh->surface_arrays(0);
  ASSERT_EQ(a.positions.size(), 2u * 6u * 3u);  // two feathers of three segments, two triangles each
  // The cosine of a quarter turn is 0, which leaves 0.16 * 0.7 = 0.112.
  const float ln = 0.16f * (0.7f + 0.3f * std::cos(glm::half_pi<float>()));
  EXPECT_NEAR(ln, 0.112f, 1e-6);
  // Each feather owns six triangles, two per segment, so its last segment begins at triangle 4 for
  // the first feather and at 10 for the second.
  for (int feather = 0; feather < 2; ++feather) {
    // The last segment's first triangle holds P - c·w and P + c·w: their middle is the tip.
    size_t t = feather * 6 + 4;
    glm::vec3 tip = (a.positions[3 * t + 1] + a.positions[3 * t + 2]) * 0.5f;
    float f = float(feather);
    // The tip is lifted by a share of the length: 0.112 * 0.18 = 0.020 for the first feather and
    // 0.112 * 0.60 = 0.067 for the second. Taking the lift away leaves the flat length to compare.
    float curve = ln * (0.18f + 0.42f * f);
    EXPECT_NEAR(glm::length(tip - glm::vec3(0, curve, 0)), ln, 1e-5) << feather;
    // The angle is measured from +z, straight back, and grows toward +x, so the first feather
    // points to the left.
    EXPECT_NEAR(glm::degrees(std::atan2(tip.x, tip.z)), feather == 0 ? -30.0f : 30.0f, 0.01f);
  }
}

TEST(Birds, TriCountCountsEverySurfaceOfTheModel) {
  // Body 9·16·2, head 2·10·6, collar 2·10·4, eyes 2·(2·6·3), beak cone 6 + base 6, neck 16 + 2·8,
  // tail 5·6, legs 2·(10 + 2·5) with feet 2·12, four wing layers of 7.
  auto gull = Birds::build("gull");
  // The terms add up to 726 and stand in the order of the parts listed above.
  EXPECT_EQ(Birds::tri_count(*gull), 288 + 120 + 80 + 72 + 12 + 32 + 30 + 40 + 24 + 28);
  // The count is a plain sum over the tree, whatever holds the meshes.
  eng::Object3D root("r");
  auto* a = root.add(std::make_unique<eng::MeshInstance>("a"));
  a->mesh = eng::make_box(glm::vec3(1.0f));
  auto* holder = root.add(std::make_unique<eng::Object3D>("h"));
  auto* b = holder->add(std::make_unique<eng::MeshInstance>("b"));
  models::TriList tri;
  tri.add(glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
  b->mesh = models::mesh_from(std::move(tri));
  holder->add(std::make_unique<eng::MeshInstance>("empty"));
  // The box has 12 triangles and the hand-made mesh 1. The instance without a mesh adds none, yet
  // draw_calls still counts it, which makes three.
  EXPECT_EQ(Birds::tri_count(root), 13);
  EXPECT_EQ(Birds::draw_calls(root), 3);
}

TEST(Birds, UnknownKindGivesNoModel) {
  // Names are matched with their case. Unlike Beasts::build, which falls back to a box, this
  // returns null, so a caller has to check the result.
  for (const char* kind : {"", "eagle", "Gull"}) EXPECT_EQ(Birds::build(kind), nullptr) << kind;
}

// The right wing's pose is the left one's mirror across the x = 0 plane.
void expect_mirrored(const BirdModel& bird) {
  // Flips x. Applying it on both sides of the left wing's basis mirrors the pose and keeps it a
  // proper rotation; applied once, it would turn the basis inside out.
  const glm::mat3 m(-1, 0, 0, 0, 1, 0, 0, 0, 1);
  glm::mat3 left = bird.wings[0].node->transform.basis, right = bird.wings[1].node->transform.basis;
  glm::mat3 mirrored = m * left * m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(mirrored[i][j], right[i][j], 1e-5) << i << j;
  EXPECT_NEAR(bird.wings[0].node->position().x, -bird.wings[1].node->position().x, 1e-6);
}

TEST(Birds, FlapPosesDifferOverTimeAndAreSymmetric) {
  auto bird = Birds::build("gull");
  const float amp = bird->spec->amp, freq = bird->spec->freq;
  // A quarter of a period puts the sine at 1 and three quarters put it at -1, so the returned
  // rolls are the full amplitude up and down.
  EXPECT_NEAR(Birds::set_flight(bird.get(), 0.25 / freq, Birds::FLAP), amp, 1e-5);
  glm::mat3 up = bird->wings[1].node->transform.basis;
  expect_mirrored(*bird);
  EXPECT_NEAR(Birds::set_flight(bird.get(), 0.75 / freq, Birds::FLAP), -amp, 1e-5);
  glm::mat3 down = bird->wings[1].node->transform.basis;
  expect_mirrored(*bird);
  // Up: the right wing's tip (+x) is raised; down: lowered.
  EXPECT_GT((up * glm::vec3(1, 0, 0)).y, 0.5f);
  EXPECT_LT((down * glm::vec3(1, 0, 0)).y, -0.5f);
  // The left wing rises with the right one.
  Birds::set_flight(bird.get(), 0.25 / freq, Birds::FLAP);
  // The left wing's tip points toward -x, so that is the direction tested for height.
  EXPECT_GT((bird->wings[0].node->transform.basis * glm::vec3(-1, 0, 0)).y, 0.5f);
}

TEST(Birds, ModesGiveTheirRolls) {
  auto bird = Birds::build("buzzard");
  const double amp = bird->spec->amp, freq = bird->spec->freq, tau = glm::two_pi<double>();
  for (double phase : {0.0, 0.13, 1.7, 42.0}) {
    // The folded roll is the same at each phase, while the other modes vary with time.
    EXPECT_NEAR(Birds::set_flight(bird.get(), phase, Birds::FOLDED), -0.3, 1e-6) << phase;
    glm::mat3 right = bird->wings[1].node->transform.basis;
    EXPECT_NEAR(glm::length(right[0]), 0.8f, 1e-5);  // folded wings are scaled in
    expect_mirrored(*bird);
    EXPECT_NEAR(Birds::set_flight(bird.get(), phase, Birds::GLIDE), 0.16 + 0.05 * std::sin(1.4 * phase),
                1e-5);
    // A burst beats 1.15 times as wide and 1.25 times as fast as the plain flap.
    EXPECT_NEAR(Birds::set_flight(bird.get(), phase, Birds::BURST),
                1.15 * amp * std::sin(1.25 * tau * freq * phase), 1e-5);
    // The mode number 7 gets the plain flap.
    EXPECT_NEAR(Birds::set_flight(bird.get(), phase, 7), amp * std::sin(tau * freq * phase), 1e-5);
    // The 0.8 scale of the folded pose must not linger once the same bird has gone back to
    // flapping.
    EXPECT_NEAR(glm::length(bird->wings[1].node->transform.basis[0]), 1.0f, 1e-5);
  }
}

TEST(Birds, SetFlightLeavesOtherModelsAlone) {
  auto boar = Beasts::build("boar");
  // Copied by value, so the later comparison would show a change made in place.
  eng::Transform3D before = dynamic_cast<eng::Object3D*>(boar->child(0))->transform;
  EXPECT_EQ(Birds::set_flight(boar.get(), 0.3, Birds::FLAP), 0.0f);
  eng::Transform3D after = dynamic_cast<eng::Object3D*>(boar->child(0))->transform;
  EXPECT_EQ(before.basis, after.basis);
  EXPECT_EQ(before.origin, after.origin);
  // A null model is accepted and gives a roll of 0, the same as a model that is no bird.
  EXPECT_EQ(Birds::set_flight(nullptr, 0.3, Birds::FLAP), 0.0f);
}

}  // namespace
}  // namespace jz
