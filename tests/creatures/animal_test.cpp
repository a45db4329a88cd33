// One animal's behaviour: fleeing, the shore and cliff refusals, long steps, hits and death.
#include <cmath>
#include <set>

#include "creature_scene.h"
#include "engine/render/material.h"

namespace jz::test {
namespace {

struct AnimalTest : testing::Test {
  CreatureScene sc;
};

struct FleeCase {
  const char* kind;
  double speed;  // m/s while fleeing
};

TEST_F(AnimalTest, PlayerWithinNineMetresMakesItRunStraightAwayAtItsFleeSpeed) {
  // A fleeing sheep runs at 2.6 times its walk: 1.4 m/s * 2.6 = 3.64 m/s.
  const FleeCase cases[] = {
      {"sheep", 3.64}, {"camel", 4.42}, {"chicken", 2.86}, {"cow", 3.64}, {"goat", 3.64}};
  const glm::dvec2 p = sc.dry();
  for (const FleeCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Animal* a = sc.animal(c.kind, p.x, p.y);
    // 8.9 m is just inside the 9 m flee distance, and on the -x side, so the flight must go along
    // +x.
    sc.put_player(p.x - 8.9, p.y);
    const glm::vec3 before = a->position();
    a->step(FRAME);
    const glm::vec3 after = a->position();
    EXPECT_NEAR(flat_dist(before, after) / FRAME, c.speed, 1e-3);
    EXPECT_GT(after.x, before.x);  // away from the player, along +x
    EXPECT_NEAR(after.z, before.z, 1e-5);
    EXPECT_NEAR(after.y, sc.world->ground_at(after.x, after.z), 1e-4);  // feet on the ground
    EXPECT_NEAR(a->rotation().y, -M_PI / 2, 1e-4);                      // facing the way it runs (+x)
    // The free is deferred to the end of the frame; ending it here removes this animal before the
    // next kind is placed.
    a->queue_free();
    sc.end_frame();
  }
}

TEST_F(AnimalTest, AtNineMetresItNoLongerFlees) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("camel", p.x, p.y);
  sc.put_player(p.x - 9.01, p.y);  // just past 9 m in single-precision positions
  a->dir = {0.0f, 0.0f, 1.0f};     // sideways: the distance only grows
  // A long time to the next change of direction keeps the walk straight for the 30 steps below,
  // which last half a second.
  a->change_t = 100.0;
  for (int i = 0; i < 30; ++i) {
    const glm::vec3 before = a->position();
    a->step(FRAME);
    ASSERT_NEAR(flat_dist(before, a->position()), a->speed * FRAME, 1e-4);
  }
  EXPECT_EQ(a->dir, glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(AnimalTest, APlayerStraightAboveGivesNoFleeDirectionSoItStandsStill) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("sheep", p.x, p.y);
  // The player is 3 m off, well within flee distance, but the horizontal offset is zero and gives
  // no direction to run in.
  sc.player->set_global_position(a->position() + glm::vec3(0, 3, 0));
  const glm::vec3 start = a->position();
  for (int i = 0; i < 120; ++i) a->step(FRAME);
  EXPECT_EQ(a->position(), start);
  EXPECT_EQ(a->dir, glm::vec3(0.0f));
}

TEST_F(AnimalTest, PlacedInWaterItNeverMovesButItsLegsKeepSwinging) {
  const double sea_x = 1500.0, sea_z = 0.0;  // open sea: the ground reads as sea level
  ASSERT_LT(sc.world->ground_at(sea_x, sea_z), DRY_MIN_G);
  Animal* a = sc.animal("cow", sea_x, sea_z);
  const glm::vec3 start = a->position();
  // Start the range inside out so that the first step sets both ends.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 600; ++i) {
    if (i == 300) sc.put_player(sea_x - 5.0, sea_z);  // fleeing changes nothing either
    a->step(FRAME);
    ASSERT_EQ(a->position(), start) << "step " << i;
    lo = std::min(lo, a->legs[0]->rotation().x);
    hi = std::max(hi, a->legs[0]->rotation().x);
  }
  EXPECT_GT(hi - lo, 0.05f);
}

TEST_F(AnimalTest, ALongStepWalksTenFramesAtOnceAndChecksOnlyTheEndPoint) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("sheep", p.x, p.y);
  sc.put_player(p.x + 500.0, p.y);
  a->dir = {0.0f, 0.0f, 1.0f};
  a->change_t = 100.0;
  const glm::vec3 start = a->position();
  // At the sheep's 1.4 m/s, ten frames of 1/60 s cover about 0.233 m in a single move.
  a->step(10 * FRAME);
  const glm::vec3 end = a->position();
  EXPECT_NEAR(end.z - start.z, 1.4 * 10 * FRAME, 1e-4);
  EXPECT_NEAR(end.y, sc.world->ground_at(end.x, end.z), 1e-4);
}

