// Hits and felling: hit counts per damage, target order and facing, wood per size, the
// falling log, the drop cap, and the magnet against the pick-up distance.
#include <gtest/gtest.h>

#include <cmath>

#include "content/forest.h"
#include "creatures/animal.h"
#include "engine/render/nodes.h"
#include "tests/content/content_scene.h"

namespace jz {
namespace {

using test::ContentScene;

// Puts a record straight into the forest's list, with no mesh behind it. The caller's shared
// pointer keeps the record readable after felling has taken it out of the world.
std::shared_ptr<TreeRecord> add_tree(World& w, glm::vec3 pos, double s = 1.0) {
  auto t = std::make_shared<TreeRecord>();
  t->pos = pos;
  t->s = s;
  t->key = {1 << 20, 1 << 20};  // no chunk built for it
  w.forest.trees.push_back(t);
  return t;
}

std::shared_ptr<RockRecord> add_rock(World& w, glm::vec3 pos, double s = 1.0) {
  auto r = std::make_shared<RockRecord>();
  r->pos = pos;
  r->s = s;
  w.forest.rocks.push_back(r);
  return r;
}

// The tests read through this pointer only while the animal lives. After a kill it serves just for
// comparison.
Animal* add_animal(ContentScene& sc, glm::vec3 pos) {
  return sc.world->population.add_animal("sheep", pos, 0.0);
}

// Every event posted so far, in order.
std::vector<GameEvent> drained(World& w) {
  std::vector<GameEvent> out;
  // The lambda is generic because it is called with the concrete event type, which is then stored
  // as the variant. Draining empties the queue, so a later call sees only newer events.
  w.events.drain([&](const auto& e) { out.push_back(e); });
  return out;
}

struct HitCase {
  double dmg;
  int hits;
};

class HitsToFell : public testing::TestWithParam<HitCase> {};

TEST_P(HitsToFell, TreeAndRockFallAfterTheGivenHits) {
  ContentScene sc;
  World& w = *sc.world;
  // The aim point is at (0, 2, -2), about 2.17 m from the eye. That is beyond the reach of 1.5
  // alone, but the tree's size of 1 is added to it.
  auto t = add_tree(w, {0, 0, -2}, 1.0);
  const glm::vec3 from(0, 1.15f, 0), ahead(0, 0, -1);
  for (int i = 1; i <= GetParam().hits; ++i) {
    HitTarget hit = w.chop(from, ahead, 1.5, GetParam().dmg);
    ASSERT_EQ(hit.tree, t) << "hit " << i;
    // The result shows the state after the blow. With 3 hit points and 0.75 damage, hits 1 to 3
    // leave the tree alive and the fourth reads not alive.
    EXPECT_EQ(hit.alive(), i < GetParam().hits) << "hit " << i;
  }
  EXPECT_FALSE(w.chop(from, ahead, 1.5, GetParam().dmg)) << "a felled tree is never hit again";

  // Placed only once the tree is down, so that no other target competes for these hits.
  auto r = add_rock(w, {0, 0, -2}, 1.0);
  for (int i = 1; i <= GetParam().hits; ++i) {
    HitTarget hit = w.chop(from, ahead, 1.5, GetParam().dmg);
    ASSERT_EQ(hit.rock, r) << "hit " << i;
    EXPECT_EQ(r->alive, i < GetParam().hits);
  }
  // Breaking takes the record off the list at once. The pointer held here is what still lets the
  // loop read its alive flag.
  EXPECT_TRUE(w.forest.rocks.empty());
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
  // Added after the rock, so the tree can't win merely by being first in a list.
  auto t = add_tree(w, {0, -1.0f, -2}, 1.0);
  HitTarget hit = w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 0.75);
  EXPECT_EQ(hit.tree, t);
  EXPECT_FALSE(hit.rock);
  // One blow has one target: the rock keeps its full 3 hit points.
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
  // 3 - 0.75 = 2.25, taken from the animal alone.
  EXPECT_DOUBLE_EQ(a->hp, 2.25);
  EXPECT_DOUBLE_EQ(r->hp, 3.0);
  // With all three at the same distance the tree now takes the hit, which completes the order:
  // tree, animal, rock.
  auto t = add_tree(w, {0, -1.0f, -2}, 1.0);
  EXPECT_EQ(w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 0.75).tree, t);
}

