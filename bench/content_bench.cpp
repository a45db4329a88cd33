// Content costs: a forest chunk's full build with its trees, proxies, shadows and collision,
// its tree content alone, a felling, and a frame in the village with one and five lamps lit.
#include <benchmark/benchmark.h>

#include "engine/physics/bodies.h"
#include "headless_scene.h"
#include "shell/environment.h"
#include "world/world.h"

namespace {

constexpr int FRAME_W = 540, FRAME_H = 960;

struct ContentBench : jzbench::HeadlessScene {
  jz::World* world = nullptr;

  ContentBench() : HeadlessScene(FRAME_W, FRAME_H) {
    jz::build_environment(root);
    world = root->add(std::make_unique<jz::World>());
  }
  static ContentBench& get() {
    static ContentBench b;
    return b;
  }
  // Forest chunks around the forest start, visited in turn.
  std::vector<jz::ChunkKey> forest_keys() {
    std::vector<jz::ChunkKey> out;
    for (int cz = 2; cz <= 9; ++cz)
      for (int cx = 4; cx <= 11; ++cx)
        if (world->biome_at(64.0 * cx + 32, 64.0 * cz + 32) == jz::B_FOREST) out.push_back({cx, cz});
    return out;
  }
};

void BM_forest_chunk_full_build(benchmark::State& state) {
  ContentBench& b = ContentBench::get();
  std::vector<jz::ChunkKey> keys = b.forest_keys();
  if (keys.empty()) return state.SkipWithError("no forest chunk");
  size_t i = 0;
  for (auto _ : state) {
    jz::ChunkKey k = keys[i++ % keys.size()];
    b.world->ensure_chunk_at(jz::CHUNK * k.cx, jz::CHUNK * k.cz);
    b.upload(b.world->terrain.streamer.chunks().at(k).node);
    state.PauseTiming();
    b.world->terrain.streamer.free_chunk(k);
    b.tree->step(0.0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_forest_chunk_full_build)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The content builders alone on a fresh record: sets, proxies, cylinders, records, shadow.
void BM_forest_chunk_trees(benchmark::State& state) {
  ContentBench& b = ContentBench::get();
  std::vector<jz::ChunkKey> keys = b.forest_keys();
  if (keys.empty()) return state.SkipWithError("no forest chunk");
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    jz::ChunkKey k = keys[i++ % keys.size()];
    jz::ChunkRecord c;
    c.key = k;
    c.node = b.world->add(std::make_unique<eng::Object3D>("Bench"));
    c.body = c.node->add(std::make_unique<eng::StaticBody>("Body"));
    state.ResumeTiming();
    b.world->forest.make_trees(c, k.cx, k.cz);
    b.upload(c.node);
    state.PauseTiming();
    for (const auto& t : c.trees) std::erase(b.world->forest.trees, t);
    b.world->remove_child(c.node);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_forest_chunk_trees)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One felling in a built chunk: slots hidden, shadow rebuilt, cylinder freed, log and wood.
void BM_fell_tree(benchmark::State& state) {
  ContentBench& b = ContentBench::get();
  std::vector<jz::ChunkKey> keys = b.forest_keys();
  if (keys.empty()) return state.SkipWithError("no forest chunk");
  jz::ChunkKey k = keys.front();
  for (auto _ : state) {
    state.PauseTiming();
    jz::ChunkStreamer& chunks = b.world->terrain.streamer;
    chunks.free_chunk(k);
    b.world->ensure_chunk_at(jz::CHUNK * k.cx, jz::CHUNK * k.cz);
    std::shared_ptr<jz::TreeRecord> t = chunks.chunks().at(k).trees.front();
    state.ResumeTiming();
    b.world->forest.kill_tree(t);
  }
}
BENCHMARK(BM_fell_tree)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 540 x 960 frame between the first and the fifth house (the most lamps within 18 m of one
// spot: two), their chunks built, with the given lamp budget.
void BM_village_frame(benchmark::State& state) {
  ContentBench& b = ContentBench::get();
  if (!b.ok) return state.SkipWithError("no GL context");
  static eng::Object3D* player = b.root->add(std::make_unique<eng::Object3D>("Player"));
  static eng::Camera* cam = b.root->add(std::make_unique<eng::Camera>("BenchCam"));
  jz::World& w = *b.world;
  w.focus.body = player->handle<eng::Object3D>();
  glm::vec3 at(9.5f, float(w.height_at(9.5, -38)), -38.0f);
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) w.ensure_chunk_at(at.x + 64 * i, at.z + 64 * j);
  player->set_global_position(at + glm::vec3(0, 0.2f, 0));
  cam->transform =
      eng::Transform3D::looking_at(at + glm::vec3(0, 3.0f, -6), glm::vec3(15.0f, at.y + 1.5f, -30.0f));
  cam->make_current();
  w.village.lamp_budget = int(state.range(0));
  w.village.update_lamps();
  int lit = 0;
  for (const auto& l : w.village.house_lamps) lit += l.n && l.n->visible;
  b.renderer.render_image(*b.tree, FRAME_W, FRAME_H);
  for (auto _ : state) benchmark::DoNotOptimize(b.renderer.render_image(*b.tree, FRAME_W, FRAME_H));
  state.counters["lamps_lit"] = lit;
  w.focus.body = {};
}
BENCHMARK(BM_village_frame)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
