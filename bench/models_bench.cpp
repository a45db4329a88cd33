// Model library costs: building each kind, and a play frame with the sky flocks against one without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "headless_scene.h"
#include "models/beasts.h"
#include "models/birds.h"
#include "models/houses.h"
#include "models/species.h"
#include "shell/environment.h"
#include "world/flocks.h"
#include "world/world.h"

namespace {

constexpr int FRAME_W = 540, FRAME_H = 960;

template <class Build>
void build_each(benchmark::State& state, Build build) {
  for (auto _ : state) benchmark::DoNotOptimize(build());
}

void BM_build_beast(benchmark::State& state, const char* kind) {
  build_each(state, [&] { return jz::Beasts::build(kind); });
}
void BM_build_bird(benchmark::State& state, const char* kind) {
  build_each(state, [&] { return jz::Birds::build(kind); });
}
void BM_build_house(benchmark::State& state, const char* kind) {
  build_each(state, [&] { return jz::Houses::build(kind); });
}
void BM_build_species(benchmark::State& state, const char* kind) {
  build_each(state, [&] { return jz::Species::build(kind); });
}
BENCHMARK_CAPTURE(BM_build_beast, boar, "boar")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_beast, wolf, "wolf")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_beast, fox, "fox")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_bird, rooster, "rooster")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_bird, gull, "gull")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_bird, buzzard, "buzzard")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_house, desert, "desert")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_house, coast, "coast")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_house, forest, "forest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_house, mountain, "mountain")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_species, zaytoun, "zaytoun")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_species, argan, "argan")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_build_species, nakhl, "nakhl")->Unit(benchmark::kMicrosecond);

// A play frame at the forest start with its chunks built, after 20 s of flocks spawning, seen
// from behind the player toward the nearest flock.
struct FrameBench : jzbench::HeadlessScene {
  jz::World* world = nullptr;
  jz::Flocks* flocks = nullptr;
  eng::Object3D* player = nullptr;
  eng::Camera* cam = nullptr;

  FrameBench() : HeadlessScene(FRAME_W, FRAME_H) {
    jz::build_environment(root);
    world = root->add(std::make_unique<jz::World>());
    player = root->add(std::make_unique<eng::Object3D>("Player"));
    glm::vec3 at(120.0f, float(world->ground_at(120, 60)) + 1.0f, 60.0f);
    player->set_global_position(at);
    world->focus.body = player->handle<eng::Object3D>();
    cam = root->add(std::make_unique<eng::Camera>("BenchCam"));
    cam->make_current();
    flocks = root->add(std::make_unique<jz::Flocks>(world));
    for (int i = 0; i < 400; ++i) tree->step(0.05);  // streamed ground, flocks spawned
  }
  // From behind the player toward the nearest flock, so that its birds are in the frame.
  void look_at_flock() {
    glm::vec3 at = player->global_position(), target = at + glm::vec3(0, 25, -60);
    float best = 1e9f;
    flocks->walk([&](eng::Node* n) {
      if (auto* bird = dynamic_cast<jz::BirdModel*>(n)) {
        glm::vec3 p = bird->global_position();
        if (glm::length(p - at) < best) best = glm::length(p - at), target = p;
      }
    });
    glm::vec3 back = glm::normalize(glm::vec3(at.x - target.x, 0, at.z - target.z));
    cam->transform = eng::Transform3D::looking_at(at + back * 6.0f + glm::vec3(0, 2, 0), target);
  }
  static FrameBench& get() {
    static FrameBench b;
    return b;
  }
};

// The same frame rendered without and with the flocks in turn, so that both see the same world
// and the same load of the machine; the counters are the medians of each and their ratio.
void BM_play_frame(benchmark::State& state) {
  FrameBench& b = FrameBench::get();
  if (!b.ok) return state.SkipWithError("no GL context");
  b.look_at_flock();
  auto render_ms = [&](bool with, int& draws) {
    b.flocks->visible = with;
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(b.renderer.render_image(*b.tree, FRAME_W, FRAME_H));
    draws = b.renderer.stats().draw_calls;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> without, with;
  int draws_without = 0, draws_with = 0;
  for (auto _ : state) {
    without.push_back(render_ms(false, draws_without));
    with.push_back(render_ms(true, draws_with));
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  double m0 = median(without), m1 = median(with);
  state.counters["ms_without"] = m0;
  state.counters["ms_with"] = m1;
  state.counters["ratio"] = m1 / m0;
  state.counters["draws_without"] = draws_without;
  state.counters["draws_with"] = draws_with;
  state.counters["birds"] = b.flocks->bird_count();
}
BENCHMARK(BM_play_frame)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);

// The flocks' own work in a frame: moving, posing and the spawn and free checks.
void BM_flocks_step(benchmark::State& state) {
  FrameBench& b = FrameBench::get();
  static std::unique_ptr<jz::Flocks> own = std::make_unique<jz::Flocks>(b.world);
  for (int i = 0; own->flock_count() < jz::Flocks::MAX_FLOCKS && i < 2000; ++i) own->step(0.05);
  for (auto _ : state) own->step(1.0 / 60.0);
  state.counters["birds"] = own->bird_count();
}
BENCHMARK(BM_flocks_step)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
