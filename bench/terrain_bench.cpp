// Terrain costs: height-field queries per call, chunk build, biome mask, far and near field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "headless_scene.h"
#include "terrain/ground_noise.h"
#include "world/world.h"

namespace {

jz::World& island() {
  static jz::World* w = [] {
    auto* world = new jz::World();
    world->terrain.field.make_noises();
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

// ---- world operations, in a scene with a GL context so meshes upload as in the game ----

namespace {

struct BenchScene : jzbench::HeadlessScene {
  jz::World* world = nullptr;

  BenchScene() : HeadlessScene(64, 64) {
    root->add(std::make_unique<eng::DirectionalLight>());
    auto w = std::make_unique<jz::World>();
    w->set_name("World");
    world = root->add(std::move(w));
  }
  static BenchScene& get() {
    static BenchScene s;
    return s;
  }
};

// One chunk: grid, normals, colours, surface, skirt, meshes with upload, collision, content.
void BM_build_chunk(benchmark::State& state) {
  BenchScene& s = BenchScene::get();
  jz::World& w = *s.world;
  int i = 0;
  for (auto _ : state) {
    int cx = i % 15 - 7, cz = (i / 15) % 15 - 7;
    ++i;
    w.ensure_chunk_at(jz::CHUNK * cx, jz::CHUNK * cz);
    s.upload(w.terrain.streamer.chunks().at({cx, cz}).node);
    state.PauseTiming();
    w.terrain.streamer.free_chunk({cx, cz});
    s.tree->step(0.0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_build_chunk)->Unit(benchmark::kMillisecond)->Iterations(225)->Repetitions(3);

void BM_biome_mask(benchmark::State& state) {
  jz::World& w = island();
  for (auto _ : state) benchmark::DoNotOptimize(jz::TerrainMaterials::biome_mask_image(w.terrain.field));
}
BENCHMARK(BM_biome_mask)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// The ground's large-scale variation baked over the island, on the cores the process may use.
void BM_macro_map(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(jz::macro_map_image());
}
BENCHMARK(BM_macro_map)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->UseRealTime();

void BM_far_field_rebuild(benchmark::State& state) {
  BenchScene& s = BenchScene::get();
  int i = 0;
  for (auto _ : state) {
    s.world->terrain.far_field.rebuild_farfield(128.0 * (i % 9 - 4), 128.0 * (i / 9 % 9 - 4));
    ++i;
    s.upload(s.world->terrain.far_field.far());
  }
}
BENCHMARK(BM_far_field_rebuild)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// A rebuild over forest, where the grass is built too.
void BM_near_field_rebuild(benchmark::State& state) {
  BenchScene& s = BenchScene::get();
  jz::World& w = *s.world;
  int i = 0;
  for (auto _ : state) {
    w.terrain.near_field.invalidate();
    w.terrain.update_near_field(300.0 + 14.0 * (i % 5), 4.0 + 14.0 * (i / 5 % 5));
    ++i;
    s.upload(w.terrain.near_field.nf_node());
  }
}
BENCHMARK(BM_near_field_rebuild)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// The calling thread's CPU time, which preemption on a busy machine does not inflate.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1000.0 * double(t.tv_sec) + double(t.tv_nsec) / 1e6;
}

// Walking 0.1 m a frame of 16 ms (a sprint) over forest, on from where the last repetition
// stopped: the near field's main-thread share of each frame (thread CPU time), its rebuilds
// planned on a worker; the worst frame is the counter that matters.
void BM_near_field_walk_frame(benchmark::State& state) {
  BenchScene& s = BenchScene::get();
  jz::World& w = *s.world;
  static double x = 300.0;
  w.terrain.follow_near_field(x, 4.0);
  double worst_ms = 0.0;
  int installs = 0;
  auto next_frame = std::chrono::steady_clock::now();
  for (auto _ : state) {
    next_frame += std::chrono::milliseconds(16);
    std::this_thread::sleep_until(next_frame);
    x += 0.1;
    const glm::dvec2 before = w.terrain.near_field.center();
    const double t0 = thread_cpu_ms();
    w.terrain.follow_near_field(x, 4.0);
    worst_ms = std::max(worst_ms, thread_cpu_ms() - t0);
    installs += w.terrain.near_field.center() != before;
  }
  state.counters["worst_frame_ms"] = worst_ms;
  state.counters["rebuilds"] = installs;
}
BENCHMARK(BM_near_field_walk_frame)->Unit(benchmark::kMicrosecond)->Iterations(700)->Repetitions(3);

// A frame of a player standing still on built ground: no streaming work.
void BM_standing_still_frame(benchmark::State& state) {
  BenchScene& s = BenchScene::get();
  jz::World& w = *s.world;
  for (int f = 0; f < 25; ++f) w.step_around({300, 4}, 1.0 / 60.0);
  for (auto _ : state) w.step_around({300, 4}, 1.0 / 60.0);
}
BENCHMARK(BM_standing_still_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