TEST_F(AnimalTest, AStepThatWouldLeaveDryLandIsRefusedAndTurnsItBack) {
  // Walk toward the sea along +x from the start point until the next step would be wet.
  const glm::dvec2 p = sc.dry();
  // The search looks 1 m ahead, so it stops with x on the last dry spot and x + 1 below 0.5 m. The
  // 3000 m limit ends the loop on a map with no shore that way, and the assertion then reports it.
  double x = p.x;
  while (sc.world->ground_at(x + 1.0, p.y) >= 0.5 && x < p.x + 3000.0) x += 1.0;
  ASSERT_LT(x, p.x + 3000.0) << "no shore east of the start point";
  Animal* a = sc.animal("goat", x, p.y);
  sc.put_player(x - 500.0, p.y);
  a->dir = {1.0f, 0.0f, 0.0f};
  a->change_t = 100.0;
  const glm::vec3 start = a->position();
  // Dividing 1 m by the speed gives the step time that covers exactly that metre, whatever the
  // goat's speed is.
  a->step(1.0 / a->speed);  // one long step of 1 m, onto the shore
  EXPECT_EQ(a->position(), start);
  EXPECT_EQ(a->dir, glm::vec3(-1.0f, 0.0f, 0.0f));
}

TEST_F(AnimalTest, ThreeBareHandHitsLeaveThreeQuartersAndTheFourthKills) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("goat", p.x, p.y);
  const double BARE_HANDS = 0.75;
  // A goat starts with 3.0 hit points: 3.0 - 3 * 0.75 = 0.75, and the fourth hit brings it to 0.
  // These values are exact in binary, so no rounding blurs the last hit.
  for (int i = 0; i < 3; ++i) a->hit(BARE_HANDS);
  EXPECT_DOUBLE_EQ(a->hp, 0.75);
  EXPECT_TRUE(a->alive);
  EXPECT_EQ(sc.animals().size(), 1u);
  a->hit(BARE_HANDS);
  EXPECT_FALSE(a->alive);
  // Death takes the animal off the world's list at once, while the object itself lives on; that is
  // why it can still be hit below.
  EXPECT_TRUE(sc.animals().empty());  // the player's hit test no longer sees it
  a->hit(BARE_HANDS);
  EXPECT_DOUBLE_EQ(a->hp, 0.0);
}

TEST_F(AnimalTest, ADeadAnimalToppleSinksWithoutAPlayerAndIsGoneAfterTwoAndAHalfSeconds) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("cow", p.x, p.y);
  // The handle tells whether the animal still exists once the raw pointer may dangle.
  eng::Handle<Animal> h = a->handle<Animal>();
  a->hit(3.0);
  // With no player to focus on, the death must still play out to its end.
  sc.unfocus();
  const float y0 = a->position().y;
  for (int i = 0; i < 144; ++i) a->step(FRAME);  // 2.4 s
  sc.end_frame();
  ASSERT_TRUE(h);
  EXPECT_NEAR(a->rotation().z, TOPPLE_Z, 0.01);
  // Sinking at 0.35 m/s for 2.4 s takes it down 0.84 m.
  EXPECT_NEAR(y0 - a->position().y, 0.35 * 2.4, 1e-3);
  // 144 + 7 = 151 frames make about 2.517 s. The frame must then be ended, because the free is
  // only queued by the step.
  for (int i = 0; i < 7; ++i) a->step(FRAME);  // past 2.5 s
  sc.end_frame();
  EXPECT_FALSE(h);
}

