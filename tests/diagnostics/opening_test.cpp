/*
 * Runs the harness node in a bare scene and checks how it gives up: once the mode's wait is over
 * it names the missing part, requests quit and leaves exit code 1. run_harness steps the tree by
 * hand and hands the results back in a HarnessRun.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "diagnostics/shots.h"
#include "engine/core/args.h"
#include "engine/scene/scene_tree.h"

namespace {

struct HarnessRun {
  std::string out;
  bool quit_early = false;  // quit before the opening's wait had passed
  bool quit = false;
  int exit_code = 0;
};

// A harness attached to a root that has no world, player or HUD, stepped in 0.05 s frames.
HarnessRun run_harness(const std::string& flag, double wait_s) {
  // The arguments are process-wide, so they are set before the harness is added and cleared at the
  // end, or later tests would inherit the flag.
  eng::set_process_args(eng::Args(std::vector<std::string>{flag}));
  eng::SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("Main"));
  testing::internal::CaptureStdout();
  tree.current_scene()->add(std::make_unique<jz::Shots>());
  HarnessRun run;
  // Stops one second past the wait, so a harness that never quits fails the quit check instead of
  // hanging the test.
  while (tree.game_time() < wait_s + 1.0 && !tree.quit_requested()) {
    tree.step(0.05);
    // The 0.01 s margin absorbs rounding in the summed steps: for a 2.5 s wait, only a quit before
    // 2.49 s is early.
    if (tree.quit_requested() && tree.game_time() < wait_s - 0.01) run.quit_early = true;
  }
  run.out = testing::internal::GetCapturedStdout();
  run.quit = tree.quit_requested();
  run.exit_code = tree.exit_code();
  eng::set_process_args(eng::Args());
  return run;
}

TEST(Opening, AMissingPartIsNamedAfterTheWaitAndTheProgramEndsAsFailed) {
  struct Case {
    const char* flag;
    double wait_s;
    const char* line;
  };
  const Case cases[] = {
      {"--jump", 2.5, "JUMP no player\n"},
      {"--collide", 2.5, "COL no world or player\n"},
      {"--shoptest", 3.0, "SHOPTEST no player or HUD\n"},
      {"--shots", 3.0, "SHOTS no world, player or HUD\n"},
      {"--persist", 1.5, "PERSIST no HUD\n"},
      {"--perf", 2.0, "PERF no world or player\n"},
  };
  for (const Case& c : cases) {
    HarnessRun run = run_harness(c.flag, c.wait_s);
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.flag << "\n" << run.out;
    EXPECT_EQ(run.out.find("_DONE"), std::string::npos) << c.flag << "\n" << run.out;
    EXPECT_FALSE(run.quit_early) << c.flag;
    EXPECT_TRUE(run.quit) << c.flag;
    EXPECT_EQ(run.exit_code, 1) << c.flag;
  }
}

}  // namespace
