// The lobby's two waits, headless, over whole runs of the real binary: process start to the
// lobby's first drawn frame ("FIRST_FRAME ms="), and the start tap to the game scene's first
// drawn frame ("LOBBYPRESS game_frame ms=", from --lobbypress).
#include "game_run.h"

namespace {

void BM_LobbyFirstFrame(benchmark::State& state) {
  jzbench::measure(state, "--lobbypress", "FIRST_FRAME ms=");
}
void BM_StartToGameFrame(benchmark::State& state) {
  jzbench::measure(state, "--lobbypress", "LOBBYPRESS game_frame ms=");
}

BENCHMARK(BM_LobbyFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartToGameFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
