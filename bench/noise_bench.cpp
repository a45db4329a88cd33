// Cost of one fractal noise sample, reported per octave: run with octaves 1 and 4.
#include <benchmark/benchmark.h>

#include "engine/core/noise.h"

namespace {

void BM_FractalNoise2D(benchmark::State& state) {
  eng::FractalNoise n;
  n.seed = 20261215;
  n.octaves = static_cast<int>(state.range(0));
  n.period = 220;
  n.prepare();
  // Walk a chunk-sized grid so the inputs look like terrain sampling.
  double sum = 0;
  int i = 0;
  for (auto _ : state) {
    double x = (i & 63) * 1.37 - 400.0, z = ((i >> 6) & 63) * 1.37 + 250.0;
    sum += n.get_noise_2d(x, z);
    ++i;
  }
  benchmark::DoNotOptimize(sum);
  // Seconds per octave-sample, printed with an SI prefix (15n = 15 ns).
  state.counters["per_octave"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n.octaves,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FractalNoise2D)->Arg(1)->Arg(4);

}  // namespace
