// The game's spawn frame against a floor pass in the same process and GL context: one
// full-screen quad whose shader pays for what a ground pixel needs at the least (4 noise
// octaves, one texture, fog). Prints the two frame times and their ratio at 540x960 and
// 960x1704. Run by hand: build/bench/bench_frame_ratio [--rounds=N] [--frames=N] [--animals=N]
// [--scale=P] [--flush=N] (--animals: N managed animals roam around the player, fleeing it, while
// frames are measured; --scale: the 3D pass drawn at P percent of the window, the HUD at full
// size; --flush: opaque draws per flushed part of the frame, 0 for none).
// The window is opened at the larger size; the smaller frames draw into its corner.
// --features instead prints where the spawn frame's opaque pixels go at 540x960: the opaque
// pass's GPU time with one ground-shader feature switched off or one part of the scene hidden,
// each interleaved with the full frame ("FEATURE <name> opaque_gpu_ms= full_ms= saved_pct=").
// --draws instead finishes every opaque draw alone at 540x960 and prints, per node and shader,
// the mean raster and submission time per frame ("DRAW raster_ms= cpu_ms= draws= tris= <what>").
// --overdraw instead counts the opaque fragments per pixel at 540x960 ("OVERDRAW per_pixel=
// per_covered= covered= n0= n1= ...": the share of the frame reached by n fragments).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "creatures/animal.h"
#include "creatures/animal_manager.h"
#include "engine/app/app.h"
#include "engine/core/args.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/rng.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/profiler.h"
#include "engine/render/shader_program.h"
#include "engine/ui/draw_ui.h"
#include "player/player.h"
#include "shell/app_paths.h"
#include "shell/main_scene.h"
#include "world/world.h"

namespace {

constexpr int SIZES[2][2] = {{540, 960}, {960, 1704}};
constexpr int WARM_FRAMES = 90;  // the spawn's chunks stream in and settle
// Every turn steps the world by one 60 Hz frame, however long it took: each run then draws the
// same frames (the birds and animals where they were), so runs of two builds compare.
constexpr double STEP_DT = 1.0 / 60.0;

const char* FLOOR_SHADER = R"(
#ifdef ENG_VERTEX
out vec2 v_ndc;
void main() {
  vec2 p = eng_screen_triangle();
  v_ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
#else
precision highp float;
in vec2 v_ndc;
uniform sampler2D u_tex;
uniform float u_time;
out vec4 frag;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  // A camera 1.7 m above flat ground looking slightly down; every pixel meets the ground.
  vec3 ray = normalize(vec3(v_ndc.x * 0.56, v_ndc.y - 0.35, -1.0));
  float t = 1.7 / max(-ray.y, 0.02) + abs(ray.y) * 4.0;
  vec2 ground = vec2(ray.x, ray.z) * t + vec2(u_time * 0.01, 0.0);
  float n = 0.0, amp = 0.5, freq = 0.05;
  for (int o = 0; o < 4; ++o) {
    n += amp * noise(ground * freq);
    amp *= 0.5;
    freq *= 2.03;
  }
  vec3 albedo = texture(u_tex, ground * 0.25).rgb * mix(vec3(0.35, 0.45, 0.2), vec3(0.55, 0.5, 0.3), n);
  vec3 lit = albedo * (0.35 + 0.65 * max(dot(vec3(0, 1, 0), normalize(vec3(0.3, 0.8, 0.2))), 0.0));
  float fog = 1.0 - exp(-t * 0.004);
  frag = vec4(eng_linear_to_srgb(mix(lit, vec3(0.6, 0.7, 0.8), fog)), 1.0);
}
#endif
)";

struct Floor {
  GLuint program = 0, texture = 0, vao = 0;
  GLint time = -1;
};

