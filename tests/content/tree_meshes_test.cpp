// The three card-tree variants: heights, triangle counts, surfaces and the clamped variant.
#include "content/tree_meshes.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"

namespace jz {
namespace {

struct VariantCase {
  int v;
  double height;
  size_t bark_tris, leaf_tris;
};

// Materials with no world around them, as the lobby has them.
struct Materials {
  HeightField field;
  TerrainMaterials materials{field};
};

class CardTrees : public testing::TestWithParam<VariantCase> {};

TEST_P(CardTrees, HeightAndTriangles) {
  const VariantCase& c = GetParam();
  Materials w;
  CardTree tree = build_card_tree(w.materials, c.v);
  std::shared_ptr<eng::Mesh> m = tree.mesh;
  ASSERT_TRUE(m);
  ASSERT_EQ(m->surface_count(), 2u);
  EXPECT_NEAR(tree.height, c.height, 0.005);
  EXPECT_EQ(m->surface_arrays(0).positions.size() / 3, c.bark_tris);
  EXPECT_EQ(m->surface_arrays(1).positions.size() / 3, c.leaf_tris);
  EXPECT_NEAR(m->aabb().max.y, c.height, 0.005);
  EXPECT_GE(m->aabb().min.y, -0.001f);
  // Every vertex carries a normal, a colour and a texture coordinate.
  for (size_t s = 0; s < 2; ++s) {
    const eng::MeshArrays& a = m->surface_arrays(s);
    EXPECT_EQ(a.normals.size(), a.positions.size());
    EXPECT_EQ(a.colors.size(), a.positions.size());
    EXPECT_EQ(a.uvs.size(), a.positions.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, CardTrees,
                         testing::Values(VariantCase{0, 6.84, 196, 12}, VariantCase{1, 6.33, 188, 14},
                                         VariantCase{2, 7.74, 204, 16},
                                         // Above 2: variant 2's trunk under variant 0's cards.
                                         VariantCase{3, 6.84, 204, 12},
                                         // Below 0: variant 0 entirely.
                                         VariantCase{-1, 6.84, 196, 12}));

TEST(CardTreeMaterials, LeavesAreCutOutAndTintedPerVariant) {
  Materials w;
  auto m1 = build_card_tree(w.materials, 1).mesh;
  auto m2 = build_card_tree(w.materials, 2).mesh;
  auto* leaf1 = dynamic_cast<eng::ShaderMaterial*>(m1->surface_material(1).get());
  auto* leaf2 = dynamic_cast<eng::ShaderMaterial*>(m2->surface_material(1).get());
  ASSERT_TRUE(leaf1 && leaf2);
  EXPECT_NE(leaf1, leaf2);  // each build makes its own materials
  EXPECT_TRUE(leaf1->shader()->uses_discard());
  EXPECT_EQ(leaf1->cull, eng::Material::Cull::Disabled);
  EXPECT_FALSE(leaf1->is_transparent());
  glm::vec4 t = std::get<glm::vec4>(leaf1->get_param("tint"));
  EXPECT_NEAR(t.r, 0.92f, 1e-6);
  EXPECT_NEAR(t.g, 0.99f, 1e-6);
  EXPECT_NEAR(t.b, 0.85f, 1e-6);
  EXPECT_NE(m1->surface_material(0), m2->surface_material(0));
}

TEST(CardTreeBranches, TwoBranchesOfVariantTwoStartOnTheAxisAtTheirHeights) {
  Materials w;
  auto m = build_card_tree(w.materials, 2).mesh;
  const eng::MeshArrays& bark = m->surface_arrays(0);
  // The trunk is 5 ring pairs x 18 sides x 2 triangles; branch vertices follow it.
  const size_t trunk_verts = 5 * 18 * 6;
  ASSERT_EQ(bark.positions.size(), trunk_verts + 2 * 6 * 6);
  const float th = 5.7f;
  for (int bi = 0; bi < 2; ++bi) {
    glm::vec3 base = bark.positions[trunk_verts + bi * 36];  // B + o0 of side 0
    EXPECT_NEAR(base.y, (0.65f + 0.11f * bi) * th, 0.08f);
    EXPECT_LT(glm::length(glm::vec2(base.x, base.z)), 0.08f);
    glm::vec3 tip = bark.positions[trunk_verts + bi * 36 + 1];
    float g = 0.5f + 3.14159265f * bi;
    EXPECT_NEAR(std::atan2(tip.z, tip.x), std::atan2(std::sin(g), std::cos(g)), 0.08f);
  }
}

// Trunk and branches wind their faces the same way, outward along their normals: a branch
// wound inward was lit from inside and drew as a black line through the crown.
TEST(CardTreeBranches, BarkFacesWindOutwardAlongTheirNormals) {
  Materials w;
  for (int v = 0; v < TREE_VARIANTS; ++v) {
    const auto mesh = build_card_tree(w.materials, v).mesh;
    const eng::MeshArrays& bark = mesh->surface_arrays(0);
    auto at = [&](size_t k) { return bark.indices.empty() ? uint32_t(k) : bark.indices[k]; };
    ASSERT_EQ(bark.index_count() % 3, 0u);
    for (size_t t = 0; t < bark.index_count(); t += 3) {
      const uint32_t a = at(t), b = at(t + 1), c = at(t + 2);
      glm::vec3 face =
          glm::cross(bark.positions[b] - bark.positions[a], bark.positions[c] - bark.positions[a]);
      glm::vec3 n = bark.normals[a] + bark.normals[b] + bark.normals[c];
      ASSERT_GT(glm::dot(face, n), 0.0f) << "variant " << v << " triangle " << t / 3;
    }
  }
}

}  // namespace
}  // namespace jz