TEST(Chop, HittingAnAnimalReturnsItAndAKillReadsNotAlive) {
  ContentScene sc;
  World& w = *sc.world;
  Animal* a = add_animal(sc, {0, 0.2f, -2});
  HitTarget hit = w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 3.0);
  ASSERT_TRUE(hit);
  // The result still resolves to the animal after the kill. The scene tree has not been stepped in
  // between.
  EXPECT_EQ(hit.animal.get(), a);
  EXPECT_FALSE(hit.alive());
  EXPECT_TRUE(w.population.animals.empty());
  EXPECT_FALSE(w.chop({0, 1, 0}, {0, 0, -1}, 2.0, 3.0)) << "a dead animal is never chosen again";
  EXPECT_TRUE(w.drops.list().empty()) << "animals drop nothing";
}

TEST(Chop, NearerRockBeatsFartherTree) {
  ContentScene sc;
  World& w = *sc.world;
  // 2.5 m is within reach, 2 plus the size of 1, so the tree is a real candidate and loses on
  // distance. The preference by kind only settles ties.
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
  // A point 2 m away, turned from straight ahead by the angle. For a cosine of 0.36 it is about
  // (1.87, 0, -0.72).
  glm::vec3 at(float(2.0 * std::sin(a)), 0, float(-2.0 * std::cos(a)));
  // The foot is lowered by the height of the aim point, 2 for a tree and 0.6 for a rock, so the
  // target lies level with the origin and the angle is purely horizontal.
  if (c.tree)
    add_tree(w, at + glm::vec3(0, -2.0f, 0), 1.0);
  else
    add_rock(w, at + glm::vec3(0, -0.6f, 0), 1.0);
  // The facing has length 5 on purpose. Used without normalising, 5 * 0.34 = 1.7 would pass the
  // threshold.
  EXPECT_EQ(bool(w.chop({0, 0, 0}, {0, 0, -5}, 3.0, 0.75)), c.hit);
}

// The pairs bracket the limits: between 0.34 and 0.36 for trees, about 70 degrees off, and between
// 0.29 and 0.31 for rocks, which allow a slightly wider angle.
INSTANTIATE_TEST_SUITE_P(Thresholds, Facing,
                         testing::Values(FacingCase{true, 0.36, true}, FacingCase{true, 0.34, false},
                                         FacingCase{false, 0.31, true}, FacingCase{false, 0.29, false},
                                         FacingCase{true, -1.0, false}, FacingCase{true, 1.0, true}));

TEST(Chop, TargetStraightAboveAnyFacingAndZeroFacingOnlyThat) {
  ContentScene sc;
  World& w = *sc.world;
  auto t = add_tree(w, {0.02f, -1.0f, 0.0f}, 1.0);  // aim point 1 m above the origin
  // The aim point is only 2 cm off to the side, at a right angle to this facing. It would fail the
  // angle test, so a target this close to overhead must be exempt from it.
  EXPECT_EQ(w.chop({0, 0, 0}, {0, 0, 1}, 3.0, 0.75).tree, t);
  EXPECT_EQ(w.chop({0, 0, 0}, {0, 1, 0}, 3.0, 0.75).tree, t);  // no horizontal facing
  // Clearing the flag is enough to hide the tree from the search, although its record is still in
  // the list.
  t->alive = false;
  add_tree(w, {0, -2.0f, -2.0f}, 1.0);
  EXPECT_FALSE(w.chop({0, 0, 0}, {0, 1, 0}, 3.0, 0.75));
}

TEST(Chop, OutOfReachIsPassedOver) {
  ContentScene sc;
  World& w = *sc.world;
  add_tree(w, {0, -2.0f, -4.6f}, 1.0);  // 4.6 m, reach 3 + size 1
  EXPECT_FALSE(w.chop({0, 0, 0}, {0, 0, -1}, 3.0, 0.75));
  // The far tree is still listed first, so this also shows that the search goes on past a target
  // out of reach: 3.9 is within 3 + 1.
  add_tree(w, {0, -2.0f, -3.9f}, 1.0);
  EXPECT_TRUE(w.chop({0, 0, 0}, {0, 0, -1}, 3.0, 0.75));
}

