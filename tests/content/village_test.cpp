// The village: pads, the front wall's pieces, lamp budgets, the roof and gables, and the
// house walls against a walking body through the real collision world.
#include "content/village.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bodies.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/render/nodes.h"
#include "tests/content/content_scene.h"
#include "tests/physics/physics_scene.h"

namespace jz {
namespace {

using test::ContentScene;

struct Piece {
  float u0, u1, y0, y1;
};

std::vector<Piece> wall_pieces(const eng::Node& parent) {
  std::vector<Piece> out;
  for (const auto& c : parent.children()) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(c.get());
    if (!mi || mi->name() != "WallPiece") continue;
    glm::vec3 s = mi->mesh->aabb().size(), p = mi->position();
    out.push_back({p.x - s.x / 2, p.x + s.x / 2, p.y - s.y / 2, p.y + s.y / 2});
  }
  std::sort(out.begin(), out.end(),
            [](const Piece& a, const Piece& b) { return a.u0 != b.u0 ? a.u0 < b.u0 : a.y0 < b.y0; });
  return out;
}

TEST(WallRun, FrontWallPiecesAroundTheDoorAndWindows) {
  eng::Object3D parent("House");
  auto* body = parent.add(std::make_unique<eng::StaticBody>("Body"));
  // Given out of order: the run sorts the openings by centre.
  wall_run(&parent, body, true, 8, 3, 0.3, nullptr,
           {{2.6f, 1.02f, 1.15f, 2.05f}, {0, 1.16f, 0, 2.22f}, {-2.6f, 1.02f, 1.15f, 2.05f}}, -3.5, 0);
  const Piece expect[] = {
      {-4.0f, -3.11f, 0, 3},    {-3.11f, -2.09f, 0, 1.15f}, {-3.11f, -2.09f, 2.05f, 3},
      {-2.09f, -0.58f, 0, 3},   {-0.58f, 0.58f, 2.22f, 3},  {0.58f, 2.09f, 0, 3},
      {2.09f, 3.11f, 0, 1.15f}, {2.09f, 3.11f, 2.05f, 3},   {3.11f, 4.0f, 0, 3},
  };
  std::vector<Piece> got = wall_pieces(parent);
  ASSERT_EQ(got.size(), std::size(expect));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].u0, expect[i].u0, 1e-4);
    EXPECT_NEAR(got[i].u1, expect[i].u1, 1e-4);
    EXPECT_NEAR(got[i].y0, expect[i].y0, 1e-4);
    EXPECT_NEAR(got[i].y1, expect[i].y1, 1e-4);
  }
  // One equal collision box per piece, at the wall's offset.
  ASSERT_EQ(body->child_count(), got.size());
  for (const auto& c : body->children())
    EXPECT_NEAR(static_cast<eng::Object3D*>(c.get())->position().z, -3.5f, 1e-5);
}

TEST(WallRun, WallAlongZSwapsAxes) {
  eng::Object3D parent("House");
  auto* body = parent.add(std::make_unique<eng::StaticBody>("Body"));
  wall_run(&parent, body, false, 7, 3, 0.3, nullptr, {{0, 1.02f, 1.15f, 2.05f}}, 4.0, 0.5);
  ASSERT_EQ(parent.child_count(), 1u + 4u);
  auto* first = static_cast<eng::MeshInstance*>(parent.child(1));
  EXPECT_NEAR(first->position().x, 4.0f, 1e-5);
  EXPECT_NEAR(first->position().z, (-3.5f - 0.51f) / 2, 1e-4);
  EXPECT_NEAR(first->position().y, 1.5f + 0.5f, 1e-5);
  EXPECT_NEAR(first->mesh->aabb().size().x, 0.3f, 1e-4);
}

// A body the world focuses on stands in for the player.
struct VillageScene : testing::Test {
  ContentScene sc;
  Village& village = sc.world->village;
  eng::Object3D* player = nullptr;
  void SetUp() override {
    player = sc.scene->add(std::make_unique<eng::Object3D>("Player"));
    sc.world->focus.body = player->handle<eng::Object3D>();
  }
  // Lamps of our own, at the given distances east of the player.
  void lamps_at(std::initializer_list<float> dist) {
    for (auto& l : village.house_lamps)
      if (auto* n = l.n.get()) n->visible = true;
    village.house_lamps.clear();
    for (float d : dist) {
      auto* pl = sc.world->add(std::make_unique<eng::PointLight>("Lamp"));
      village.house_lamps.push_back({pl->handle<eng::PointLight>(), glm::vec3(d, 0, 0)});
    }
    player->set_global_position({0, 30, 0});
  }
  std::vector<bool> lit() {
    village.update_lamps();
    std::vector<bool> out;
    for (auto& l : village.house_lamps) out.push_back(l.n->visible);
    return out;
  }
};

TEST_F(VillageScene, SetUpMakesFivePadsHousesAndLamps) {
  World& w = *sc.world;
  const HeightField& field = w.terrain.field;
  ASSERT_EQ(field.pads.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(field.pads[i][0], VILLAGE_SPOTS[i].x);
    EXPECT_DOUBLE_EQ(field.pads[i][2], 7.6);
    EXPECT_DOUBLE_EQ(field.pads[i][3], field.raw_height(VILLAGE_SPOTS[i].x, VILLAGE_SPOTS[i].z));
  }
  int houses = 0;
  for (const auto& c : w.children()) houses += c->name() == "House";
  EXPECT_EQ(houses, int(village.house_lamps.size()));
  EXPECT_EQ(houses, 5);
}

