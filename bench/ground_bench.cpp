// The spawn frame of the world scene (ground, far field, trees, village, shop) from a low camera
// at 540x960, read back so the rasteriser's work is inside the timing.
// The process CPU time counts the software rasteriser's threads, so it holds on a busy machine.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/nodes.h"
#include "engine/render/renderer.h"
#include "tests/support/offscreen_gl.h"
#include "tests/terrain/world_scene.h"

namespace {

constexpr int W = 540, H = 960;

jztest::OffscreenGl& gl() { return jztest::OffscreenGl::shared(W, H); }

void BM_SpawnGroundFrame(benchmark::State& state) {
  if (!gl().ok) {
    state.SkipWithError("no GL context");
    return;
  }
  jz::test::WorldScene s;
  jz::World& w = *s.world;
  auto* holder = s.root->add(std::make_unique<eng::EnvironmentHolder>("env"));
  holder->environment = std::make_shared<eng::Environment>();
  holder->environment->background = eng::Environment::Background::Color;
  const double x = w.start_xz.x, z = w.start_xz.y;
  for (int f = 0; f < 25; ++f) {
    w.step_around({x, z}, 1.0 / 60.0);
    s.end_frame();
  }
  auto* cam = s.root->add(std::make_unique<eng::Camera>("cam"));
  cam->far_plane = 1600.0f;
  cam->fov_deg = 68.0f;
  const float eye_y = float(w.ground_at(x, z) + 3.0);
  cam->transform = eng::Transform3D::looking_at({float(x), eye_y, float(z)},
                                                {float(x) + 40.0f, eye_y - 12.0f, float(z) - 100.0f});
  cam->make_current();
  for (int i = 0; i < 3; ++i) gl().renderer.render(*s.tree, W, H);  // programs and textures settle
  gl().renderer.read_frame();
  for (auto _ : state) {
    gl().renderer.render(*s.tree, W, H);
    benchmark::DoNotOptimize(gl().renderer.read_frame());
  }
}
BENCHMARK(BM_SpawnGroundFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(3.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
