// Static pieces merged per material: what the merged nodes hold, that they land in the
// target's space, and that a merged building draws the same picture in fewer draws.
#include "engine/render/static_merge.h"

#include <cmath>

#include "tests/render/render_fixture.h"

namespace eng::test {

namespace {

std::shared_ptr<StandardMaterial> colour(glm::vec3 c) {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo_color = glm::vec4(c, 1.0f);
  return m;
}

MeshInstance* piece(Object3D& root, glm::vec3 size, glm::vec3 pos, std::shared_ptr<Material> m) {
  auto* mi = root.add(std::make_unique<MeshInstance>("Box"));
  mi->mesh = make_box(size);
  mi->material_override = std::move(m);
  mi->set_position(pos);
  return mi;
}

MeshInstance* child_mesh(Node& n, const std::string& name) {
  return dynamic_cast<MeshInstance*>(n.find_child(name));
}

// A small building: walls of one material, a roof of another (one slab turned), glass.
struct Building {
  Object3D* root;
  std::shared_ptr<StandardMaterial> wall = colour({0.8f, 0.7f, 0.5f}), roof = colour({0.5f, 0.2f, 0.15f}),
                                    glass = colour({0.2f, 0.3f, 0.4f});
  std::vector<MeshInstance*> pieces;

  explicit Building(Node& parent) {
    root = parent.add(std::make_unique<Object3D>("Building"));
    root->set_position({0.5f, 0.0f, -4.0f});
    root->set_rotation({0.0f, 0.4f, 0.0f});
    glass->transparency = Material::Transparency::Blend;
    glass->albedo_color.a = 0.6f;
    pieces = {piece(*root, {3, 2, 0.2f}, {0, 1, -1.4f}, wall),
              piece(*root, {3, 2, 0.2f}, {0, 1, 1.4f}, wall),
              piece(*root, {0.2f, 2, 2.6f}, {-1.4f, 1, 0}, wall),
              piece(*root, {0.2f, 2, 2.6f}, {1.4f, 1, 0}, wall),
              piece(*root, {3.4f, 0.2f, 1.8f}, {0, 2.3f, -0.7f}, roof),
              piece(*root, {3.4f, 0.2f, 1.8f}, {0, 2.3f, 0.7f}, roof),
              piece(*root, {1.0f, 0.8f, 0.05f}, {0, 1.2f, -1.55f}, glass)};
    pieces[4]->set_rotation({0.35f, 0, 0});
    pieces[5]->set_rotation({-0.35f, 0, 0});
  }
};

}  // namespace

TEST(StaticMerge, OneSurfacePerMaterialAndOneCasterMeshThePiecesHidden) {
  Node scene("scene");
  Building b(scene);
  auto cut = colour({0.3f, 0.6f, 0.2f});
  cut->transparency = Material::Transparency::AlphaScissor;
  auto two_sided = colour({0.9f, 0.9f, 0.9f});
  two_sided->cull = Material::Cull::Disabled;
  MeshInstance* leaf = piece(*b.root, {1, 1, 0.1f}, {2, 1, 0}, cut);
  piece(*b.root, {1, 1, 0.1f}, {-2, 1, 0}, two_sided);
  MeshInstance* unlit_shadowless = piece(*b.root, {0.5f, 0.5f, 0.5f}, {0, 0.25f, 0}, b.wall);
  unlit_shadowless->cast_shadow = ShadowCasting::Off;
  const size_t box_vertices = b.pieces[0]->mesh->vertex_count();

  ASSERT_EQ(merge_static_meshes(*b.root, {b.root}, "Merged"), 10);
  for (const auto& c : b.root->children())
    if (c->name() == "Box") EXPECT_FALSE(c->visible);

  MeshInstance* merged = child_mesh(*b.root, "Merged");
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->cast_shadow, ShadowCasting::Off);
  ASSERT_EQ(merged->mesh->surface_count(), 3u);  // wall, roof, glass, in the order first met
  EXPECT_EQ(merged->mesh->surface_material(0), b.wall);
  EXPECT_EQ(merged->mesh->surface_arrays(0).vertex_count(), 5 * box_vertices);
  EXPECT_EQ(merged->mesh->surface_material(1), b.roof);
  EXPECT_EQ(merged->mesh->surface_arrays(1).vertex_count(), 2 * box_vertices);
  EXPECT_EQ(merged->mesh->surface_material(2), b.glass);

