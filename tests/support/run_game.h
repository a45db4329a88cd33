#pragma once
// Runs the game binary headless with arguments and collects what it prints.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace jztest {

struct GameRun {
  std::string out;
  int exit_code = -1;
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  // Lines starting with prefix, in order.
  std::vector<std::string> with_prefix(const std::string& prefix) const {
    std::vector<std::string> v;
    for (const std::string& l : lines())
      if (l.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
  }
  bool has_line(const std::string& line) const {
    for (const std::string& l : lines())
      if (l == line) return true;
    return false;
  }
};

// A fresh folder under the build tree for one test's outputs and saved state.
inline std::filesystem::path scratch_dir(const std::string& name) {
  std::filesystem::path p = std::filesystem::path(JAZIRA_BUILD_DIR) / "test-scratch" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

// A time limit of a test scaled by JAZIRA_TEST_TIME_SCALE (a number, 1 when unset or not a
// positive number), for a slow or busy machine.
inline int scaled_seconds(int seconds) {
  const char* text = std::getenv("JAZIRA_TEST_TIME_SCALE");
  const double scale = text ? std::atof(text) : 1.0;
  return scale > 0.0 ? static_cast<int>(std::ceil(seconds * scale)) : seconds;
}

// The window of the game runs: a small phone held upright.
inline constexpr const char* TEST_WINDOW = "270x480";
// A quarter of its pixels, for runs whose checks read no pixel: llvmpipe draws their frames in
// about half the time, and what they walk, stream, take and log does not depend on the window.
inline constexpr const char* SMALL_WINDOW = "136x240";

// The shell command that runs the game with no display, its workspace and user data in dir,
// for at most seconds (scaled), in a window of the given size.
inline std::string game_command(const std::string& args, const std::filesystem::path& dir, int seconds,
                                const char* window) {
  return "env -u DISPLAY -u WAYLAND_DISPLAY JAZIRA_WORKSPACE='" + dir.string() + "' XDG_DATA_HOME='" +
         (dir / "data").string() + "' timeout -s TERM " + std::to_string(scaled_seconds(seconds)) + " '" +
         JAZIRA_BIN + "' --window=" + window + " " + args;
}

// Runs a shell command and collects what it prints and its exit code.
inline GameRun run_command(const std::string& cmd) {
  GameRun run;
  FILE* f = popen((cmd + " 2>&1").c_str(), "r");
  if (!f) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) run.out.append(buf, n);
  int status = pclose(f);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs the game with no display, its workspace and user data in dir, for at most seconds
// (scaled), in a window of the given size; a run the limit stopped has exit code 124.
inline GameRun run_game(const std::string& args, const std::filesystem::path& dir, int seconds,
                        const char* window = TEST_WINDOW) {
  return run_command(game_command(args, dir, seconds, window));
}

// The same for a mode that logs its end line to clip_out.txt and lets the game run on: the
// run is stopped once that line is there (exit code 124, as when the limit stops it).
inline GameRun run_game_until_logged(const std::string& args, const std::filesystem::path& dir, int seconds,
                                     const std::string& end_line, const char* window = TEST_WINDOW) {
  const std::string logged =
      "grep -qxF '" + end_line + "' '" + (dir / "clip_out.txt").string() + "' 2>/dev/null";
  return run_command("{ " + game_command(args, dir, seconds, window) + " & game=$!; " +
                     "while kill -0 $game 2>/dev/null; do " +  // every 0.2 s while it runs
                     "if " + logged + "; then kill -TERM $game; wait $game; exit 124; fi; sleep 0.2; " +
                     "done; wait $game; }");
}

}  // namespace jztest