TEST_F(AnimalTest, LegsHangFromTheHipsToTheGroundAndPairsSwingAgainstEachOther) {
  const char* kinds[] = {"sheep", "goat", "cow", "chicken", "camel"};
  const size_t leg_counts[] = {4, 4, 4, 2, 4};
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x + 500.0, p.y);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(kinds[k]);
    Animal* a = sc.animal(kinds[k], p.x, p.y);
    // At the origin, world heights equal heights above the animal's feet, so the leg boxes can be
    // compared with 0 and with the hip height directly.
    a->set_position({0, 0, 0});
    ASSERT_EQ(a->legs.size(), leg_counts[k]);
    for (eng::Object3D* leg : a->legs) {
      auto* shin = dynamic_cast<eng::MeshInstance*>(leg->child(0));
      ASSERT_TRUE(shin && shin->mesh);
      eng::AABB box = shin->mesh->aabb().transformed(shin->global_transform().to_mat4());
      EXPECT_NEAR(box.min.y, 0.0f, 1e-4);
      EXPECT_NEAR(box.max.y, leg->position().y, 1e-4);
    }
    a->dir = {0.0f, 0.0f, -1.0f};
    a->change_t = 100.0;
    a->t = 0.2;
    a->step(0.0);  // legs only: a zero-length step
    const float swing = a->legs[0]->rotation().x;
    EXPECT_GT(std::abs(swing), 0.05f);
    // Legs with an even index swing together with the first one, those with an odd index by the
    // opposite angle.
    for (size_t i = 0; i < a->legs.size(); ++i)
      EXPECT_NEAR(a->legs[i]->rotation().x, i % 2 == 0 ? swing : -swing, 1e-5);
  }
}

TEST_F(AnimalTest, EveryPartHasItsOwnFurMaterialBrightenedFromTheKindsColours) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("sheep", p.x, p.y);
  // A set of pointers keeps shared materials once, so nine entries for nine meshes prove that no
  // two parts share one.
  std::set<const eng::Material*> mats;
  int meshes = 0;
  a->walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi) return;
    ++meshes;
    auto* m = dynamic_cast<eng::StandardMaterial*>(mi->material_override.get());
    // A failed ASSERT returns from this lambda only, not from the test; the walk goes on to the
    // next node.
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->roughness, 0.92f);
    mats.insert(m);
  });
  EXPECT_EQ(meshes, 9);  // body, fleece, head, two ears, four legs
  EXPECT_EQ(mats.size(), 9u);
  auto* body = dynamic_cast<eng::StandardMaterial*>(
      dynamic_cast<eng::MeshInstance*>(a->child(0))->material_override.get());
  // 0.93 * 1.5 = 1.395, so a clamp to 1 would fail here.
  EXPECT_NEAR(body->albedo_color.r, 0.93f * 1.5f, 1e-5);  // above 1: kept, brightening the fur
}

TEST_F(AnimalTest, AnUnknownKindWandersUnseenWithTheSheepsColours) {
  const glm::dvec2 p = sc.dry();
  Animal* a = sc.animal("dragon", p.x, p.y);
  EXPECT_EQ(a->child_count(), 0u);
  EXPECT_TRUE(a->legs.empty());
  EXPECT_DOUBLE_EQ(a->speed, ANIMAL_SPEED);
  EXPECT_EQ(kind_colours("dragon").main, kind_colours("sheep").main);
  // At 5 m the animal flees, which makes sure the first step moves it and does not depend on how
  // it wanders.
  sc.put_player(p.x - 5.0, p.y);
  const glm::vec3 start = a->position();
  a->step(FRAME);
  EXPECT_GT(flat_dist(start, a->position()), 0.0);
}

}  // namespace
}  // namespace jz::test
