// The lobby's two waits, headless, over whole runs of the real binary: process start to the
// lobby's first drawn frame ("FIRST_FRAME ms="), and the start tap to the game scene's first
// drawn frame ("LOBBYPRESS game_frame ms=", from --lobbypress).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs the game with --lobbypress until the line starting with prefix; its number, or -1.
double run_until(const std::string& prefix) {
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
    execl(JAZIRA_BIN, JAZIRA_BIN, "--lobbypress", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  double ms = -1;
  char line[4096];
  while (fgets(line, sizeof line, in)) {
    std::string l(line);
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

void measure(benchmark::State& state, const std::string& prefix) {
  for (auto _ : state) {
    double ms = run_until(prefix);
    if (ms < 0) {
      state.SkipWithError(("no " + prefix + " line").c_str());
      break;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

void BM_LobbyFirstFrame(benchmark::State& state) { measure(state, "FIRST_FRAME ms="); }
void BM_StartToGameFrame(benchmark::State& state) { measure(state, "LOBBYPRESS game_frame ms="); }

BENCHMARK(BM_LobbyFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartToGameFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
