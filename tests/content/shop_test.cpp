// The shop building: placement of the world's version, its collision, awning and signs, and
// the lobby's version built without a world.
#include <gtest/gtest.h>

#include <cmath>

#include "content/shop_building.h"
#include "engine/physics/bodies.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "tests/content/content_scene.h"
#include "tests/render/render_fixture.h"

namespace jz {
namespace {

using test::ContentScene;

std::vector<eng::MeshInstance*> named(eng::Node* root, const std::string& name) {
  std::vector<eng::MeshInstance*> out;
  for (const auto& c : root->children())
    if (c->name() == name) out.push_back(static_cast<eng::MeshInstance*>(c.get()));
  return out;
}

int stripes(eng::Node* root, glm::vec3 red) {
  int n = 0;
  for (auto* b : named(root, "Box")) {
    auto* m = dynamic_cast<eng::StandardMaterial*>(b->material_override.get());
    if (m && std::fabs(b->mesh->aabb().size().x - 1.16f) < 1e-4f && glm::vec3(m->albedo_color) == red) ++n;
  }
  return n;
}

TEST(Shop, WorldVersionStandsAtTheCentreWithItsOpenFrontTowardIt) {
  ContentScene sc;
  World& w = *sc.world;
  eng::Object3D* shop = w.village.shop();
  ASSERT_TRUE(shop);
  EXPECT_NEAR(shop->global_position().y, w.height_at(0, -17), 1e-4);
  EXPECT_NEAR(shop->global_position().z, -17.0f, 1e-5);
  // The shop's -z front turns to world +z.
  glm::vec3 front = shop->global_transform().basis * glm::vec3(0, 0, -1);
  EXPECT_NEAR(front.z, 1.0f, 1e-5);

  auto* body = dynamic_cast<eng::StaticBody*>(shop->find_child("ShopBody"));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->child_count(), 3u);
  EXPECT_EQ(named(shop, "ShopSign").size(), 2u);
  int lights = 0;
  for (const auto& c : shop->children()) lights += dynamic_cast<eng::PointLight*>(c.get()) != nullptr;
  EXPECT_EQ(lights, 2);
  EXPECT_EQ(stripes(shop, {0.72f, 0.16f, 0.16f}), 5);
  // The first sign faces out of the open front, toward the island's centre.
  glm::vec3 n = named(shop, "ShopSign")[0]->global_transform().basis[2];
  EXPECT_NEAR(n.z, 1.0f, 1e-5);
}

TEST(Shop, WallsBlockButTheFrontAndCounterAreOpen) {
  ContentScene sc;
  World& w = *sc.world;
  eng::PhysicsWorld& pw = eng::physics_world(sc.tree);
  eng::Transform3D xf = w.village.shop()->global_transform();
  auto ray = [&](glm::vec3 a, glm::vec3 b) { return pw.intersect_ray(xf.xform(a), xf.xform(b)); };
  eng::RayHit back = ray({0, 1.0f, 0}, {0, 1.0f, 6});
  ASSERT_TRUE(back.hit);
  EXPECT_NEAR(xf.affine_inverse().xform(back.position).z, 3.4f, 1e-3);
  EXPECT_TRUE(ray({0, 1.0f, 0}, {7, 1.0f, 0}).hit);
  EXPECT_FALSE(ray({0, 1.0f, 0}, {0, 1.0f, -8}).hit);  // out through the counter and the front
}

TEST(Shop, LobbyVersionNeedsNoWorld) {
  eng::Node parent("Backdrop");
  eng::Object3D* root = ShopBuilding::build(&parent, {-16, 0, -17}, 180.0f);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->parent(), &parent);
  EXPECT_EQ(root->position(), glm::vec3(-16, 0, -17));
  std::vector<eng::MeshInstance*> signs = named(root, "ShopSign");
  ASSERT_EQ(signs.size(), 2u);
  EXPECT_EQ(signs[0]->mesh, signs[1]->mesh);  // one quad, one material
  EXPECT_EQ(signs[0]->material_override, signs[1]->material_override);
  EXPECT_NEAR(signs[0]->mesh->aabb().size().x, 4.6f, 1e-4);
  EXPECT_NEAR(signs[0]->position().y, 5.15f, 1e-5);
  EXPECT_EQ(stripes(root, {0.72f, 0.16f, 0.16f}), 5);
  auto* body = dynamic_cast<eng::StaticBody*>(root->find_child("ShopBody"));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->child_count(), 3u);
}

// Seen through its open front, the shop's inside is shaded little more than once per pixel:
// its fittings draw before the shell whose inner faces they hide.
class ShopView : public eng::test::RenderTest {};

TEST_F(ShopView, InsideSeenThroughTheFrontIsShadedAboutOnce) {
  add_camera({0, 2.0f, 6.0f}, {0, 1.8f, 0});
  add_env(glm::vec3(0.3f));
  ShopBuilding::build_world(root, {0, 0, 0});
  renderer().count_overdraw(true);
  draw();
  renderer().count_overdraw(false);
  const eng::OverdrawFigures f = renderer().last_overdraw();
  ASSERT_TRUE(f.valid);
  EXPECT_GT(f.covered, 0.9);
  EXPECT_LT(f.per_covered, 1.25) << "1.47 when the shell draws first";
}

}  // namespace
}  // namespace jz
