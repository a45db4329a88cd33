/*
 * Runs the game with different flags in separate scratch folders and judges it by its printed
 * lines and exit code. A game that really starts must print a fixed sequence of STAGE lines, which
 * expect_stages_in_order compares as a whole, while a run left on the lobby must print none. The
 * damaged save case plants its file before the launch, because the game has to meet it while
 * starting.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/run_game.h"

namespace {

using jztest::run_game;
using jztest::scratch_dir;

// These are the stage lines shared by the started games; expect_stages_in_order appends a sixth,
// whose mode word depends on the flags.
const std::vector<std::string> STAGES = {"STAGE hud_before", "STAGE hud_add", "STAGE hud_after",
                                         "STAGE skin_before", "STAGE skin_after"};

// Comparing whole vectors makes a missing, repeated or swapped stage fail alike. mode_word is
// "True" when a harness flag was given and "False" for an ordinary game.
void expect_stages_in_order(const jztest::GameRun& run, const std::string& mode_word) {
  std::vector<std::string> stages = run.with_prefix("STAGE ");
  std::vector<std::string> want = STAGES;
  want.push_back("STAGE shots_check mode=" + mode_word);
  EXPECT_EQ(stages, want) << run.out;
}

TEST(Startup, WithoutFlagsTheProgramWaitsOnTheLobby) {
  auto dir = scratch_dir("startup_plain");
  jztest::GameRun run = run_game("", dir, 15);
  EXPECT_TRUE(run.with_prefix("STAGE ").empty()) << run.out;
  EXPECT_TRUE(run.has_line("LOBBY trees card n=19 variants=3")) << run.out;
  EXPECT_EQ(run.exit_code, 124) << "the lobby should still be waiting when stopped\n" << run.out;
  EXPECT_FALSE(run.with_prefix("FIRST_FRAME ms=").empty()) << run.out;
}

// The press capture taps the lobby's start button; the game then runs without a harness.
TEST(Startup, AfterStartTheGameRunsWithoutAHarness) {
  auto dir = scratch_dir("startup_started");
  jztest::GameRun run = run_game("--lobbypress", dir, 60, jztest::SMALL_WINDOW);
  expect_stages_in_order(run, "False");
  EXPECT_EQ(run.with_prefix("SKY_GRADIENT 512x256").size(), 1u);
  EXPECT_TRUE(run.with_prefix("MODE").empty());
  EXPECT_TRUE(run.has_line("LOBBYPRESS scene_after=Main")) << run.out;
  EXPECT_EQ(run.exit_code, 0) << run.out;
}

TEST(Startup, NohudHidesTheHudInAnOrdinaryGame) {
  auto dir = scratch_dir("startup_nohud");
  jztest::GameRun run = run_game("--nohud --lobbypress", dir, 60, jztest::SMALL_WINDOW);
  expect_stages_in_order(run, "False");
  EXPECT_TRUE(run.has_line("NOHUD hud hidden")) << run.out;
}

TEST(Startup, AFlagGivenTwiceAttachesOneHarness) {
  auto dir = scratch_dir("startup_twice");
  jztest::GameRun run = run_game("--horizon --horizon --nohud", dir, 120);
  expect_stages_in_order(run, "True");
  // The HUD is hidden before the harness is attached.
  auto lines = run.lines();
  auto nohud = std::find(lines.begin(), lines.end(), "NOHUD hud hidden");
  auto check = std::find(lines.begin(), lines.end(), "STAGE shots_check mode=True");
  // A missing NOHUD line leaves nohud at lines.end(), which is less than no position, so that
  // fails here too. The check line is already required by expect_stages_in_order.
  EXPECT_LT(nohud, check);
  EXPECT_EQ(run.with_prefix("MODE "), (std::vector<std::string>{"MODE run_horizon harnesses=1"})) << run.out;
}

}  // namespace

namespace {

TEST(Startup, ADamagedSaveFileStillStartsTheGame) {
  auto dir = jztest::scratch_dir("startup_damaged_save");
  std::filesystem::create_directories(dir / "data" / "jazira");
  {
    // The inner scope closes the stream, so the whole text is on disk before the game is launched.
    std::ofstream f(dir / "data" / "jazira" / "save.cfg");
    f << "[player]\nskin=3\nthis line is not a key\n\x01\x02 garbage";
  }
  jztest::GameRun run = jztest::run_game("--nohud --lobbypress", dir, 60, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << "the game should start and keep running\n" << run.out;
  EXPECT_TRUE(run.has_line("LOBBYPRESS scene_after=Main")) << run.out;
  EXPECT_TRUE(run.has_line("START_XZ (0.00, 0.00)")) << run.out;
  EXPECT_FALSE(run.with_prefix("CONFIG damaged").empty()) << run.out;
  // Six is the five entries of STAGES plus the shots_check line.
  EXPECT_EQ(run.with_prefix("STAGE ").size(), 6u) << run.out;
}

}  // namespace
