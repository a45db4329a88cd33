#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/run_game.h"

namespace {

// Each built check mode runs to its end line and ends the program cleanly.
struct ModeCase {
  const char* args;
  const char* end_line;
  bool in_log;  // the end line goes to clip_out.txt instead of standard output
  int shots;    // captures the mode takes
  void (*check)(const jztest::GameRun&) = nullptr;  // what else the run must show
  const char* window = jztest::TEST_WINDOW;
};

// The chop-shot mode fells a tree and collects its wood.
void collects_wood(const jztest::GameRun& run) {
  auto finals = run.with_prefix("CHOPSHOT final wood=");
  ASSERT_EQ(finals.size(), 1u) << run.out;
  EXPECT_GT(std::stoi(finals[0].substr(20)), 0) << finals[0];
}

class Modes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, RunToTheirEndLine) {
  const ModeCase& c = GetParam();
  std::string name = std::string(c.args).substr(2);
  name = name.substr(0, name.find(' '));
  auto dir = jztest::scratch_dir("mode_" + name);
  jztest::GameRun run = jztest::run_game(c.args, dir, 400, c.window);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  std::vector<std::string> log;
  std::ifstream in(dir / "clip_out.txt");
  for (std::string l; std::getline(in, l);) log.push_back(l);
  if (c.in_log) {
    EXPECT_NE(std::find(log.begin(), log.end(), c.end_line), log.end()) << run.out;
    EXPECT_FALSE(run.has_line(c.end_line));
  } else {
    std::vector<std::string> lines = run.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(run.has_line(c.end_line)) << run.out;
  }
  EXPECT_EQ(run.with_prefix("SHOT ").size(), static_cast<size_t>(c.shots)) << run.out;
  for (const std::string& l : run.with_prefix("SHOT_FAILED")) ADD_FAILURE() << l;
  if (c.check) c.check(run);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, Modes,
    ::testing::Values(ModeCase{"--press1", "PRESS1_DONE", false, 0}, ModeCase{"--dbl", "DBL_DONE", false, 0},
                      ModeCase{"--audit", "AUDIT_DONE", false, 2},
                      ModeCase{"--buttons", "BUTTONS_DONE", false, 0},
                      ModeCase{"--collide", "COLLIDE_DONE", false, 0, nullptr, jztest::SMALL_WINDOW},
                      ModeCase{"--chopshot", "CHOPSHOT_DONE", false, 3, &collects_wood},
                      ModeCase{"--shoptest", "SHOPTEST_DONE", true, 6}),
    [](const ::testing::TestParamInfo<ModeCase>& i) {
      std::string n = std::string(i.param.args).substr(2);
      return n.substr(0, n.find(' '));
    });

// The saved state survives a save run followed by a load run.
TEST(Modes, PersistRoundTrip) {
  auto dir = jztest::scratch_dir("persist");
  jztest::GameRun save = jztest::run_game("--persist persist=save", dir, 200);
  ASSERT_TRUE(save.has_line("PERSIST_DONE")) << save.out;
  jztest::GameRun load = jztest::run_game("--persist", dir, 200);
  ASSERT_TRUE(load.has_line("PERSIST_DONE")) << load.out;
  EXPECT_TRUE(save.has_line("PERSIST saved wood=7 stone=3 money=42")) << save.out;
  EXPECT_TRUE(load.has_line("PERSIST loaded wood=7 stone=3 money=42")) << load.out;
}

}  // namespace

namespace {

// The stress run wanders for 45 s of steps on the ground, never falling through it.
TEST(Modes, StressRunsWithoutSinking) {
  auto dir = jztest::scratch_dir("stress");
  jztest::GameRun run = jztest::run_game("--stress --nohud", dir, 600, jztest::SMALL_WINDOW);
  ASSERT_EQ(run.with_prefix("STRESS_DONE worst_mem=").size(), 1u) << run.out;
  EXPECT_EQ(run.exit_code, 0);
  auto lines = run.with_prefix("STRESS t=");
  ASSERT_GT(lines.size(), 10u);
  size_t on_floor = 0;
  for (const std::string& l : lines) on_floor += l.find(" floor=True") != std::string::npos;
  EXPECT_GT(on_floor, lines.size() * 3 / 4) << run.out;
  // It travels: walls turn it away, and the ground streams in around its way.
  auto travel = run.with_prefix("STRESS_TRAVEL dist=");
  ASSERT_EQ(travel.size(), 1u) << run.out;
  EXPECT_GT(std::stod(travel[0].substr(19)), 60.0) << travel[0];
  EXPECT_GE(std::stoi(travel[0].substr(travel[0].find("chunks_streamed=") + 16)), 10) << travel[0];
}

// The performance check prints its figures and replaces perf_out.txt.
TEST(Modes, PerfWritesItsFile) {
  auto dir = jztest::scratch_dir("perf");
  {
    std::ofstream old(dir / "perf_out.txt");
    old << "stale\n";
  }
  jztest::GameRun run = jztest::run_game("--perf", dir, 600, jztest::SMALL_WINDOW);
  ASSERT_TRUE(run.has_line("PERF_DONE")) << run.out;
  EXPECT_FALSE(run.with_prefix("PERF omni_count=").empty()) << run.out;
  std::ifstream in(dir / "perf_out.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("stale"), std::string::npos);
  EXPECT_FALSE(text.empty());
}

}  // namespace
