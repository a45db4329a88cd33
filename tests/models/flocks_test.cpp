// The sky flocks: spawned near the player, in the air, sharing meshes, flapping, freed far away.
#include "world/flocks.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/nodes.h"
#include "tests/support/game_scene.h"

namespace jz {
namespace {

struct FlockScene : test::GameScene {
  eng::Object3D* player = nullptr;
  Flocks* flocks = nullptr;
  FlockScene(glm::vec2 at) {
    player = scene->add(std::make_unique<eng::Object3D>("Player"));
    player->set_global_position({at.x, float(world->ground_at(at.x, at.y)), at.y});
    world->focus.body = player->handle<eng::Object3D>();
    flocks = scene->add(std::make_unique<Flocks>(world));
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) tree.step(0.05);
  }
};

TEST(Flocks, SpawnNearThePlayerInTheAirAndShareMeshes) {
  FlockScene s(glm::vec2(120, 60));
  s.run(10.0);
  ASSERT_GE(s.flocks->flock_count(), 1);
  EXPECT_LE(s.flocks->flock_count(), Flocks::MAX_FLOCKS);
  std::set<const eng::Mesh*> bodies;
  int birds = 0;
  s.flocks->walk([&](eng::Node* n) {
    auto* bird = dynamic_cast<BirdModel*>(n);
    if (!bird) return;
    ++birds;
    glm::vec3 p = bird->global_position();
    // The ground height is clamped at 0, so over the sea a bird must clear the water by 4, not the
    // sea bed.
    EXPECT_GT(p.y, std::max(0.0, s.world->height_at(p.x, p.z)) + 4.0) << bird->name();
    glm::vec3 pp = s.player->global_position();
    EXPECT_LT(glm::length(glm::vec2(p.x - pp.x, p.z - pp.z)), Flocks::FREE_DIST + 20.0);
    EXPECT_EQ(bird->wings.size(), 2u);
    // Collects mesh addresses, not names: birds that share a mesh add one entry between them.
    bodies.insert(dynamic_cast<eng::MeshInstance*>(bird->find_child("body"))->mesh.get());
  });
  EXPECT_EQ(birds, s.flocks->bird_count());
  // One body mesh per kind, however many birds fly.
  EXPECT_LE(bodies.size(), size_t(s.flocks->flock_count()));
  EXPECT_LT(bodies.size(), size_t(birds));
}

TEST(Flocks, WingsMoveAndFarFlocksAreFreed) {
  FlockScene s(glm::vec2(120, 60));
  s.run(4.0);
  ASSERT_GE(s.flocks->flock_count(), 1);
  BirdModel* bird = s.flocks->find_first<BirdModel>();
  ASSERT_TRUE(bird);
  // The handle turns null once the bird is freed. The raw pointer does not, so it must not be used
  // after the player moves away.
  eng::Handle<BirdModel> first = bird->handle<BirdModel>();
  glm::mat3 before = bird->wings[1].node->transform.basis;
  glm::vec3 at = bird->global_position();
  s.run(0.6);
  ASSERT_TRUE(first.get());
  EXPECT_NE(before, bird->wings[1].node->transform.basis);
  EXPECT_GT(glm::length(bird->global_position() - at), 2.0f);  // flying on
  // The player goes far away: the old flocks are freed, new ones start near it.
  s.player->set_global_position({-700.0f, 5.0f, -600.0f});
  s.run(1.0);
  EXPECT_FALSE(first.get());
  s.run(10.0);
  EXPECT_GE(s.flocks->flock_count(), 1);
}

TEST(Flocks, KindFollowsTheLand) {
  FlockScene s(glm::vec2(120, 60));
  // kind_for is asked directly, so no flock has to spawn and no time has to pass.
  EXPECT_EQ(s.flocks->kind_for(5000, 5000), "gull");  // open sea
  std::string forest = s.flocks->kind_for(120, 60);
  EXPECT_TRUE(forest == "sparrow" || forest == "swallow") << forest;
  EXPECT_EQ(s.world->biome_at(120, 60), B_FOREST);
}

}  // namespace
}  // namespace jz
