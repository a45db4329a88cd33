#pragma once
// Runs the real game binary headless and reads the number behind the first line that starts
// with a prefix, as the start-up and lobby benchmarks time the game by its own lines.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace jzbench {

// Starts the game with one argument, reads its output until the line starting with prefix
// and stops it; the number after the prefix, or -1 when the game ended without the line.
inline double run_until(const char* arg, const std::string& prefix) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("JAZIRA_WORKSPACE", "/tmp/jazira-bench", 1);
    setenv("XDG_DATA_HOME", "/tmp/jazira-bench/data", 1);
    execl(JAZIRA_BIN, JAZIRA_BIN, arg, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  double ms = -1;
  char line[4096];
  while (fgets(line, sizeof line, in)) {
    const std::string l(line);
    if (l.rfind(prefix, 0) == 0) {
      ms = std::atof(l.c_str() + prefix.size());
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fclose(in);
  return ms;
}

// One benchmark iteration per run of the game, timed by the milliseconds the game printed.
inline void measure(benchmark::State& state, const char* arg, const std::string& prefix) {
  for (auto _ : state) {
    const double ms = run_until(arg, prefix);
    if (ms < 0) {
      state.SkipWithError(("the game printed no " + prefix + " line").c_str());
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

}  // namespace jzbench
