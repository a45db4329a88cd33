// Terrain costs: height-field queries per call, chunk build, biome mask, far and near field.
#include <benchmark/benchmark.h>

#include <cmath>

#include "terrain/world.h"

namespace {

jz::World& island() {
  static jz::World* w = [] {
    auto* world = new jz::World();
    world->_make_noises();
    return world;
  }();
  return *w;
}

// Points spread over the whole map (ocean, every biome), visited in a fixed order.
glm::dvec2 spread_point(int64_t i) {
  double a = double(i % 9973) * 0.6180339887, r = 930.0 * std::sqrt(double(i % 7919) / 7919.0);
  return {r * std::cos(a * 6.2831853), r * std::sin(a * 6.2831853)};
}

void BM_height_at(benchmark::State& state) {
  jz::World& w = island();
  int64_t i = 0;
  for (auto _ : state) {
    glm::dvec2 p = spread_point(i++);
    benchmark::DoNotOptimize(w.height_at(p.x, p.y));
  }
}
BENCHMARK(BM_height_at)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_biome_at(benchmark::State& state) {
  jz::World& w = island();
  int64_t i = 0;
  for (auto _ : state) {
    glm::dvec2 p = spread_point(i++);
    benchmark::DoNotOptimize(w.biome_at(p.x, p.y));
  }
}
BENCHMARK(BM_biome_at)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
