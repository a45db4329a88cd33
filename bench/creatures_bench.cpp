// Stepping the herd: forty bulk animals handed to the manager, one manager frame per
// iteration, with the player among the herds (some near, most far) and far away from all.
#include <benchmark/benchmark.h>

#include <memory>

#include "creatures/animal_manager.h"
#include "tests/support/game_scene.h"
#include "world/world.h"

namespace {

// A body the world focuses on stands in for the player.
struct Herd : jz::test::GameScene {
  eng::Object3D* player = nullptr;

  explicit Herd(glm::vec2 player_xz) {
    player = scene->add(std::make_unique<eng::Object3D>("Player"));
    world->focus.body = player->handle<eng::Object3D>();
    world->populate_animals(40);
    const double g = world->ground_at(player_xz.x, player_xz.y);
    player->set_global_position({player_xz.x, float(g) + 0.9f, player_xz.y});
  }
};

void run(benchmark::State& state, glm::vec2 player_xz) {
  Herd h(player_xz);
  jz::AnimalManager* mgr = h.world->population.animal_mgr();
  int64_t steps = 0;
  for (auto _ : state) steps += mgr->step(1.0 / 60.0);
  state.counters["animals"] = mgr->count();
  state.counters["steps_per_frame"] = double(steps) / double(state.iterations());
}

void BM_Manager40AmongTheHerds(benchmark::State& state) { run(state, {2.0f, -30.0f}); }
void BM_Manager40AllFar(benchmark::State& state) { run(state, {300.0f, 300.0f}); }

}  // namespace

BENCHMARK(BM_Manager40AmongTheHerds)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Manager40AllFar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
