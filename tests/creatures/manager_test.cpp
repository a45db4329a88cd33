// The animal manager: stepping slots, near and far stepping, and its periodic line.
#include <algorithm>
#include <string>

#include "creature_scene.h"

namespace jz::test {
namespace {

struct ManagerTest : testing::Test {
  CreatureScene sc;
  AnimalManager* mgr = nullptr;
  // The scene is a member and is built before SetUp runs, so the world is ready here.
  void SetUp() override { mgr = sc.world->population.animal_manager(); }

  // A walker along +z that will not change its mind for a while.
  Animal* walker(double x, double z) {
    // Registering gives the animal the next stepping offset, so the order in which a test makes
    // its walkers decides the frames on which the far ones move.
    Animal* a = sc.animal("sheep", x, z);
    a->dir = {0.0f, 0.0f, 1.0f};
    a->change_t = 1000.0;
    mgr->register_animal(a);
    return a;
  }
};

TEST_F(ManagerTest, IsMadeOnceUnderTheWorldByItsName) {
  EXPECT_EQ(sc.world->population.animal_manager(), mgr);
  EXPECT_EQ(mgr->parent(), sc.world);
  EXPECT_EQ(mgr->name(), "AnimalManager");
  // The manager points at the world's own focus rather than a copy, so a player moved or removed
  // by a test is seen on the next step.
  EXPECT_EQ(mgr->focus, &sc.world->focus);
}

TEST_F(ManagerTest, OffsetsRunZeroToNineThenStartAgainAndNullIsIgnored) {
  const glm::dvec2 p = sc.dry();
  // The null must not use up an offset: the first real animal below still gets 0.
  mgr->register_animal(nullptr);
  for (int i = 0; i < 11; ++i) {
    Animal* a = sc.animal("goat", p.x + i, p.y);
    EXPECT_FALSE(a->managed);
    mgr->register_animal(a);
    EXPECT_TRUE(a->managed);
  }
  ASSERT_EQ(mgr->count(), 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mgr->recs[i].off, i);
  EXPECT_EQ(mgr->recs[10].off, 0);
}

TEST_F(ManagerTest, AFarAnimalMovesOnlyOnItsFrameAndThenTenFramesWorth) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x - 40.0, p.y);
  Animal* a = walker(p.x, p.y);  // offset 0: frames 10, 20, ...
  for (int f = 1; f <= 30; ++f) {
    const glm::vec3 before = a->position();
    mgr->step(FRAME);
    const double moved = a->position().z - before.z;
    // Offset 0 matches frames divisible by 10. The skipped time is made up in one step: 1.4 * 10 /
    // 60, about 0.233 m.
    if (f % 10 == 0)
      EXPECT_NEAR(moved, a->speed * 10 * FRAME, 1e-4) << "frame " << f;
    else
      EXPECT_EQ(moved, 0.0) << "frame " << f;
  }
}

TEST_F(ManagerTest, NearAndDeadAnimalsStepEveryFrame) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x - 15.0, p.y);
  Animal* near = walker(p.x, p.y);
  Animal* dead = walker(p.x + 60.0, p.y);
  // Third to be registered, so its offset is 2. It stands more than 60 m from the player; the dead
  // one is about as far but is stepped every frame all the same.
  Animal* far = walker(p.x + 60.0, p.y + 10.0);
  dead->hit(3.0);
  const float z0 = near->position().z;
  const float y0 = dead->position().y;
  const float far_z0 = far->position().z;
  int steps = 0;
  // step() returns how many animals it stepped in that frame.
  for (int f = 0; f < 5; ++f) steps += mgr->step(FRAME);
  EXPECT_EQ(steps, 5 + 5 + 1);  // the far one (offset 2) only on frame 2
  EXPECT_NEAR(near->position().z - z0, near->speed * 5 * FRAME, 1e-4);
  EXPECT_NEAR(y0 - dead->position().y, 0.35 * 5 * FRAME, 1e-4);
  EXPECT_NEAR(far->position().z - far_z0, far->speed * 10 * FRAME, 1e-4);
}

TEST_F(ManagerTest, FreedAnimalsStayCountedAndArePassedOver) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x - 15.0, p.y);
  Animal* a = walker(p.x, p.y);
  walker(p.x + 1.0, p.y);
  a->queue_free();
  sc.end_frame();
  EXPECT_EQ(mgr->count(), 2);
  // The freed animal keeps its record, so the count stays 2, but only the other one is stepped.
  EXPECT_EQ(mgr->step(FRAME), 1);
}

TEST_F(ManagerTest, LogsOneLineEvery120FramesWhileAPlayerExists) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x - 40.0, p.y);
  walker(p.x, p.y);      // offset 0: steps on frames 120 and 240
  walker(p.x, p.y + 5);  // offset 1: not then
  testing::internal::CaptureStdout();
  for (int f = 0; f < 240; ++f) mgr->step(FRAME);
  // Without a player the frame counter still runs on to 360, but frame 360 prints no line.
  sc.unfocus();
  for (int f = 0; f < 120; ++f) mgr->step(FRAME);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ANIMGR count=2 stepped_this_frame=1 frame=120\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ANIMGR count=2 stepped_this_frame=1 frame=240\n"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_EQ(out.find("frame=360"), std::string::npos) << out;
  EXPECT_EQ(mgr->frame, 360);
}

TEST_F(ManagerTest, InAFrameOfTheTreeOnlyUnmanagedAnimalsStepThemselves) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x - 40.0, p.y);
  Animal* managed = walker(p.x, p.y);  // offset 0: not its turn on the manager's first frame
  Animal* own = sc.animal("sheep", p.x, p.y + 5.0);
  own->dir = {0.0f, 0.0f, 1.0f};
  own->change_t = 1000.0;
  const glm::vec3 m0 = managed->position(), o0 = own->position();
  // The tree steps the manager as well, which brings its counter to 1. The managed animal, at
  // offset 0, has to wait for frame 10, while the other one moves by itself.
  sc.tree.step(FRAME);
  EXPECT_EQ(managed->position(), m0);
  EXPECT_NEAR(own->position().z - o0.z, own->speed * FRAME, 1e-4);
  EXPECT_EQ(mgr->frame, 1);
}

}  // namespace
}  // namespace jz::test