  // The cut-out and the two-sided piece keep shadow draws of their own material.
  MeshInstance* cutout = child_mesh(*b.root, "Merged_cutout");
  ASSERT_TRUE(cutout);
  EXPECT_EQ(cutout->cast_shadow, ShadowCasting::On);
  ASSERT_EQ(cutout->mesh->surface_count(), 2u);
  EXPECT_EQ(cutout->mesh->surface_material(0), cut);

  // Walls and roof cast through one surface; the glass, the shadowless box and the cut-outs do not.
  MeshInstance* casters = child_mesh(*b.root, "Merged_shadow");
  ASSERT_TRUE(casters);
  EXPECT_EQ(casters->cast_shadow, ShadowCasting::ShadowsOnly);
  ASSERT_EQ(casters->mesh->surface_count(), 1u);
  EXPECT_EQ(casters->mesh->surface_arrays(0).vertex_count(), 6 * box_vertices);

  // Baked in the root's space: the leaf piece's box comes out where the piece stood.
  const MeshArrays& cut_arrays = cutout->mesh->surface_arrays(0);
  AABB got;
  for (const glm::vec3& p : cut_arrays.positions) got.expand(p);
  const AABB want = leaf->mesh->aabb().transformed(leaf->transform.to_mat4());
  EXPECT_NEAR(glm::length(got.min - want.min), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(got.max - want.max), 0.0f, 1e-4f);
}

TEST(StaticMerge, PiecesOfSeveralRootsLandInTheTargetsSpace) {
  Object3D world("World");
  world.set_position({10, 0, 0});
  auto mat = colour({1, 1, 1});
  std::vector<Object3D*> houses;
  for (int i = 0; i < 2; ++i) {
    auto* h = world.add(std::make_unique<Object3D>("House"));
    h->set_position({0, 0, 5.0f * i});
    h->set_rotation({0, 1.5707963f * i, 0});
    piece(*h, {2, 1, 1}, {1, 0.5f, 0}, mat);
    houses.push_back(h);
  }
  ASSERT_EQ(merge_static_meshes(world, houses, "VillageMeshes"), 2);
  MeshInstance* merged = child_mesh(world, "VillageMeshes");
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->parent(), &world);
  // The first box spans x 0..2, z -0.5..0.5; the second, turned a quarter at z 5, spans x -0.5..0.5,
  // z 3..5.
  const std::vector<glm::vec3>& pos = merged->mesh->surface_arrays(0).positions;
  ASSERT_EQ(pos.size() % 2, 0u);
  AABB first, second;
  for (size_t i = 0; i < pos.size(); ++i) (i < pos.size() / 2 ? first : second).expand(pos[i]);
  const AABB want[2] = {{{0, 0, -0.5f}, {2, 1, 0.5f}}, {{-0.5f, 0, 3}, {0.5f, 1, 5}}};
  const AABB* got[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(glm::length(got[i]->min - want[i].min), 0.0f, 1e-4f) << i;
    EXPECT_NEAR(glm::length(got[i]->max - want[i].max), 0.0f, 1e-4f) << i;
  }
  // Nothing left to merge a second time.
  EXPECT_EQ(merge_static_meshes(world, houses, "VillageMeshes"), 0);
}

TEST_F(RenderTest, AMergedBuildingDrawsTheSamePictureInFewerDraws) {
  add_env({0.3f, 0.3f, 0.35f});
  DirectionalLight* sun = add_sun({-0.4f, -1.0f, -0.3f});
  sun->shadow_enabled = true;
  sun->shadow_mode = DirectionalLight::ShadowMode::Parallel2Splits;
  sun->shadow_max_distance = 20;
  add_mesh(make_plane({30, 30}), {0, 0, 0}, colour({0.4f, 0.55f, 0.3f}));
  add_camera({3, 3.5f, 4}, {0, 1, -4});
  Building b(*root);

  const Image before = draw();
  const int draws_before = renderer().stats().draw_calls;
  merge_static_meshes(*b.root, {b.root}, "Merged");
  const Image after = draw();
  const int draws_after = renderer().stats().draw_calls;

  double diff = 0.0;
  int building_px = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const glm::vec4 a = before.get_pixel(x, y), c = after.get_pixel(x, y);
      diff += std::fabs(a.r - c.r) + std::fabs(a.g - c.g) + std::fabs(a.b - c.b);
      building_px += a.r > a.g;  // wall and roof are redder than the grass
    }
  EXPECT_GT(building_px, W * H / 20) << "the building is in view";
  EXPECT_LT(diff / (3.0 * W * H), 0.002);
  // Seven pieces in colour and up to twice six in the shadow splits become three colour
  // draws (wall, roof, glass) and one caster draw per split.
  EXPECT_LE(draws_after, draws_before - 6);
}

}  // namespace eng::test
