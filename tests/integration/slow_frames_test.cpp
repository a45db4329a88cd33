// On a slow machine a scripted wait still ends on its exact tick: --jump prints the same
// figures at about 6 frames per second as at full speed.
#include <gtest/gtest.h>

#include "tests/support/run_game.h"

namespace {

double field(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + "=");
  return at == std::string::npos ? -1e9 : std::stod(line.substr(at + key.size() + 2));
}

TEST(SlowFrames, JumpReadsTheSameVerticalSpeedsAtSixFramesPerSecond) {
  auto dir = jztest::scratch_dir("slow_jump");
  jztest::GameRun run = jztest::run_game("--jump --nohud --frame-ms=160", dir, 240);
  ASSERT_TRUE(run.has_line("JUMP_DONE")) << run.out;
  auto j = run.with_prefix("J ");
  ASSERT_EQ(j.size(), 6u) << run.out;
  // Six ticks after the jump is queued: the take-off tick (8.6 m/s) and five ticks of gravity.
  EXPECT_NEAR(field(j[2], "vy"), 8.6 - 24.0 * 5.0 / 60.0, 0.05) << j[2];
  EXPECT_NEAR(field(j[2], "air"), 0.1 - 1.0 / 60.0, 1e-3) << j[2];
  // Eighteen ticks: seventeen of gravity.
  EXPECT_NEAR(field(j[3], "vy"), 8.6 - 24.0 * 17.0 / 60.0, 0.05) << j[3];
  EXPECT_NE(j[4].find("floor=True"), std::string::npos) << j[4];
}

}  // namespace

namespace {

// The game runs' time limits stretch by JAZIRA_TEST_TIME_SCALE; a value that is not a positive
// number leaves them as they are.
TEST(SlowFrames, TimeLimitsScaleByTheEnvironmentFactor) {
  const char* before = std::getenv("JAZIRA_TEST_TIME_SCALE");
  const std::string kept = before ? before : "";
  struct Case {
    const char* scale;
    int seconds, want;
  };
  for (const Case& c : {Case{"2.5", 10, 25}, Case{"1", 60, 60}, Case{"0.5", 15, 8}, Case{"abc", 15, 15},
                        Case{"-3", 15, 15}, Case{nullptr, 15, 15}}) {
    if (c.scale)
      setenv("JAZIRA_TEST_TIME_SCALE", c.scale, 1);
    else
      unsetenv("JAZIRA_TEST_TIME_SCALE");
    EXPECT_EQ(jztest::scaled_seconds(c.seconds), c.want) << (c.scale ? c.scale : "unset");
  }
  if (before)
    setenv("JAZIRA_TEST_TIME_SCALE", kept.c_str(), 1);
  else
    unsetenv("JAZIRA_TEST_TIME_SCALE");
}

}  // namespace
