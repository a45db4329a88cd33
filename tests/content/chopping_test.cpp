// Hits and felling: hit counts per damage, target order and facing, wood per size, the
// falling log, the drop cap, and the magnet against the pick-up distance.
#include <gtest/gtest.h>

#include <cmath>

#include "content/chopping.h"
#include "creatures/animal.h"
#include "engine/render/nodes.h"
#include "player/player.h"
#include "tests/content/content_scene.h"

namespace jz {
namespace {

using test::ContentScene;

std::shared_ptr<TreeRecord> add_tree(World& w, glm::vec3 pos, double s = 1.0) {
  auto t = std::make_shared<TreeRecord>();
  t->pos = pos;
  t->s = s;
  t->key = {1 << 20, 1 << 20};  // no chunk built for it
  w.trees.push_back(t);
  return t;
}

std::shared_ptr<RockRecord> add_rock(World& w, glm::vec3 pos, double s = 1.0) {
  auto r = std::make_shared<RockRecord>();
  r->pos = pos;
  r->s = s;
  w.rocks.push_back(r);
  return r;
}

Animal* add_animal(ContentScene& sc, glm::vec3 pos) {
  auto a = std::make_unique<Animal>();
  a->setup("sheep", sc.world);
  a->set_position(pos);
  Animal* raw = sc.world->add(std::move(a));
  sc.world->animals.push_back(raw->handle<Animal>());
  return raw;
}

struct HitCase {
  double dmg;
  int hits;
};

class HitsToFell : public testing::TestWithParam<HitCase> {};

TEST_P(HitsToFell, TreeAndRockFallAfterTheGivenHits) {
  ContentScene sc;
  World& w = *sc.world;
  auto t = add_tree(w, {0, 0, -2}, 1.0);
  const glm::vec3 from(0, 1.15f, 0), ahead(0, 0, -1);
  for (int i = 1; i <= GetParam().hits; ++i) {
    HitTarget hit = w.chop(from, ahead, 1.5, GetParam().dmg);
    ASSERT_EQ(hit.tree, t) << "hit " << i;
    EXPECT_EQ(hit.alive(), i < GetParam().hits) << "hit " << i;
  }
  EXPECT_FALSE(w.chop(from, ahead, 1.5, GetParam().dmg)) << "a felled tree is never hit again";

  auto r = add_rock(w, {0, 0, -2}, 1.0);
  for (int i = 1; i <= GetParam().hits; ++i) {
    HitTarget hit = w.chop(from, ahead, 1.5, GetParam().dmg);
    ASSERT_EQ(hit.rock, r) << "hit " << i;
    EXPECT_EQ(r->alive, i < GetParam().hits);
  }
  EXPECT_TRUE(w.rocks.empty());
}

// Bare hands, the lighter weapons, a 2.4 (0.6 left after the first) and a 3.0.
INSTANTIATE_TEST_SUITE_P(Weapons, HitsToFell,
                         testing::Values(HitCase{0.75, 4}, HitCase{1.5, 2}, HitCase{1.6, 2}, HitCase{2.2, 2},
                                         HitCase{2.4, 2}, HitCase{3.0, 1}));

TEST(Chop, TreeBeatsRockAtEqualDistance) {
  ContentScene sc;
  World& w = *sc.world;
  // Aim points: tree foot + (0, 2, 0), rock foot + (0, 0.6, 0); both 2 m ahead of the origin.
  auto r = add_rock(w, {0, 0.4f, -2}, 1.0);
  auto t = add_tree(w, {0, -1.0f, -2}, 1.0);
  HitTarget hit = w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 0.75);
  EXPECT_EQ(hit.tree, t);
  EXPECT_FALSE(hit.rock);
  EXPECT_DOUBLE_EQ(r->hp, 3.0);
}

TEST(Chop, TreeBeatsAnimalAndAnimalBeatsRockAtEqualDistance) {
  ContentScene sc;
  World& w = *sc.world;
  // Aim points 2 m ahead: animal position + (0, 0.8, 0).
  Animal* a = add_animal(sc, {0, 0.2f, -2});
  auto r = add_rock(w, {0, 0.4f, -2}, 1.0);
  HitTarget hit = w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 0.75);
  EXPECT_EQ(hit.animal.get(), a);
  EXPECT_TRUE(hit.alive());
  EXPECT_DOUBLE_EQ(a->hp, 2.25);
  EXPECT_DOUBLE_EQ(r->hp, 3.0);
  auto t = add_tree(w, {0, -1.0f, -2}, 1.0);
  EXPECT_EQ(w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 0.75).tree, t);
}

