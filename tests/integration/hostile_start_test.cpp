// The game binary against unkind starts: a FIFO or a litter of temporaries where the save
// lives, window sizes that do not fit, and signals that must end it cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using jztest::run_game;
using jztest::scratch_dir;

fs::path save_folder(const fs::path& dir) {
  fs::create_directories(dir / "data" / "jazira");
  return dir / "data" / "jazira";
}

// Runs the game and sends it `signal` after `seconds`; the status is the game's own.
jztest::GameRun run_until_signal(const std::string& args, const fs::path& dir, const char* signal,
                                 int seconds) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY JAZIRA_WORKSPACE='" + dir.string() +
                    "' XDG_DATA_HOME='" + (dir / "data").string() + "' timeout --preserve-status -k 20 -s " +
                    signal + " " + std::to_string(seconds) + " '" + JAZIRA_BIN + "' --window=270x480 " +
                    args + " 2>&1";
  jztest::GameRun run;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return run;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) run.out.append(buf, n);
  int status = pclose(f);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(HostileStart, TermAndIntEndTheGameCleanlyWithStatusZero) {
  struct Case {
    const char* signal;
    const char* args;
    const char* line;
  };
  // The capture mode is a ten-minute soak, so the signal always lands while it runs (a short
  // mode may end on its own first on a fast machine).
  for (const Case& c :
       {Case{"TERM", "--nohud", "QUIT signal=15"}, Case{"INT", "--soak dur=600 --nohud", "QUIT signal=2"}}) {
    SCOPED_TRACE(c.signal);
    auto dir = scratch_dir(std::string("hostile_signal_") + c.signal);
    jztest::GameRun run = run_until_signal(c.args, dir, c.signal, 6);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.with_prefix("QUIT signal=").size(), 1u) << run.out;
    EXPECT_EQ(run.with_prefix(c.line).size(), 1u) << run.out;
  }
}

TEST(HostileStart, AFifoAsTheSaveFileStartsWithDefaults) {
  auto dir = scratch_dir("hostile_fifo_save");
  const fs::path save = save_folder(dir) / "save.cfg";
  ASSERT_EQ(mkfifo(save.c_str(), 0644), 0);
  // The press capture starts the game from the lobby and ends the program once it runs.
  jztest::GameRun run = run_game("--lobbypress --nohud", dir, 60);
  EXPECT_EQ(run.exit_code, 0) << "the game should start\n" << run.out;
  EXPECT_EQ(run.with_prefix("STAGE ").size(), 6u) << run.out;
  EXPECT_FALSE(run.with_prefix("CONFIG refused " + save.string() + " not a regular file").empty()) << run.out;
  EXPECT_EQ(fs::status(save).type(), fs::file_type::fifo);
}

TEST(HostileStart, StaleTemporariesAreClearedAndBadWindowSizesRefused) {
  auto dir = scratch_dir("hostile_litter");
  const fs::path folder = save_folder(dir);
  std::ofstream(folder / "save.cfg") << "[player]\nwood=3\n";
  std::ofstream(folder / "save.cfg.tmp2147483646") << "[player]\nwo";
  jztest::GameRun run = run_game("--lobbypress --nohud --window=4294967396x4294967496", dir, 60);
  EXPECT_TRUE(run.has_line("CONFIG removed_stale " + (folder / "save.cfg.tmp2147483646").string()))
      << run.out;
  EXPECT_FALSE(fs::exists(folder / "save.cfg.tmp2147483646"));
  EXPECT_FALSE(run.with_prefix("WINDOW bad_size --window=4294967396x4294967496").empty()) << run.out;
  EXPECT_EQ(run.with_prefix("STAGE ").size(), 6u) << run.out;
}

}  // namespace

namespace {

// A project root beside the real one whose ui/sky.hdr is cut short; the game binary is
// hard-linked into it, so it takes that root for its assets.
fs::path root_with_cut_sky(const fs::path& dir, size_t keep) {
  const fs::path src = JAZIRA_SOURCE_DIR, root = dir / "root";
  fs::create_directories(root / "ui");
  for (const auto& e : fs::directory_iterator(src)) {
    const std::string name = e.path().filename().string();
    if (name != "ui" && !name.starts_with("build") && !name.starts_with("."))
      fs::create_symlink(e.path(), root / name);
  }
  for (const auto& e : fs::directory_iterator(src / "ui"))
    if (e.path().filename() != "sky.hdr") fs::create_symlink(e.path(), root / "ui" / e.path().filename());
  std::ifstream in(src / "ui" / "sky.hdr", std::ios::binary);
  std::string bytes(keep, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(keep));
  std::ofstream(root / "ui" / "sky.hdr", std::ios::binary) << bytes;
  fs::create_hard_link(JAZIRA_BIN, root / "jazira");
  return root / "jazira";
}

TEST(HostileStart, ACutSkyPanoramaKeepsTheGradientSky) {
  auto dir = scratch_dir("hostile_cut_sky");
  const fs::path bin = root_with_cut_sky(dir, 160000);
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY JAZIRA_WORKSPACE='" + dir.string() +
                          "' XDG_DATA_HOME='" + (dir / "data").string() + "' timeout -s KILL " +
                          std::to_string(jztest::scaled_seconds(120)) + " '" + bin.string() +
                          "' --window=270x480 --horizon --nohud 2>&1";
  jztest::GameRun run;
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_TRUE(f);
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) run.out.append(buf, n);
  const int status = pclose(f);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.with_prefix("SKY_NOLOAD").size(), 4u) << run.out;  // one per sky mode
  EXPECT_TRUE(run.with_prefix("SKY_MODE ").empty()) << run.out;
  EXPECT_TRUE(run.has_line("HORIZON_DONE")) << run.out;
}

}  // namespace
