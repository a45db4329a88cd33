// Tree species: a key always builds the same model, the cedar's cones, heights and the default tree.
#include "models/species.h"

#include <gtest/gtest.h>

#include "models/model_parts.h"
#include "tests/models/model_test_util.h"

namespace jz {
namespace {

// Every mesh node's transform and vertices, in tree order.
struct Snapshot {
  // Bases and origins hold one entry per mesh node; positions run on from node to node without
  // separators.
  std::vector<glm::mat3> bases;
  std::vector<glm::vec3> origins;
  std::vector<glm::vec3> positions;
};

Snapshot snapshot(eng::Node& root) {
  Snapshot s;
  root.walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi) return;
    // Takes the node's local transform, not the global one, so a moved parent that has no mesh of
    // its own would not show up here.
    s.bases.push_back(mi->transform.basis);
    s.origins.push_back(mi->transform.origin);
    const auto& p = mi->mesh->surface_arrays(0).positions;
    s.positions.insert(s.positions.end(), p.begin(), p.end());
  });
  return s;
}

TEST(Species, EveryKeyBuildsTheSameModelTwice) {
  for (const SpeciesName& sp : Species::SPECIES) {
    // Both copies are built in one process, one after the other, so random state carried over from
    // the first build would make the second differ.
    auto a = Species::build(sp.key), b = Species::build(sp.key);
    ASSERT_TRUE(a && b) << sp.key;
    Snapshot sa = snapshot(*a), sb = snapshot(*b);
    // The comparisons are exact, without tolerance: the same key must repeat every float.
    EXPECT_EQ(sa.bases, sb.bases) << sp.key;
    EXPECT_EQ(sa.origins, sb.origins) << sp.key;
    EXPECT_EQ(sa.positions, sb.positions) << sp.key;
    EXPECT_EQ(std::get<std::string>(a->get_meta("arabic")), sp.ar);
  }
}

TEST(Species, RandomSpeciesDrawTheirBlobsFromTheKey) {
  // The olive's five side blobs lie 0.8 m out at heights from 2.05 to 2.5, with differing radii.
  auto olive = Species::build("zaytoun");
  // Seven pieces are child 0, the five side blobs at children 1 to 5, and one more.
  ASSERT_EQ(models::draw_calls(*olive), 7);
  std::vector<float> radii;
  for (size_t i = 1; i <= 5; ++i) {
    auto* blob = dynamic_cast<eng::MeshInstance*>(olive->child(i));
    glm::vec3 p = blob->position();
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 0.8f, 1e-5);
    EXPECT_GE(p.y, 2.05f);
    EXPECT_LT(p.y, 2.5f);
    // Reads the radius back from half the mesh's z span. The factor 0.99 below lets the mesh span
    // slightly less than the smallest radius, so 0.891 still passes for 0.9.
    float r = blob->mesh->aabb().size().z / 2;
    EXPECT_GE(r, 0.9f * 0.99f);
    EXPECT_LT(r, 1.4f);
    radii.push_back(r);
  }
  // Two blobs in a row must differ, which fails if one draw is reused for all of them.
  EXPECT_NE(radii[0], radii[1]);
  EXPECT_EQ(models::draw_calls(*Species::build("argan")), 1 + 6 * 2 + 1);
}

TEST(Species, CedarConesStepUpTheTrunk) {
  auto cedar = Species::build("arz");
  auto leaves = jztest::parts_named(*cedar, "leaf");
  // The loop below indexes six leaves and leaves[5] is read after it, so a shorter list must stop
  // the test here.
  ASSERT_EQ(leaves.size(), 6u);
  // Each cone is 0.27 narrower than the one below: 1.9 - 5 * 0.27 = 0.55.
  const float radii[] = {1.9f, 1.63f, 1.36f, 1.09f, 0.82f, 0.55f};
  for (size_t i = 0; i < 6; ++i) {
    eng::AABB b = leaves[i]->mesh->aabb();
    EXPECT_NEAR(b.size().x / 2, radii[i], 2e-3) << i;  // 8 sides: the widest span is the radius
    EXPECT_NEAR(b.size().y, 0.55f, 1e-5) << i;
    // Cones sit 0.62 apart from 1.5 up, which puts the last at 1.5 + 0.62 * 5 = 4.6.
    EXPECT_NEAR(leaves[i]->position().y, 1.5f + 0.62f * i, 1e-5) << i;
  }
  EXPECT_NEAR(leaves[5]->position().y, 4.6f, 1e-5);
}

TEST(Species, NominalHeights) {
  // The last two keys, "oak" and the empty one, are not listed species and get the default height
  // of 3.0.
  const std::pair<const char*, double> heights[] = {
      {"nakhl", 7.2},   {"arz", 5.6}, {"sanawbar", 4.4}, {"fellini", 4.2}, {"kharroub", 3.6},
      {"zaytoun", 3.0}, {"tin", 2.6}, {"argan", 2.4},    {"oak", 3.0},     {"", 3.0}};
  for (auto [key, h] : heights) EXPECT_DOUBLE_EQ(Species::height_of(key), h) << key;
}

TEST(Species, UnknownKeyGivesTheDefaultTwoPieceTree) {
  // An unlisted name, an empty key and a wrongly capitalised one all miss. find reports the miss
  // as null, while build still returns a tree, so a caller of build sees no sign that the key was
  // unknown.
  for (const char* key : {"oak", "", "Zaytoun"}) {
    auto tree = Species::build(key);
    ASSERT_TRUE(tree) << key;
    ASSERT_EQ(models::draw_calls(*tree), 2) << key;
    auto* trunk = dynamic_cast<eng::MeshInstance*>(tree->child(0));
    EXPECT_NEAR(jztest::bounds_in_model(*trunk).min.y, 0.0f, 1e-5);
    EXPECT_EQ(Species::find(key), nullptr);
  }
  ASSERT_TRUE(Species::find("nakhl"));
  EXPECT_EQ(Species::find("nakhl")->sci, "Phoenix dactylifera");
}

TEST(Species, TrunksStandOnTheGround) {
  for (const SpeciesName& sp : Species::SPECIES) {
    auto tree = Species::build(sp.key);
    // The trunk has to stay the first child, because it is fetched by position and only then
    // checked by name.
    auto* trunk = dynamic_cast<eng::MeshInstance*>(tree->child(0));
    EXPECT_EQ(trunk->name(), "bark") << sp.key;
    eng::AABB b = jztest::bounds_in_model(*trunk);
    EXPECT_NEAR(b.min.y, 0.0f, 0.05f) << sp.key;  // leaning trunks dip by their radius at most
  }
}

}  // namespace
}  // namespace jz
