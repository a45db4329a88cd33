// The mixer's cost per frame: twenty of the game's sounds playing (looped, so that twenty stay
// playing), mixing one 60 Hz frame's worth of stereo frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"

namespace {

void BM_MixTwentySoundsOneFrame(benchmark::State& state) {
  const char* names[] = {"amb_wind",   "amb_birds",  "amb_surf", "chop",     "fell",
                         "rock_break", "step_grass", "coins",    "call_cow", "call_sheep"};
  eng::Mixer m;
  for (int i = 0; i < 20; ++i) m.play(eng::sound_asset(names[i % 10]), 0.5f, (i % 5) * 0.4f - 0.8f, true);
  if (m.playing() < 20) {
    state.SkipWithError("sounds missing: run the asset generator");
    return;
  }
  constexpr int FRAMES = eng::MIX_RATE / 60;
  std::vector<float> out(2 * FRAMES);
  for (auto _ : state) {
    m.mix(out.data(), FRAMES);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = m.playing();
}
BENCHMARK(BM_MixTwentySoundsOneFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