TEST(Chop, FellingBreakingAndKillingArePostedAndLesserHitsAreNot) {
  ContentScene sc;
  World& w = *sc.world;
  const glm::vec3 from(0, 1, 0), ahead(0, 0, -1);
  auto t = add_tree(w, {0, -1.0f, -2}, 1.0);
  w.chop(from, ahead, 2.0, 0.75);
  EXPECT_TRUE(drained(w).empty()) << "a tree left standing is not news";
  w.chop(from, ahead, 2.0, 3.0);
  // Each target is placed after the one before has gone, because a tree at the same distance would
  // take the blow meant for the rock or the animal.
  auto r = add_rock(w, {0, 0.4f, -2}, 1.0);
  w.chop(from, ahead, 2.0, 3.0);
  add_animal(sc, {0, 0.2f, -2});
  w.chop(from, ahead, 2.0, 3.0);
  // Nothing was drained since the first check, so the three events arrive together in the order of
  // the kills.
  std::vector<GameEvent> ev = drained(w);
  ASSERT_EQ(ev.size(), 3u);
  ASSERT_TRUE(std::holds_alternative<Felled>(ev[0]));
  EXPECT_EQ(std::get<Felled>(ev[0]).pos, t->pos);
  ASSERT_TRUE(std::holds_alternative<RockBroken>(ev[1]));
  EXPECT_EQ(std::get<RockBroken>(ev[1]).pos, r->pos);
  ASSERT_TRUE(std::holds_alternative<AnimalKilled>(ev[2]));
  EXPECT_EQ(std::get<AnimalKilled>(ev[2]).kind, "sheep");
}

class WoodCount : public testing::TestWithParam<std::pair<double, int>> {};

TEST_P(WoodCount, FellingDropsRoundedThreeTimesSize) {
  ContentScene sc;
  World& w = *sc.world;
  auto t = add_tree(w, {0, 10, 0}, GetParam().first);
  // Fells directly, without hits, so only the drop count and the spawn positions are under test.
  w.forest.kill_tree(t);
  EXPECT_EQ(int(w.drops.list().size()), GetParam().second);
  for (const auto& d : w.drops.list()) {
    EXPECT_EQ(d->kind, "wood");
    EXPECT_LE(std::fabs(d->pos.x), 1.2f);
    // The foot is at y = 10, so wood appears 1.2 to 2 m above it.
    EXPECT_GE(d->pos.y, 11.2f);
    EXPECT_LE(d->pos.y, 12.0f);
  }
}

// 0.85 gives 2.55, so 3. 1.16 gives 3.48 and 1.17 gives 3.51, on either side of a rounding edge.
// 1.5 gives exactly 4.5, and that tie goes up to 5.
INSTANTIATE_TEST_SUITE_P(Sizes, WoodCount,
                         testing::Values(std::pair{0.85, 3}, std::pair{1.16, 3}, std::pair{1.6, 5},
                                         std::pair{1.5, 5}, std::pair{1.17, 4}));

TEST(Felling, BrokenRockGivesThreeStoneAndFreesItsNodes) {
  ContentScene sc;
  World& w = *sc.world;
  // At size 1.2 the rule for wood would give round(3.6) = 4, so three stones show that rocks don't
  // follow it.
  auto r = add_rock(w, {0, 5, 0}, 1.2);
  auto* node = w.add(std::make_unique<eng::MeshInstance>("Rock"));
  r->node = node->handle<eng::MeshInstance>();
  w.forest.kill_rock(r);
  EXPECT_FALSE(r->alive);
  ASSERT_EQ(w.drops.list().size(), 3u);
  for (const auto& d : w.drops.list()) EXPECT_EQ(d->kind, "stone");
  // The node is freed by the tree's step, not inside the kill. Only after it does the handle read
  // empty.
  sc.tree.step(1.0 / 60.0);
  EXPECT_FALSE(r->node);
}

TEST(Felling, LogTipsTowardPlusZAndVanishesAfterItsFall) {
  ContentScene sc;
  World& w = *sc.world;
  w.forest.kill_tree(add_tree(w, {3, 10, 4}, 1.0));
  auto* log = dynamic_cast<eng::MeshInstance*>(w.find_child("FallingLog"));
  ASSERT_TRUE(log);
  // The log removes itself during the steps below, so it is followed by a handle, which turns
  // empty, and not by the raw pointer.
  eng::Handle<eng::MeshInstance> h = log->handle<eng::MeshInstance>();
  EXPECT_NEAR(log->position().y, 12.4f, 1e-4);
  for (int i = 0; i < 21; ++i) sc.tree.step(1.0 / 60.0);  // 0.35 s: a quarter of the ease
  ASSERT_TRUE(h);
  glm::vec3 up = h->transform.basis[1];
  EXPECT_GT(up.z, 0.2f);  // the top end leans toward +z
  // The log sinks by 1.6 m in all. A quarter of that is 0.4, so it should be near y = 12.0 here.
  EXPECT_NEAR(h->position().y, 12.4f - 1.6f * 0.25f, 0.05f);
  // 51 steps in all, 0.85 s, by which time the fall is over and the node freed.
  for (int i = 0; i < 30; ++i) sc.tree.step(1.0 / 60.0);
  EXPECT_FALSE(h);
}

