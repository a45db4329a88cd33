// Time from process start to the first drawn frame of the game, headless, as the game
// itself reports it ("FIRST_FRAME ms="), over whole runs of the real binary.
#include "game_run.h"

namespace {

void BM_FirstFrame(benchmark::State& state) { jzbench::measure(state, "--nohud", "FIRST_FRAME ms="); }
BENCHMARK(BM_FirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
