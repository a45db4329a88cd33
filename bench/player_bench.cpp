// One physics tick of the player over the island terrain: standing and running.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "player/player.h"
#include "tests/support/game_scene.h"
#include "world/world.h"

namespace {

struct Scene : jz::test::GameScene {
  jz::Player* player = nullptr;

  Scene() {
    player = scene->add(std::make_unique<jz::Player>());
    player->world = world;
    for (int i = -3; i <= 3; ++i)
      for (int j = -3; j <= 3; ++j)
        world->ensure_chunk_at(world->start_xz.x + i * jz::CHUNK, world->start_xz.y + j * jz::CHUNK);
    for (int i = 0; i < 60; ++i) tree.physics_tick();
  }
};

// Only the player's tick is timed: the scene holds nothing else that steps at the physics rate.
void BM_PlayerTickStanding(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.tree.physics_tick();
}
BENCHMARK(BM_PlayerTickStanding)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Running in a slow circle (the camera swings behind), so the body crosses varied terrain.
void BM_PlayerTickRunning(benchmark::State& state) {
  Scene s;
  s.player->set_move(0.35f, 1.0f);
  eng::Input::set_key_pressed(eng::key::LSHIFT, true);
  for (auto _ : state) s.tree.physics_tick();
  eng::Input::release_all();
  state.counters["travel_m"] = glm::distance(
      glm::vec2(s.player->global_position().x, s.player->global_position().z), glm::vec2(s.world->start_xz));
}
BENCHMARK(BM_PlayerTickRunning)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