TEST(Drops, TheFortyFirstPushesOutTheOldest) {
  ContentScene sc;
  World& w = *sc.world;
  for (int i = 0; i < 41; ++i) w.drops.spawn_drop({float(i), 0, 0}, 1);
  ASSERT_EQ(w.drops.list().size(), 40u);
  // The x positions run from 0 to 40. With a cap of 40, the drop at 0 goes and the list keeps its
  // order from 1 to 40.
  EXPECT_FLOAT_EQ(w.drops.list().front()->pos.x, 1.0f);
  EXPECT_FLOAT_EQ(w.drops.list().back()->pos.x, 40.0f);
  // The cube of the dropped entry leaves the world's children on a step, so the count has to come
  // after one.
  sc.tree.step(1.0 / 60.0);
  int cubes = 0;
  for (const auto& c : w.children()) cubes += c->name() == "WoodDrop";
  EXPECT_EQ(cubes, 40);
}

// A body the world focuses on, standing in for the player.
struct DropsWithPlayer : testing::Test {
  ContentScene sc;
  eng::Object3D* player = nullptr;
  // Bound to the world inside the scene, so the scene has to stay declared above it: members are
  // initialised in that order.
  Drops& drops = sc.world->drops;
  void SetUp() override {
    player = sc.scene->add(std::make_unique<eng::Object3D>("Player"));
    sc.world->focus.body = player->handle<eng::Object3D>();
    player->set_global_position({100, 20, 100});
  }
  // Runs the drops alone in 60 Hz steps. The scene tree isn't stepped, so nodes given up during a
  // tick still exist until a test steps it.
  void tick(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) drops.tick_drops(1.0 / 60.0);
  }
};

TEST_F(DropsWithPlayer, FiveMetresAwaySettlesTowardThePlayerAndStays) {
  drops.spawn_drop({105, 20, 100}, 1);
  tick(4.0);
  ASSERT_EQ(drops.list().size(), 1u);
  glm::vec3 at = drops.list()[0]->node->position();
  // The drop is drawn about 1.17 m closer and comes to rest some 3.8 m from the player, too far to
  // be picked up.
  EXPECT_NEAR(105.0f - at.x, 1.17f, 0.12f);
  EXPECT_NEAR(at.z, 100.0f, 1e-3f);
}

TEST_F(DropsWithPlayer, NearDropIsCollectedAndFreedWithoutAHud) {
  drops.spawn_drop({102.5f, 20, 100}, 1);
  // Taken before the tick, because the list entry that holds the node is gone once the drop is
  // collected.
  eng::Handle<eng::MeshInstance> cube = drops.list()[0]->node;
  tick(1.0);
  EXPECT_TRUE(drops.list().empty());
  sc.tree.step(1.0 / 60.0);
  EXPECT_FALSE(cube);
}

TEST_F(DropsWithPlayer, APickUpPostsWhatTheDropHeld) {
  for (const char* kind : {"wood", "stone"}) {
    SCOPED_TRACE(kind);
    drops.spawn_drop({101.5f, 20, 100}, 1, kind);
    tick(1.0);
    ASSERT_TRUE(drops.list().empty());
    // Draining in each round keeps the wood event from being counted with the stone one.
    std::vector<GameEvent> ev = drained(*sc.world);
    ASSERT_EQ(ev.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<Collected>(ev[0]));
    EXPECT_EQ(std::get<Collected>(ev[0]).kind, kind);
    EXPECT_EQ(std::get<Collected>(ev[0]).amount, 1);
  }
  // Drops out of reach post nothing.
  drops.spawn_drop({140, 20, 100}, 1);
  tick(1.0);
  EXPECT_TRUE(drained(*sc.world).empty());
}

TEST_F(DropsWithPlayer, HoverBobsAroundHalfAMetreAboveTheRestPoint) {
  drops.spawn_drop({140, 20, 100}, 1);  // beyond the magnet
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 600; ++i) {
    drops.tick_drops(1.0 / 60.0);
    // The first 2 s are left out so that the drop can settle. The other 8 s have to include both a
    // top and a bottom of the bob.
    if (i < 120) continue;
    double y = drops.list()[0]->node->position().y - 20.0;
    lo = std::min(lo, y), hi = std::max(hi, y);
  }
  // The height swings between 0.43 and 0.67 above the spawn height of 20.
  EXPECT_NEAR(lo, 0.55 - 0.12, 0.03);
  EXPECT_NEAR(hi, 0.55 + 0.12, 0.03);
}

}  // namespace
}  // namespace jz
