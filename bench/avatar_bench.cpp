// The avatar's costs: one clip playback step with the joint upload, baking the clips for one
// body, and a whole frame drawn with the avatar against the same frame with the procedural body.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/gl.h"
#include "engine/render/skeleton_node.h"
#include "player/player.h"
#include "tests/support/game_scene.h"
#include "tests/support/offscreen_gl.h"
#include "world/world.h"

namespace {

constexpr int W = 270, H = 480;

jztest::OffscreenGl& gl() { return jztest::OffscreenGl::shared(W, H); }

struct Scene : jz::test::GameScene {
  jz::Player* player = nullptr;

  Scene() {
    gl();  // the context first, so the body's buffers go straight to the GPU
    player = scene->add(std::make_unique<jz::Player>());
    player->world = world;
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        world->ensure_chunk_at(world->start_xz.x + i * jz::CHUNK, world->start_xz.y + j * jz::CHUNK);
    for (int i = 0; i < 60; ++i) tree.physics_tick();
  }
};

void BM_PlaybackStepAndJointUpload(benchmark::State& state) {
  Scene s;
  jz::Player& p = *s.player;
  if (!gl().ok || !p.avatar_skel) {
    state.SkipWithError("no GL context or no avatar");
    return;
  }
  for (auto _ : state) {
    p._mocap_apply(1.0 / 60.0, jz::WALK_SPEED);
    p._apply_fingers();
    benchmark::DoNotOptimize(p.avatar_skel->gpu_joints());
  }
  glFinish();
}
BENCHMARK(BM_PlaybackStepAndJointUpload)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BuildMocap(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.player->build_mocap();
  state.counters["clips"] = double(s.player->mocap_data.size());
}
BENCHMARK(BM_BuildMocap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame from the player's camera, walking, with the chosen body; read back so the GPU work
// is inside the timing.
void frame_with(benchmark::State& state, bool avatar) {
  Scene s;
  if (!gl().ok) {
    state.SkipWithError("no GL context");
    return;
  }
  if (!avatar) s.player->show_procedural_body();
  s.player->set_move(0.0f, 1.0f);
  for (int i = 0; i < 20; ++i) {  // programs, textures and streamed ground settle first
    s.tree.physics_tick();
    gl().renderer.render(s.tree, W, H);
  }
  gl().renderer.read_frame();
  for (auto _ : state) {
    s.tree.physics_tick();
    gl().renderer.render(s.tree, W, H);
    benchmark::DoNotOptimize(gl().renderer.read_frame());
  }
}
void BM_FrameAvatar(benchmark::State& state) { frame_with(state, true); }
void BM_FrameProceduralBody(benchmark::State& state) { frame_with(state, false); }
BENCHMARK(BM_FrameAvatar)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameProceduralBody)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