Floor make_floor() {
  Floor f;
  f.program = eng::link_program("floor", std::string("#define ENG_VERTEX\n") + FLOOR_SHADER, FLOOR_SHADER);
  if (!f.program) return f;
  f.time = glGetUniformLocation(f.program, "u_time");
  glUseProgram(f.program);
  glUniform1i(glGetUniformLocation(f.program, "u_tex"), 0);
  std::vector<unsigned char> px(256 * 256 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
  glGenTextures(1, &f.texture);
  glBindTexture(GL_TEXTURE_2D, f.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenVertexArrays(1, &f.vao);
  return f;
}

void draw_floor(const Floor& f, int w, int h, float time) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(f.program);
  glUniform1f(f.time, time);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, f.texture);
  glBindVertexArray(f.vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// The app's turn as App::step_frame takes it, at w x h: the step, the last frame presented, this
// frame drawn and flushed, so that the rasteriser works on it during the next turn's step.
void game_frame(eng::App& app, int w, int h) {
  app.tree().step(STEP_DT);
  app.window().swap();
  eng::FrameProfiler& prof = eng::frame_profiler();
  prof.begin_frame();
  app.renderer().render(app.tree(), w, h);
  prof.begin_pass(eng::Pass::Hud);
  eng::draw_ui(app.tree(), w, h);
  prof.end_pass();
  glFlush();
  prof.end_frame();
  app.tree().notify_frame_drawn();
}

// Milliseconds per frame over a run of frames, the queue drained at both ends.
template <class F>
double run_ms(int frames, F&& frame) {
  glFinish();
  double t0 = eng::now_seconds();
  for (int i = 0; i < frames; ++i) frame();
  glFinish();
  return (eng::now_seconds() - t0) * 1000.0 / frames;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

int arg_int(const eng::Args& args, const std::string& key, int def) {
  for (const std::string& a : args.all())
    if (a.rfind(key, 0) == 0) return std::max(1, std::atoi(a.c_str() + key.size()));
  return def;
}

// Interleaved runs of floor and game frames at w x h; prints the medians, their ratio and the
// game's passes (as drawn, then with every pass finished before the next for GPU times).
void measure(eng::App& app, const Floor& floor, int w, int h, bool cache, int rounds, int frames) {
  app.renderer().set_shadow_cache(cache);
  std::vector<double> game, flat;
  std::vector<eng::FrameProfile> drawn, finished;
  float t = 0.0f;
  for (int i = 0; i < 3; ++i) game_frame(app, w, h);  // the new size's first frames
  for (int r = 0; r < rounds; ++r) {
    flat.push_back(run_ms(frames, [&] {
      draw_floor(floor, w, h, t += 0.016f);
      app.window().swap();
    }));
    game.push_back(run_ms(frames, [&] {
      game_frame(app, w, h);
      drawn.push_back(eng::frame_profiler().last());
    }));
  }
  eng::frame_profiler().set_profiling(true);
  for (int i = 0; i < frames; ++i) {
    game_frame(app, w, h);
    finished.push_back(eng::frame_profiler().last());
  }
  eng::frame_profiler().set_profiling(false);
  const char* c = cache ? "on" : "off";
  std::printf(
      "RATIO %dx%d shadow_cache=%s game_ms=%.2f floor_ms=%.2f ratio=%.2f draws=%d rounds=%d frames=%d\n", w,
      h, c, median(game), median(flat), median(game) / std::max(median(flat), 1e-6),
      app.renderer().stats().draw_calls, rounds, frames);
  std::printf("PASSES %dx%d shadow_cache=%s drawn %s\n", w, h, c,
              eng::profile_text(eng::median_profile(drawn)).c_str());
  std::printf("PASSES %dx%d shadow_cache=%s finished gpu_clock=%s %s\n", w, h, c,
              eng::frame_profiler().gpu_clock_name(),
              eng::profile_text(eng::median_profile(finished)).c_str());
}

// n managed animals on dry ground 2 to 14 m around the player, where they flee it.
int add_animals_around_player(jz::Main& main_scene, int n) {
  if (!main_scene.world || !main_scene.player) return 0;
  jz::World& w = *main_scene.world;
  const glm::vec3 at = main_scene.player->global_position();
  const char* kinds[] = {"sheep", "goat", "cow", "chicken", "camel"};
  eng::Pcg32 u(7);
  int made = 0;
  for (int i = 0; i < 4 * n && made < n; ++i) {
    const double a = u.uniform() * 6.2831853, r = 2.0 + 12.0 * u.uniform();
    const double x = at.x + r * std::cos(a), z = at.z + r * std::sin(a), g = w.ground_at(x, z);
    if (g < jz::DRY_MIN_G) continue;
    jz::Animal* animal = w.population.add_animal(kinds[made % 5], {float(x), float(g), float(z)}, a);
    w.population.animal_manager()->register_animal(animal);
    ++made;
  }
  return made;
}

// The opaque pass's GPU time of one frame (glFinish brackets).
double opaque_gpu_ms(eng::App& app, int w, int h) {
  eng::frame_profiler().set_profiling(true);
  game_frame(app, w, h);
  eng::frame_profiler().set_profiling(false);
  return eng::frame_profiler().last()[eng::Pass::Opaque].gpu_ms;
}

struct Feature {
  std::string name;
  std::function<void(bool off)> toggle;
};

std::vector<Feature> features(jz::World& w) {
  std::vector<Feature> out;
  for (const char* param : {"no_macro", "no_grain", "no_spec", "flat_alb"})
    out.push_back({param, [&w, name = std::string(param)](bool off) {
                     for (const auto& weak : w.terrain.materials.all_mats())
                       if (auto m = weak.lock()) m->set_param(name, off ? 1.0f : 0.0f);
                   }});
  // Each part of the world hidden in turn: its children grouped by name, digits dropped.
  std::map<std::string, std::vector<eng::Node*>> parts;
  for (const auto& child : w.children()) {
    std::string name = child->name();
    std::erase_if(name, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    parts[name].push_back(child.get());
  }
  for (const auto& [name, nodes] : parts)
    out.push_back({"hide_" + name + "(" + std::to_string(nodes.size()) + ")", [nodes](bool off) {
                     for (eng::Node* n : nodes) n->visible = !off;
                   }});
  return out;
}

// Frames alternate between the full scene and the feature off, so a busy machine's drift
// falls on both alike; the first pairs build the programs and are not counted.
void measure_features(eng::App& app, jz::World& w, int rounds, int frames) {
  const int width = SIZES[0][0], height = SIZES[0][1];
  const int pairs = rounds * frames, warm_pairs = 2;
  for (const Feature& f : features(w)) {
    std::vector<double> full, off;
    for (int i = 0; i < warm_pairs + pairs; ++i) {
      const double a = opaque_gpu_ms(app, width, height);
      f.toggle(true);
      const double b = opaque_gpu_ms(app, width, height);
      f.toggle(false);
      if (i < warm_pairs) continue;
      full.push_back(a);
      off.push_back(b);
    }
    const double a = median(full), b = median(off);
    std::printf("FEATURE %s opaque_gpu_ms=%.2f full_ms=%.2f saved_pct=%.1f pairs=%d\n", f.name.c_str(), b, a,
                100.0 * (a - b) / std::max(a, 1e-6), pairs);
  }
}

// Every opaque draw finished alone over a run of frames at 540x960; per node and shader, the
// mean per frame of the draws' raster and submission times, heaviest first.
void measure_draws(eng::App& app, int frames) {
  struct Sum {
    double raster = 0.0, cpu = 0.0;
    int64_t triangles = 0;
    int draws = 0;
  };
  std::map<std::string, Sum> sums;
  eng::frame_profiler().set_draw_timing(true);
  for (int i = 0; i < frames; ++i) {
    game_frame(app, SIZES[0][0], SIZES[0][1]);
    for (const eng::DrawFigures& d : eng::frame_profiler().last().draws) {
      Sum& s = sums[d.what];
      s.raster += d.raster_ms;
      s.cpu += d.cpu_ms;
      s.triangles += d.triangles;
      ++s.draws;
    }
  }
  eng::frame_profiler().set_draw_timing(false);
  std::vector<std::pair<std::string, Sum>> rows(sums.begin(), sums.end());
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.second.raster > b.second.raster; });
  Sum all;
  for (const auto& [what, s] : rows) {
    std::printf("DRAW raster_ms=%.2f cpu_ms=%.2f draws=%.1f tris=%lld %s\n", s.raster / frames,
                s.cpu / frames, double(s.draws) / frames, static_cast<long long>(s.triangles / frames),
                what.c_str());
    all.raster += s.raster;
    all.cpu += s.cpu;
    all.draws += s.draws;
  }
  std::printf("DRAWS raster_ms=%.2f cpu_ms=%.2f draws=%.1f frames=%d\n", all.raster / frames,
              all.cpu / frames, double(all.draws) / frames, frames);
}

// The opaque pass's fragments per pixel, the median over frames.
void measure_overdraw(eng::App& app, int frames) {
  app.renderer().count_overdraw(true);
  std::vector<eng::OverdrawFigures> all;
  for (int i = 0; i < frames; ++i) {
    game_frame(app, SIZES[0][0], SIZES[0][1]);
    if (app.renderer().last_overdraw().valid) all.push_back(app.renderer().last_overdraw());
  }
  app.renderer().count_overdraw(false);
  if (all.empty()) {
    std::printf("OVERDRAW failed: no counted frame\n");
    return;
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.per_pixel < b.per_pixel; });
  const eng::OverdrawFigures& m = all[all.size() / 2];
  std::printf("OVERDRAW per_pixel=%.3f per_covered=%.3f covered=%.3f frames=%zu", m.per_pixel, m.per_covered,
              m.covered, all.size());
  for (int n = 0; n <= eng::OverdrawFigures::MAX_COUNT; ++n) std::printf(" n%d=%.3f", n, m.share[n]);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  setenv("JAZIRA_WORKSPACE", "/tmp/jazira-ratio-bench", 0);
  setenv("XDG_DATA_HOME", "/tmp/jazira-ratio-bench/data", 0);
  eng::set_app_paths(jz::APP_PATHS);
  eng::set_process_args(eng::Args(argc, argv));
  const eng::Args& args = eng::process_args();
  const int rounds = arg_int(args, "--rounds=", 5), frames = arg_int(args, "--frames=", 8);

  eng::WindowConfig cfg;
  cfg.width = SIZES[1][0];
  cfg.height = SIZES[1][1];
  cfg.resizable = false;
  eng::App app;
  if (!app.open(cfg)) {
    eng::log("RATIO failed: no window or GL context");
    return 2;
  }
  Floor floor = make_floor();
  if (!floor.program) {
    eng::log("RATIO failed: the floor shader did not build");
    return 2;
  }
  auto scene = std::make_unique<jz::Main>(args);
  jz::Main* main_scene = scene.get();
  app.tree().change_scene(std::move(scene));
  for (int i = 0; i < WARM_FRAMES; ++i) game_frame(app, SIZES[0][0], SIZES[0][1]);
  if (args.has("--flush=0"))
    app.renderer().set_flush_every(0);
  else if (const int every = arg_int(args, "--flush=", 0); every > 0)
    app.renderer().set_flush_every(every);
  std::printf("RATIO flush_every=%d\n", app.renderer().flush_every());
  if (const int scale = arg_int(args, "--scale=", 100); scale != 100) {
    app.renderer().render_scale().set_fixed(float(scale) / 100.0f);
    std::printf("RATIO scale=%.3f\n", app.renderer().render_scale().scale());
  }
  if (const int animals = arg_int(args, "--animals=", 0); animals > 0) {
    std::printf("RATIO animals=%d\n", add_animals_around_player(*main_scene, animals));
    for (int i = 0; i < WARM_FRAMES; ++i) game_frame(app, SIZES[0][0], SIZES[0][1]);
  }

  if (args.has("--draws")) {
    measure_draws(app, rounds * frames);
    return 0;
  }
  if (args.has("--overdraw")) {
    measure_overdraw(app, rounds * frames);
    return 0;
  }
  if (args.has("--features")) {
    if (!main_scene->world) {
      eng::log("RATIO failed: the scene has no world");
      return 2;
    }
    measure_features(app, *main_scene->world, rounds, frames);
    return 0;
  }
  for (const bool cache : {true, false})
    for (const auto& size : SIZES) measure(app, floor, size[0], size[1], cache, rounds, frames);
  return 0;
}
