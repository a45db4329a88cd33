// The plate modes mark the process: a harness attached again in the same process returns at once.
#include <gtest/gtest.h>

#include "diagnostics/modes_models.h"
#include "diagnostics/shots.h"
#include "engine/core/args.h"
#include "engine/scene/scene_tree.h"

namespace {

struct HarnessRun {
  std::string out;
  bool quit = false;
  double game_time = 0.0;
};

// Runs one harness in a fresh tree with the flag as the process's only argument. Stepping ends at
// a quit request or after 30 s of game time, so a harness that never quits still lets the test
// finish.
HarnessRun run_harness(const std::string& flag) {
  eng::set_process_args(eng::Args(std::vector<std::string>{flag}));
  eng::SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("Main"));
  testing::internal::CaptureStdout();
  tree.current_scene()->add(std::make_unique<jz::Shots>());
  while (tree.game_time() < 30.0 && !tree.quit_requested()) tree.step(0.05);
  HarnessRun run{testing::internal::GetCapturedStdout(), tree.quit_requested(), tree.game_time()};
  // Clears the flag again so that it does not carry over to whatever runs next in this process.
  eng::set_process_args(eng::Args());
  return run;
}

TEST(PlateMark, ASecondPlateCallReturnsAtOnce) {
  struct Case {
    const char* flag;
    const char* done;
    const char* again;
  };
  for (const Case& c : {Case{"--plates", "PLATES_DONE ", "PLATES already_run\n"},
                        Case{"--houses", "HOUSES_DONE", "HOUSES already_run\n"},
                        Case{"--birds", "BIRDS_DONE", "BIRDS already_run\n"}}) {
    HarnessRun first = run_harness(c.flag);
    EXPECT_NE(first.out.find(c.done), std::string::npos) << first.out;
    EXPECT_TRUE(first.quit) << c.flag;
    // The tree is new but the process is the same, so what stops this run must outlive the first
    // tree.
    HarnessRun second = run_harness(c.flag);
    EXPECT_NE(second.out.find(c.again), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find(c.done), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("SHOT"), std::string::npos) << second.out;
    EXPECT_FALSE(second.quit) << c.flag;  // the game goes on
  }
  // Marking succeeds once per name and then returns false. The loop above has already marked this
  // one, so the check has to follow it.
  EXPECT_FALSE(jz::mark_process("plates"));
  EXPECT_TRUE(jz::mark_process("a_mode_never_run"));
}

}  // namespace
