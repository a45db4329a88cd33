#include "engine/app/app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/app/sdl_input.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/ui/draw_ui.h"

namespace eng {

namespace {
App* g_app = nullptr;
// A slow frame advances game time by at most the physics ticks it may run, so scripted
// waits never run ahead of the physics they wait for.
constexpr double MAX_FRAME_DT = SceneTree::MAX_PHYSICS_STEPS * SceneTree::PHYSICS_DT;
}  // namespace

App* App::instance() { return g_app; }

App::App() : tree_(std::make_unique<SceneTree>()) { g_app = this; }

App::~App() {
  tree_.reset();  // nodes free their GL objects while the context still exists
  if (g_app == this) g_app = nullptr;
}

namespace {

void apply_frame_ms_arg(WindowConfig& cfg, const std::string& a) {
  static const std::string prefix = "--frame-ms=";
  if (a.rfind(prefix, 0) != 0) return;
  int ms = 0;
  char tail = 0;
  if (std::sscanf(a.c_str() + prefix.size(), "%d%c", &ms, &tail) == 1 && ms >= 0 && ms <= 2000)
    cfg.min_frame_ms = ms;
  else
    log("WINDOW bad_frame_ms ", a, " kept=", cfg.min_frame_ms);
}

}  // namespace

void apply_window_arg(WindowConfig& cfg, const std::vector<std::string>& args) {
  static const std::string prefix = "--window=";
  for (const std::string& a : args) {
    apply_frame_ms_arg(cfg, a);
    if (a.rfind(prefix, 0) != 0) continue;
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(a.c_str() + prefix.size(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 16 && h >= 16 &&
        w <= 8192 && h <= 8192) {
      cfg.width = w;
      cfg.height = h;
    } else {
      log("WINDOW bad_size ", a, " kept=", cfg.width, "x", cfg.height);
    }
  }
}

bool App::open(const WindowConfig& cfg) {
  min_frame_ms_ = cfg.min_frame_ms;
  if (!window_.open(cfg)) return false;
  return renderer_.init();
}

int App::run(std::unique_ptr<Node> first_scene) {
  tree_->change_scene(std::move(first_scene));
  double last = now_seconds();
  fps_window_start_ = last;
  bool first_frame_logged = false;
  while (!tree_->quit_requested()) {
    pump_events();
    if (tree_->quit_requested()) break;
    pace_frame(last);
    double now = now_seconds();
    double dt = std::min(now - last, MAX_FRAME_DT);
    last = now;
    tree_->step(dt);
    if (tree_->quit_requested()) break;
    draw_frame();
    count_frame(now_seconds());
    if (!first_frame_logged) {
      first_frame_logged = true;
      log("FIRST_FRAME ms=", fixed(seconds_since_process_start() * 1000.0, 1));
    }
    tree_->notify_frame_drawn();
  }
  return tree_->exit_code();
}

void App::pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      tree_->quit(0);
      continue;
    }
    if (std::optional<InputEvent> ev = translate(e, window_.width(), window_.height()))
      tree_->dispatch_input(*ev);
  }
}

void App::draw_frame() {
  int w = window_.width(), h = window_.height();
  renderer_.render(*tree_, w, h);
  draw_ui(*tree_, w, h);
  if (capture_requested_) {
    capture_requested_ = false;
    captured_ = renderer_.read_frame();
  }
  window_.swap();
  ++frames_drawn_;
}

void App::pace_frame(double frame_start) const {
  if (min_frame_ms_ <= 0) return;
  double left = frame_start + min_frame_ms_ / 1000.0 - now_seconds();
  if (left > 0) SDL_Delay(Uint32(left * 1000.0));
}

void App::count_frame(double now) {
  ++fps_window_frames_;
  double span = now - fps_window_start_;
  if (span >= 1.0) {
    fps_ = fps_window_frames_ / span;
    fps_window_frames_ = 0;
    fps_window_start_ = now;
  }
}

}  // namespace eng