TEST(Chop, HittingAnAnimalReturnsItAndAKillReadsNotAlive) {
  ContentScene sc;
  World& w = *sc.world;
  Animal* a = add_animal(sc, {0, 0.2f, -2});
  HitTarget hit = w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 3.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.animal.get(), a);
  EXPECT_FALSE(hit.alive());
  EXPECT_TRUE(w.animals.empty());
  EXPECT_FALSE(w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 3.0)) << "a dead animal is never chosen again";
  EXPECT_TRUE(w.drops.empty()) << "animals drop nothing";
}

TEST(Chop, NearerRockBeatsFartherTree) {
  ContentScene sc;
  World& w = *sc.world;
  add_tree(w, {0, -1.0f, -2.5f}, 1.0);
  auto r = add_rock(w, {0, 0.4f, -1.5f}, 1.0);
  EXPECT_EQ(w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 0.75).rock, r);
}

struct FacingCase {
  bool tree;
  double cos_off;  // cosine of the angle between the facing and the target
  bool hit;
};

class Facing : public testing::TestWithParam<FacingCase> {};

TEST_P(Facing, ThresholdsOfTreesAndRocks) {
  ContentScene sc;
  World& w = *sc.world;
  const FacingCase& c = GetParam();
  double a = std::acos(c.cos_off);
  glm::vec3 at(float(2.0 * std::sin(a)), 0, float(-2.0 * std::cos(a)));
  if (c.tree)
    add_tree(w, at + glm::vec3(0, -2.0f, 0), 1.0);
  else
    add_rock(w, at + glm::vec3(0, -0.6f, 0), 1.0);
  EXPECT_EQ(bool(w.chop({0, 0, 0}, {0, 0, -5}, 3.0, 0.75)), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Facing,
                         testing::Values(FacingCase{true, 0.36, true}, FacingCase{true, 0.34, false},
                                         FacingCase{false, 0.31, true}, FacingCase{false, 0.29, false},
                                         FacingCase{true, -1.0, false}, FacingCase{true, 1.0, true}));

TEST(Chop, TargetStraightAboveAnyFacingAndZeroFacingOnlyThat) {
  ContentScene sc;
  World& w = *sc.world;
  auto t = add_tree(w, {0.02f, -1.0f, 0.0f}, 1.0);  // aim point 1 m above the origin
  EXPECT_EQ(w.chop({0, 0, 0}, {0, 0, 1}, 3.0, 0.75).tree, t);
  EXPECT_EQ(w.chop({0, 0, 0}, {0, 1, 0}, 3.0, 0.75).tree, t);  // no horizontal facing
  t->alive = false;
  add_tree(w, {0, -2.0f, -2.0f}, 1.0);
  EXPECT_FALSE(w.chop({0, 0, 0}, {0, 1, 0}, 3.0, 0.75));
}

TEST(Chop, OutOfReachIsPassedOver) {
  ContentScene sc;
  World& w = *sc.world;
  add_tree(w, {0, -2.0f, -4.6f}, 1.0);  // 4.6 m, reach 3 + size 1
  EXPECT_FALSE(w.chop({0, 0, 0}, {0, 0, -1}, 3.0, 0.75));
  add_tree(w, {0, -2.0f, -3.9f}, 1.0);
  EXPECT_TRUE(w.chop({0, 0, 0}, {0, 0, -1}, 3.0, 0.75));
}

class WoodCount : public testing::TestWithParam<std::pair<double, int>> {};

TEST_P(WoodCount, FellingDropsRoundedThreeTimesSize) {
  ContentScene sc;
  World& w = *sc.world;
  auto t = add_tree(w, {0, 10, 0}, GetParam().first);
  w._kill_tree(t);
  EXPECT_EQ(int(w.drops.size()), GetParam().second);
  for (const auto& d : w.drops) {
    EXPECT_EQ(d->kind, "wood");
    EXPECT_LE(std::fabs(d->pos.x), 1.2f);
    EXPECT_GE(d->pos.y, 11.2f);
    EXPECT_LE(d->pos.y, 12.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WoodCount,
                         testing::Values(std::pair{0.85, 3}, std::pair{1.16, 3}, std::pair{1.6, 5},
                                         std::pair{1.5, 5}, std::pair{1.17, 4}));

TEST(Felling, BrokenRockGivesThreeStoneAndFreesItsNodes) {
  ContentScene sc;
  World& w = *sc.world;
  auto r = add_rock(w, {0, 5, 0}, 1.2);
  auto* node = w.add(std::make_unique<eng::MeshInstance>("Rock"));
  r->node = node->handle<eng::MeshInstance>();
  w._kill_rock(r);
  EXPECT_FALSE(r->alive);
  ASSERT_EQ(w.drops.size(), 3u);
  for (const auto& d : w.drops) EXPECT_EQ(d->kind, "stone");
  sc.tree.step(1.0 / 60.0);
  EXPECT_FALSE(r->node);
}

TEST(Felling, LogTipsTowardPlusZAndVanishesAfterItsFall) {
  ContentScene sc;
  World& w = *sc.world;
  w._kill_tree(add_tree(w, {3, 10, 4}, 1.0));
  auto* log = dynamic_cast<eng::MeshInstance*>(w.find_child("FallingLog"));
  ASSERT_TRUE(log);
  eng::Handle<eng::MeshInstance> h = log->handle<eng::MeshInstance>();
  EXPECT_NEAR(log->position().y, 12.4f, 1e-4);
  for (int i = 0; i < 21; ++i) sc.tree.step(1.0 / 60.0);  // 0.35 s: a quarter of the ease
  ASSERT_TRUE(h);
  glm::vec3 up = h->transform.basis[1];
  EXPECT_GT(up.z, 0.2f);  // the top end leans toward +z
  EXPECT_NEAR(h->position().y, 12.4f - 1.6f * 0.25f, 0.05f);
  for (int i = 0; i < 30; ++i) sc.tree.step(1.0 / 60.0);
  EXPECT_FALSE(h);
}

TEST(Drops, TheFortyFirstPushesOutTheOldest) {
  ContentScene sc;
  World& w = *sc.world;
  for (int i = 0; i < 41; ++i) w._spawn_drop({float(i), 0, 0}, 1);
  ASSERT_EQ(w.drops.size(), 40u);
  EXPECT_FLOAT_EQ(w.drops.front()->pos.x, 1.0f);
  EXPECT_FLOAT_EQ(w.drops.back()->pos.x, 40.0f);
  sc.tree.step(1.0 / 60.0);
  int cubes = 0;
  for (const auto& c : w.children()) cubes += c->name() == "WoodDrop";
  EXPECT_EQ(cubes, 40);
}

struct DropsWithPlayer : testing::Test {
  ContentScene sc;
  Player* player = nullptr;
  void SetUp() override {
    player = sc.scene->add(std::make_unique<Player>());
    sc.world->player = player;
    player->set_global_position({100, 20, 100});
  }
  void tick(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) sc.world->_tick_drops(1.0 / 60.0);
  }
};

TEST_F(DropsWithPlayer, FiveMetresAwaySettlesTowardThePlayerAndStays) {
  sc.world->_spawn_drop({105, 20, 100}, 1);
  tick(4.0);
  ASSERT_EQ(sc.world->drops.size(), 1u);
  glm::vec3 at = sc.world->drops[0]->node->position();
  EXPECT_NEAR(105.0f - at.x, 1.17f, 0.12f);
  EXPECT_NEAR(at.z, 100.0f, 1e-3f);
}

TEST_F(DropsWithPlayer, NearDropIsCollectedAndFreedWithoutAHud) {
  sc.world->_spawn_drop({102.5f, 20, 100}, 1);
  eng::Handle<eng::MeshInstance> cube = sc.world->drops[0]->node;
  tick(1.0);
  EXPECT_TRUE(sc.world->drops.empty());
  sc.tree.step(1.0 / 60.0);
  EXPECT_FALSE(cube);
}

TEST_F(DropsWithPlayer, HoverBobsAroundHalfAMetreAboveTheRestPoint) {
  sc.world->_spawn_drop({140, 20, 100}, 1);  // beyond the magnet
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 600; ++i) {
    sc.world->_tick_drops(1.0 / 60.0);
    if (i < 120) continue;
    double y = sc.world->drops[0]->node->position().y - 20.0;
    lo = std::min(lo, y), hi = std::max(hi, y);
  }
  EXPECT_NEAR(lo, 0.55 - 0.12, 0.03);
  EXPECT_NEAR(hi, 0.55 + 0.12, 0.03);
}

}  // namespace
}  // namespace jz
