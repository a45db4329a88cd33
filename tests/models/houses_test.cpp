// House models: piece counts, the roof pyramid, the coast stair and the fallback kind.
#include "models/houses.h"

#include <gtest/gtest.h>

#include "tests/models/model_test_util.h"

namespace jz {
namespace {

// The expected node count stands for both the draw calls and the direct children of a house.
// Grouping pieces under an extra node, or giving a piece a second draw call, would break one of
// the two checks.
struct HouseCase {
  const char* kind;
  int nodes;
};

class HouseKinds : public testing::TestWithParam<HouseCase> {};

TEST_P(HouseKinds, PiecesAndName) {
  const HouseCase& c = GetParam();
  auto house = Houses::build(c.kind);
  // Stops the test here on a null house, since the lines below dereference it.
  ASSERT_TRUE(house);
  EXPECT_EQ(house->name(), std::string("house_") + c.kind);
  EXPECT_EQ(Houses::draw_calls(*house), c.nodes);
  EXPECT_EQ(house->child_count(), size_t(c.nodes));
  EXPECT_EQ(std::get<std::string>(house->get_meta("arabic")), Houses::arabic(c.kind));
  // The house stands on the ground; only the desert's first stair block sinks in, by half.
  eng::AABB all;
  house->walk([&](eng::Node* n) {
    // Nodes that are not mesh instances have no bounds and are passed over; the rest are merged in
    // the model's frame, so child offsets count.
    if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) all.merge(jztest::bounds_in_model(*mi));
  });
  EXPECT_LE(all.min.y, 1e-4f);
  EXPECT_GE(all.min.y, -0.2f - 1e-4f);
  // The door is on the front, toward -z.
  EXPECT_LT(jztest::parts_named(*house, "door")[0]->position().z, -1.9f);
}

INSTANTIATE_TEST_SUITE_P(All, HouseKinds,
                         testing::Values(HouseCase{"desert", 23}, HouseCase{"coast", 29},
                                         HouseCase{"forest", 11}, HouseCase{"mountain", 8}));

TEST(Houses, RoofPyramidHasSixTrianglesWithoutIndices) {
  auto house = Houses::build("forest");
  auto roofs = jztest::parts_named(*house, "roof");
  ASSERT_EQ(roofs.size(), 1u);
  const eng::MeshArrays& a = roofs[0]->mesh->surface_arrays(0);
  EXPECT_TRUE(a.indices.empty());
  // Without indices each triangle owns its three corners, so 6 triangles need 6 * 3 = 18
  // positions.
  EXPECT_EQ(a.positions.size(), 18u);
  EXPECT_EQ(Houses::tri_count(*roofs[0]), 6);
  eng::AABB b = jztest::bounds_in_model(*roofs[0]);
  // The tip is expected at 2.32 + 2.5 = 4.82 in the model's frame, so both the roof's own height
  // and its placement are checked.
  EXPECT_NEAR(b.max.y, 2.32f + 2.5f, 1e-5);
  EXPECT_NEAR(b.size().x, 6.0f, 1e-5);
  EXPECT_NEAR(b.size().z, 5.2f, 1e-5);
  // Block, four posts, chimney, door, window and shed are boxes of 12; two roofs of 6.
  EXPECT_EQ(Houses::tri_count(*house), 9 * 12 + 2 * 6);
}

TEST(Houses, CoastStairBlocksStandOnTheGround) {
  auto house = Houses::build("coast");
  auto stairs = jztest::parts_named(*house, "stair");
  ASSERT_EQ(stairs.size(), 9u);
  for (size_t i = 0; i < stairs.size(); ++i) {
    eng::AABB b = jztest::bounds_in_model(*stairs[i]);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5) << i;
    // Block tops rise by 0.36 while the bottoms stay at 0, so later blocks are taller: the first
    // ends at 0.3, the ninth at 0.3 + 0.36 * 8 = 3.18.
    EXPECT_NEAR(b.max.y, 0.3f + 0.36f * i, 1e-5) << i;
  }
  for (auto* rail : jztest::parts_named(*house, "stair_rail"))
    EXPECT_NEAR(rail->mesh->aabb().size().z, 9 * 0.42f + 0.5f, 1e-5);
}

TEST(Houses, OtherKindsBuildTheMountainHouse) {
  // The empty string, unlisted names and a capitalised "Desert" all take the fallback, so kinds
  // are matched case-sensitively. The 8 draw calls are the mountain's count in the suite above.
  for (const char* kind : {"", "snow", "Desert", "village"}) {
    auto house = Houses::build(kind);
    ASSERT_TRUE(house) << kind;
    EXPECT_EQ(Houses::draw_calls(*house), 8) << kind;
    EXPECT_EQ(jztest::parts_named(*house, "plinth").size(), 1u) << kind;
    EXPECT_EQ(Houses::arabic(kind), "") << kind;
  }
}

TEST(Houses, DesertDomeIsAFlattenedHalfHeightSphere) {
  auto house = Houses::build("desert");
  auto domes = jztest::parts_named(*house, "dome");
  ASSERT_EQ(domes.size(), 1u);
  eng::AABB b = jztest::bounds_in_model(*domes[0]);
  EXPECT_NEAR(b.size().x, 2.1f, 1e-4);
  // The height comes to 1.1025 against a width of 2.1, a little over half.
  EXPECT_NEAR(b.size().y, 2 * 0.525f * 1.05f, 1e-4);
  EXPECT_EQ(jztest::parts_named(*house, "crenel").size(), 4u);
  EXPECT_EQ(jztest::parts_named(*house, "stair").size(), 7u);
}

}  // namespace
}  // namespace jz
