// Progress survives: a run that gathers, sells and buys through the shop and quits, and a
// run killed with SIGKILL a moment after its last change, both come back as they left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/run_game.h"

namespace {

// The text after "PROGRESS <what> " up to " writes=" or " hand=", the state a run reports.
std::string state_of(const jztest::GameRun& run, const std::string& what) {
  const std::vector<std::string> lines = run.with_prefix("PROGRESS " + what + " ");
  if (lines.empty()) return "";
  std::string s = lines.back().substr(what.size() + 10);
  for (const char* tail : {" writes=", " hand="})
    if (size_t at = s.find(tail); at != std::string::npos) s = s.substr(0, at);
  return s;
}

TEST(Progress, GatherSellBuyThenQuitComesBackTheSame) {
  auto dir = jztest::scratch_dir("progress_quit");
  jztest::GameRun play = jztest::run_game("--persist persist=play", dir, 200);
  ASSERT_EQ(play.exit_code, 0) << play.out;
  // 12 wood picked up, five sold at 5 each, the wooden sword bought for 25, a sword crafted
  // from 5 wood and held.
  EXPECT_EQ(state_of(play, "played"), "wood=2 stone=2 money=0 weapons=sword,sword_w weapon=sword")
      << play.out;
  // The swing at the marked tree lands.
  EXPECT_TRUE(play.has_line("PROGRESS marked=wood hp=3")) << play.out;
  EXPECT_TRUE(play.has_line("PROGRESS struck hp=1.5 bar=True")) << play.out;
  // The round map opens full screen on a tap.
  EXPECT_TRUE(play.has_line("PROGRESS map open=True drawn=True")) << play.out;
  jztest::GameRun load = jztest::run_game("--persist persist=report", dir, 200);
  ASSERT_EQ(load.exit_code, 0) << load.out;
  EXPECT_EQ(state_of(load, "loaded"), state_of(play, "played")) << load.out;
  EXPECT_TRUE(load.has_line("PROGRESS loaded " + state_of(play, "played") + " hand=sword")) << load.out;
}

TEST(Progress, ARunKilledASecondAfterItsLastChangeKeepsIt) {
  auto dir = jztest::scratch_dir("progress_kill");
  const std::string out = (dir / "hold.txt").string();
  const std::string cmd =
      "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY JAZIRA_WORKSPACE='" + dir.string() +
      "' XDG_DATA_HOME='" + (dir / "data").string() + "' '" + JAZIRA_BIN +
      "' --window=270x480 --persist persist=hold > '" + out +
      "' 2>&1 & pid=$!; for i in $(seq 1 1200); do grep -q 'PROGRESS changed' '" + out +
      "' && break; sleep 0.1; done; sleep 1.2; kill -9 $pid; wait $pid; echo rc=$? >> '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(out);
  jztest::GameRun hold;
  hold.out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  ASSERT_TRUE(hold.has_line("rc=137")) << "the run was not killed by SIGKILL\n" << hold.out;
  const std::string changed = state_of(hold, "changed");
  EXPECT_EQ(changed, "wood=5 stone=0 money=40 weapons= weapon=") << hold.out;
  jztest::GameRun load = jztest::run_game("--persist persist=report", dir, 200);
  EXPECT_EQ(state_of(load, "loaded"), changed) << load.out;
}

}  // namespace
