// A scripted wait ends on the tick its length holds, however long the frames are.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/scene_tree.h"

namespace {

using eng::SceneTree;

struct Stamp {
  double game_time;
  uint64_t ticks;
};

eng::Task<> waits(SceneTree& t, double seconds, int n, std::vector<Stamp>& out) {
  for (int i = 0; i < n; ++i) {
    co_await eng::wait(seconds);
    out.push_back({t.game_time(), t.physics_frame_count()});
  }
}

std::vector<Stamp> run_waits(double frame_dt, double wait_s, int n) {
  SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("s"));
  std::vector<Stamp> stamps;
  tree.tasks().start(waits(tree, wait_s, n, stamps));
  for (int f = 0; f < 10000 && int(stamps.size()) < n; ++f) tree.step(frame_dt);
  return stamps;
}

TEST(ExactWait, EveryWaitEndsOnItsTickAtAnyFrameRate) {
  // 0.1 s holds six ticks; 0.35 s twenty-one.
  struct Case {
    double fps, wait_s;
    uint64_t ticks;
  };
  for (const Case& c : {Case{60, 0.1, 6}, Case{12, 0.1, 6}, Case{5, 0.1, 6}, Case{7.5, 0.35, 21},
                        Case{144, 0.35, 21}, Case{60.0 / 8.0, 0.9, 54}}) {
    std::vector<Stamp> stamps = run_waits(1.0 / c.fps, c.wait_s, 5);
    ASSERT_EQ(stamps.size(), 5u) << c.fps;
    uint64_t before = 0;
    for (size_t i = 0; i < stamps.size(); ++i) {
      EXPECT_NEAR(stamps[i].game_time, c.wait_s * double(i + 1), 1e-9) << c.fps << " wait " << i;
      EXPECT_EQ(stamps[i].ticks - before, c.ticks) << c.fps << " wait " << i;
      before = stamps[i].ticks;
    }
  }
}

TEST(ExactWait, FramesWithoutWaitsKeepTheirLengthAndAStallDropsWholeTicksOnly) {
  SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("s"));
  EXPECT_EQ(tree.step(2.5 / 60.0), 2);
  EXPECT_DOUBLE_EQ(tree.game_time(), 2.5 / 60.0);
  // Twenty ticks' worth: eight run, the whole rest is dropped, the half tick begun is kept.
  EXPECT_EQ(tree.step(20.0 / 60.0), SceneTree::MAX_PHYSICS_STEPS);
  EXPECT_EQ(tree.step(0.5 / 60.0), 1);
}

}  // namespace
