#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/run_game.h"

namespace {

std::vector<std::string> file_lines(const std::filesystem::path& p) {
  std::vector<std::string> v;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(PlayerModes, ShortSinkTestLogsEveryPhaseAndPasses) {
  auto dir = jztest::scratch_dir("cliptest");
  jztest::GameRun run = jztest::run_game("--cliptest --clip2 --nohud", dir, 300, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  std::vector<std::string> log = file_lines(dir / "clip_out.txt");
  std::vector<std::string> phases;
  for (const std::string& l : log)
    if (l.rfind("PHASE ", 0) == 0) phases.push_back(l.substr(6, l.find(' ', 6) - 6));
  EXPECT_EQ(phases, (std::vector<std::string>{"stand", "walk", "spawn", "stance", "slope"}));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), "CLIPTEST_DONE");
  EXPECT_EQ(log[log.size() - 2].rfind("CLIP_TEST ok=True worst_sink=", 0), 0u) << log[log.size() - 2];
  // The end line goes to the log only.
  EXPECT_FALSE(run.has_line("CLIPTEST_DONE"));
}

TEST(PlayerModes, JumpRisesFallsAndLands) {
  auto dir = jztest::scratch_dir("jump");
  jztest::GameRun run = jztest::run_game("--jump --nohud", dir, 180, jztest::SMALL_WINDOW);
  ASSERT_TRUE(run.has_line("JUMP_DONE")) << run.out;
  auto j = run.with_prefix("J ");
  ASSERT_EQ(j.size(), 6u) << run.out;
  // About 0.1 s after the jump it is still rising at 8.6 - 24 * t m/s, t its time in the air
  // (a late frame may have run more physics ticks than 0.1 s holds).
  EXPECT_NE(j[2].find("floor=False"), std::string::npos) << j[2];
  double vy = std::stod(j[2].substr(j[2].find("vy=") + 3));
  double air = std::stod(j[2].substr(j[2].find("air=") + 4));
  EXPECT_GE(air, 0.05) << j[2];
  EXPECT_LE(air, 0.25) << j[2];
  EXPECT_NEAR(vy, 8.6 - 24.0 * air, 0.05) << j[2];
  EXPECT_NE(j[4].find("floor=True"), std::string::npos) << j[4];  // landed again after 0.9 s
}

}  // namespace
