/*
 * Tests the folder and file names worked out from environment variables and the game's registered
 * names, then the clock and memory readings. Path tests change process-wide state, so ScopedEnv
 * restores each variable and GamePaths resets the names afterwards. The tests with real files work
 * in a temporary folder of their own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/paths.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Remembers the old value before changing it, since setenv may invalidate the pointer getenv
  // returned. A null value removes the variable, which is not the same as setting it empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that was unset before is removed again, not left as an empty text.
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object, as string literals do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Paths, ProjectRootHoldsTheSourceTree) {
  std::string root = eng::project_root();
  EXPECT_TRUE(fs::exists(root + "/CMakeLists.txt"));
  EXPECT_TRUE(fs::is_directory(root + "/engine"));
  EXPECT_EQ(eng::asset_path("ui/sky.hdr"), root + "/ui/sky.hdr");
}

// A game's names, set as the game sets them at start-up; put back to the defaults after.
struct GamePaths : testing::Test {
  void SetUp() override {
    eng::set_app_paths({.app_folder = "jazira",
                        .save_file = "save.cfg",
                        .workspace_env = "JAZIRA_WORKSPACE",
                        .workspace_default = "/workspace",
                        .shots_folder = "shots",
                        .clip_log = "clip_out.txt",
                        .perf_log = "perf_out.txt"});
  }
  void TearDown() override { eng::set_app_paths({}); }
};

TEST(Paths, TheDefaultsNameNoGame) {
  ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg");
  ScopedEnv ws("APP_WORKSPACE", "/tmp/ws");
  EXPECT_EQ(eng::save_file_path(), "/tmp/xdg/app/save.ini");
  EXPECT_EQ(eng::shots_dir(), "/tmp/ws/captures");
  EXPECT_EQ(eng::clip_log_path(), "/tmp/ws/log.txt");
  EXPECT_EQ(eng::perf_log_path(), "/tmp/ws/perf.txt");
  // This hides the value set by ws above. Destructors run in reverse order, so "/tmp/ws" comes
  // back first and the original value after it.
  ScopedEnv no_ws("APP_WORKSPACE", nullptr);
  EXPECT_EQ(eng::workspace_dir(), "/workspace");
}

TEST_F(GamePaths, UserDataFollowsXdgThenHome) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(eng::user_data_dir(), "/tmp/xdg/jazira");
    EXPECT_EQ(eng::save_file_path(), "/tmp/xdg/jazira/save.cfg");
  }
  ScopedEnv home("HOME", "/home/tester");
  // Unset, empty and relative values all fall back to the home folder, because the XDG rules
  // accept absolute paths only.
  for (const char* xdg_value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv xdg("XDG_DATA_HOME", xdg_value);
    EXPECT_EQ(eng::user_data_dir(), "/home/tester/.local/share/jazira");
  }
}

TEST_F(GamePaths, WorkspaceOutputsFollowTheEnvironment) {
  {
    ScopedEnv ws("JAZIRA_WORKSPACE", nullptr);
    EXPECT_EQ(eng::workspace_dir(), "/workspace");
    EXPECT_EQ(eng::shots_dir(), "/workspace/shots");
  }
  ScopedEnv ws("JAZIRA_WORKSPACE", "/tmp/ws");
  EXPECT_EQ(eng::shots_dir(), "/tmp/ws/shots");
  EXPECT_EQ(eng::clip_log_path(), "/tmp/ws/clip_out.txt");
  EXPECT_EQ(eng::perf_log_path(), "/tmp/ws/perf_out.txt");
}

TEST(Paths, EnsureDirAndAppendLine) {
  fs::path dir = fs::temp_directory_path() / ("paths_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  EXPECT_TRUE(eng::ensure_dir((dir / "a/b/c").string()));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  // A folder that already exists counts as success.
  EXPECT_TRUE(eng::ensure_dir((dir / "a/b/c").string()));

  // The folder out does not exist yet, so append_line has to create it.
  std::string log = (dir / "out/clip_out.txt").string();
  EXPECT_TRUE(eng::append_line(log, "first"));
  EXPECT_TRUE(eng::append_line(log, "second"));
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "first\nsecond\n");

  // A regular file in the middle of the path makes it impossible to create a folder below it.
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(eng::ensure_dir((dir / "file/sub").string()));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(eng::append_line((dir / "file/sub/x.txt").string(), "no"));
  testing::internal::GetCapturedStdout();
  fs::remove_all(dir);
}

TEST(Clock, MonotonicAndConsistent) {
  double a = eng::now_seconds();
  int64_t ma = eng::ticks_msec();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  double b = eng::now_seconds();
  int64_t mb = eng::ticks_msec();
  // Asks for slightly less than the 30 ms slept, which leaves room for rounding to whole
  // milliseconds.
  EXPECT_GE(b - a, 0.029);
  EXPECT_LT(b - a, 1.0);
  EXPECT_GE(mb - ma, 29);
  EXPECT_GE(eng::seconds_since_process_start(), eng::now_seconds() - 0.01);
  EXPECT_LT(eng::seconds_since_process_start(), 600.0);
}

TEST(Clock, ResidentMemoryGrowsWhenPagesAreTouched) {
  size_t before = eng::resident_memory_bytes();
  EXPECT_GT(before, 0u);
  // Filling with 1 writes to every page of the 64 MB, which makes them resident. Memory that is
  // only reserved would not count.
  std::vector<char> block(64 << 20, 1);
  size_t after = eng::resident_memory_bytes();
  // Asking for 48 of the 64 MB tolerates other memory being given back meanwhile.
  EXPECT_GT(after, before + (48 << 20));
  EXPECT_EQ(block[12345], 1);
}

}  // namespace
