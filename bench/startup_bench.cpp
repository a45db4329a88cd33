// Time from process start to the first drawn frame of the game, headless, as the game
// itself reports it ("FIRST_FRAME ms="), over whole runs of the real binary.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Starts the game, reads its output until the first-frame line, stops it; -1 on failure.
double first_frame_ms() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("JAZIRA_WORKSPACE", "/tmp/jazira-bench", 1);
    setenv("XDG_DATA_HOME", "/tmp/jazira-bench/data", 1);
    execl(JAZIRA_BIN, JAZIRA_BIN, "--nohud", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  double ms = -1;
  char line[4096];
  while (fgets(line, sizeof line, in)) {
    std::string l(line);
    if (l.rfind("FIRST_FRAME ms=", 0) == 0) {
      ms = std::atof(l.c_str() + 15);
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fclose(in);
  return ms;
}

void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    double ms = first_frame_ms();
    if (ms < 0) {
      state.SkipWithError("the game printed no FIRST_FRAME line");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}
BENCHMARK(BM_FirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
