// Model library costs: building each kind, and a play frame with the sky flocks against one without.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/window.h"
#include "engine/render/nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"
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

// A play frame at the forest start with its chunks built, looking up at the nearest flock: the
// tree's step and the render, with (1) or without (0) the sky flocks, after 20 s of spawning.
struct FrameBench {
  eng::Window window;
  eng::Renderer renderer;
  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
  eng::Node* root = nullptr;
  jz::World* world = nullptr;
  jz::Flocks* flocks = nullptr;
  eng::Object3D* player = nullptr;
  eng::Camera* cam = nullptr;
  bool gl = false;

  FrameBench() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    eng::WindowConfig cfg;
    cfg.width = FRAME_W;
    cfg.height = FRAME_H;
    gl = window.open(cfg) && renderer.init();
    tree->change_scene(std::make_unique<eng::Node>("Main"));
    root = tree->current_scene();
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

void BM_play_frame(benchmark::State& state) {
  FrameBench& b = FrameBench::get();
  if (!b.gl) return state.SkipWithError("no GL context");
  bool with = state.range(0) != 0;
  // Without: the flocks leave the tree (kept aside); with: they are back in it.
  static std::unique_ptr<eng::Node> aside;
  if (!with && !aside) aside = b.root->remove_child(b.flocks);
  if (with && aside) b.root->add_child(std::move(aside));
  b.look_at_flock();
  for (auto _ : state) {
    b.tree->step(1.0 / 60.0);
    benchmark::DoNotOptimize(b.renderer.render_image(*b.tree, FRAME_W, FRAME_H));
  }
  state.counters["birds"] = with ? b.flocks->bird_count() : 0;
  state.counters["draw_calls"] = b.renderer.stats().draw_calls;
}
// The flocks' own work in a frame: moving, posing and the spawn and free checks.
void BM_flocks_step(benchmark::State& state) {
  FrameBench& b = FrameBench::get();
  static std::unique_ptr<jz::Flocks> own = std::make_unique<jz::Flocks>(b.world);
  for (int i = 0; own->flock_count() < jz::Flocks::MAX_FLOCKS && i < 2000; ++i) own->step(0.05);
  for (auto _ : state) own->step(1.0 / 60.0);
  state.counters["birds"] = own->bird_count();
}
BENCHMARK(BM_flocks_step)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_play_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(5);

}  // namespace