TEST_F(VillageScene, BudgetOneLightsOnlyTheNearerLamp) {
  lamps_at({10, 15});
  EXPECT_EQ(lit(), (std::vector<bool>{true, false}));
  lamps_at({15, 10});
  EXPECT_EQ(lit(), (std::vector<bool>{false, true}));
  lamps_at({19, 19.5f});
  EXPECT_EQ(lit(), (std::vector<bool>{false, false}));
}

TEST_F(VillageScene, BudgetZeroAndFive) {
  lamps_at({3, 6, 9, 12, 17});
  village.lamp_budget = 0;
  EXPECT_EQ(lit(), std::vector<bool>(5, false));
  village.lamp_budget = 5;
  EXPECT_EQ(lit(), std::vector<bool>(5, true));
  lamps_at({3, 6, 9, 12, 18.5f});
  EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(VillageScene, RidgeCapAndGableApexHeights) {
  auto* house = dynamic_cast<eng::Object3D*>(sc.world->find_child("House"));
  ASSERT_TRUE(house);
  float ridge = -1, apex = -1;
  for (const auto& c : house->children()) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(c.get());
    if (!mi || !mi->mesh) continue;
    glm::vec3 s = mi->mesh->aabb().size();
    if (std::fabs(s.x - 9.0f) < 1e-3f && std::fabs(s.z - 0.24f) < 1e-3f) ridge = mi->position().y;
    if (mi->name() == "Gable") apex = mi->mesh->aabb().max.y;
  }
  EXPECT_NEAR(ridge, 4.67f, 1e-4);
  EXPECT_NEAR(apex, 4.55f, 1e-4);
}

// The gables close the ends of the ridge (the side walls) and stay under the roof's slopes,
// which fall toward the front and back walls.
TEST_F(VillageScene, GablesStandUnderTheRidgeEnds) {
  auto* house = dynamic_cast<eng::Object3D*>(sc.world->find_child("House"));
  ASSERT_TRUE(house);
  const float h = 3.0f, rise = 1.55f, half = 3.5f + 0.45f;
  int gables = 0;
  for (const auto& c : house->children()) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(c.get());
    if (!mi || !mi->mesh || mi->name() != "Gable") continue;
    ++gables;
    for (glm::vec3 v : mi->mesh->surface_arrays(0).positions) {
      EXPECT_NEAR(std::fabs(v.x), 4.0f, 0.16f) << "gable vertex off the side walls";
      EXPECT_LE(v.y, h + rise * (1.0f - std::fabs(v.z) / half) + 1e-3f) << "gable pokes through the roof";
    }
  }
  EXPECT_EQ(gables, 2);
}

// A walking body like the player's (radius 0.42, 2.84 long along its own z), turned with the
// house so that it walks along its length through the door.
struct HouseWalk : testing::Test {
  ContentScene sc;
  eng::Object3D* house = nullptr;
  physics_test::Walker* walker = nullptr;

  void SetUp() override {
    house = dynamic_cast<eng::Object3D*>(sc.world->find_child("House"));
    ASSERT_TRUE(house);
    glm::vec3 c = house->global_position();
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) sc.world->ensure_chunk_at(c.x + i * CHUNK, c.z + j * CHUNK);
    // The fine near-field patch the player walks on around the house, as in the game.
    sc.world->terrain.update_near_field(c.x, c.z);
    walker = sc.scene->add(std::make_unique<physics_test::Walker>());
  }
  glm::vec3 world_of(glm::vec3 local) const { return house->global_transform().xform(local); }
  glm::vec3 local_of(glm::vec3 world) const {
    return house->global_transform().affine_inverse().xform(world);
  }

  // Starts at house-local (x, z) and drives along house +z for the given seconds.
  glm::vec3 walk(float x, float z, double seconds) {
    glm::vec3 start = world_of({x, 0, z});
    // On the ground's collision surface.
    eng::RayHit g = eng::physics_world(sc.tree).intersect_ray(
        start + glm::vec3(0, 20, 0), start - glm::vec3(0, 20, 0), {.exclude = {walker}});
    EXPECT_TRUE(g.hit);
    start.y = g.position.y + 0.05f;
    walker->transform = {house->global_transform().basis, start};
    walker->vel = glm::vec3(0.0f);
    walker->drive = house->global_transform().basis * glm::vec3(0, 0, 3.2f);
    for (int i = 0; i < int(seconds * 60); ++i) sc.tree.physics_tick();
    return local_of(walker->global_position());
  }
};

TEST_F(HouseWalk, FrontWallStopsTheBody) {
  glm::vec3 end = walk(-1.35f, -9.0f, 3.0);
  // The capsule's front end stays outside the wall's outer face at z = -3.65.
  EXPECT_LT(end.z, -3.65f - 1.42f + 0.05f);
  EXPECT_GT(end.z, -3.65f - 1.42f - 0.3f);
}

TEST_F(HouseWalk, WindowSillStopsTheBody) {
  glm::vec3 end = walk(-2.6f, -9.0f, 3.0);
  EXPECT_LT(end.z, -3.65f - 1.42f + 0.05f);
}

TEST_F(HouseWalk, DoorLetsTheBodyInAndTheBackWallStopsIt) {
  // Starts just outside the doorway, so the slope of the ground outside cannot push it
  // sideways into the wall beside the door.
  glm::vec3 end = walk(0.0f, -5.3f, 4.0);
  EXPECT_GT(end.z, -1.0f);                  // through the door
  EXPECT_LT(end.z, 3.35f - 1.42f + 0.05f);  // stopped by the back wall's inner face
}

}  // namespace
}  // namespace jz
