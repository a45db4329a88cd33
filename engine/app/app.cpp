#include "engine/app/app.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <string_view>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/app/sdl_input.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/profiler.h"
#include "engine/ui/draw_ui.h"

namespace eng {

namespace {
App* g_app = nullptr;
// A slow frame advances game time by at most the physics ticks it may run, so scripted
// waits never run ahead of the physics they wait for.
constexpr double MAX_FRAME_DT = SceneTree::MAX_PHYSICS_STEPS * SceneTree::PHYSICS_DT;
// A paused game waits this long for an event before drawing its held frame again.
constexpr int PAUSED_WAIT_MS = 50;
// The audio queue stays this far ahead of the device: a few frames, more when frames are slow.
constexpr double AUDIO_LEAD_MIN_S = 0.06, AUDIO_LEAD_MAX_S = 0.3;
}  // namespace

App* App::instance() { return g_app; }

App::App() : tree_(std::make_unique<SceneTree>()) { g_app = this; }

App::~App() {
  tree_.reset();  // nodes free their GL objects while the context still exists
  if (g_app == this) g_app = nullptr;
}

namespace {

// A whole decimal number from 16 to 8192, nothing before or after it.
bool window_side(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 16 && out <= 8192;
}

volatile std::sig_atomic_t g_signal = 0;

void on_signal(int sig) { g_signal = sig; }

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
    if (a == "--frame-log") cfg.log_frame_parts = true;
    if (a.rfind(prefix, 0) != 0) continue;
    std::string_view size = std::string_view(a).substr(prefix.size());
    const size_t x = size.find('x');
    int w = 0, h = 0;
    if (x != std::string_view::npos && window_side(size.substr(0, x), w) &&
        window_side(size.substr(x + 1), h)) {
      cfg.width = w;
      cfg.height = h;
    } else {
      log("WINDOW bad_size ", a, " kept=", cfg.width, "x", cfg.height);
    }
  }
}

bool App::open(const WindowConfig& cfg) {
  min_frame_ms_ = cfg.min_frame_ms;
  log_frame_parts_ = cfg.log_frame_parts;
  if (!window_.open(cfg)) return false;
  // Headless runs play into SDL's dummy driver unless SDL_AUDIODRIVER names another (disk).
  if (window_.headless()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  audio_.open();  // no device leaves the game silent, never stopped
  return renderer_.init();
}

void App::watch_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

void App::quit_on_signal() {
  if (!g_signal || tree_->quit_requested()) return;
  log("QUIT signal=", static_cast<int>(g_signal), " frame=", tree_->frame_count());
  tree_->quit(0);
}

int App::run(std::unique_ptr<Node> first_scene) {
  watch_signals();  // after SDL's own handlers, which would only post a quit event
  tree_->change_scene(std::move(first_scene));
  last_frame_ = now_seconds();
  fps_window_start_ = last_frame_;
#ifdef __EMSCRIPTEN__
  // The browser calls each frame from its animation callback; this call does not return,
  // and the objects on main's stack stay alive for the frames.
  emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->run_browser_frame(); }, this, 0, true);
#endif
  while (step_frame()) {
  }
  return tree_->exit_code();
}

#ifdef __EMSCRIPTEN__
void App::run_browser_frame() {
  if (step_frame()) return;
  emscripten_cancel_main_loop();
  log("QUIT exit=", tree_->exit_code());
}
#endif

// The frame drawn last turn is presented after this turn's step: llvmpipe (and a GPU)
// rasterises it while the main thread runs events, physics and scripts.
bool App::step_frame() {
  parts_.begin(now_seconds());
#ifndef __EMSCRIPTEN__
  if (paused_) SDL_WaitEventTimeout(nullptr, PAUSED_WAIT_MS);
#endif
  pump_events();
  quit_on_signal();
  if (tree_->quit_requested()) return false;
  pace_frame(last_frame_);
  double now = now_seconds();
  parts_.mark(FramePart::Events, now);
  double dt = std::min(now - last_frame_, MAX_FRAME_DT);
  last_frame_ = now;
  tree_->step(paused_ ? 0.0 : dt);
  audio_.pump(mixer(), std::clamp(2.5 * dt, AUDIO_LEAD_MIN_S, AUDIO_LEAD_MAX_S));
  parts_.mark(FramePart::Step, now_seconds());
  present_frame();
  if (tree_->quit_requested()) return false;
  if (tree_->scene_unstepped()) return true;  // the last frame stays up until the new scene has run
  draw_frame();
  count_frame(now_seconds());
  tree_->notify_frame_drawn();
  report_frame_parts(now_seconds());
  return true;
}

void App::report_frame_parts(double now) {
  parts_.mark(FramePart::Step, now);  // the waiters resumed after the frame are the tree's work
  if (log_frame_parts_ && parts_.report_due(now)) log("FRAME parts ", parts_.take_report());
}

void App::pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
  release_lost_fingers();
}

void App::handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      close_window();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close_window();
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          set_paused(true, "minimised");
          return;
        case SDL_WINDOWEVENT_RESTORED:
          minimised_ = false;
          set_paused(focus_lost_, "restored");
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focus_lost_ = true;
          set_paused(true, "focus_lost");
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus_lost_ = false;
          set_paused(minimised_, "focus_gained");
          return;
        default:
          return;
      }
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) window_.toggle_fullscreen();
        return;
      }
      break;
    default:
      break;
  }
  deliver(input_.translate(e, window_.width(), window_.height()));
}

void App::release_lost_fingers() { deliver(input_.lost_fingers(sdl_fingers_down())); }

void App::deliver(std::vector<InputEvent> events) {
  for (InputEvent& ev : events) tree_->dispatch_input(ev);
}

void App::set_paused(bool paused, const char* reason) {
  if (paused == paused_) return;
  paused_ = paused;
  log(paused ? "WINDOW paused reason=" : "WINDOW resumed reason=", reason);
  audio_.set_paused(paused);
  if (paused) deliver(input_.release_all());
}

// The scene hears the close first (the HUD saves its state), then the loop ends with 0.
void App::close_window() {
  if (tree_->quit_requested()) return;
  InputEvent ev;
  ev.type = InputEvent::Type::Close;
  tree_->dispatch_input(ev);
  log("WINDOW closed");
  tree_->quit(0);
}

void App::draw_frame() {
  int w = window_.width(), h = window_.height();
  FrameProfiler& prof = frame_profiler();
  prof.begin_frame();
  renderer_.render(*tree_, w, h);
  parts_.mark(FramePart::Render, now_seconds());
  prof.begin_pass(Pass::Hud);
  ui_draw_calls_ = draw_ui(*tree_, w, h);
  prof.end_pass();
  if (capture_requested_) {
    capture_requested_ = false;
    captured_ = renderer_.read_frame();
  }
  glFlush();  // the rasteriser starts on the frame now, not when it is presented
  prof.end_frame();
  parts_.mark(FramePart::Hud, now_seconds());
  ++frames_drawn_;
  frame_pending_ = true;
}

void App::present_frame() {
  if (!frame_pending_) return;
  frame_pending_ = false;
  window_.swap();
  parts_.mark(FramePart::Swap, now_seconds());
  if (++frames_presented_ == 1) log("FIRST_FRAME ms=", fixed(seconds_since_process_start() * 1000.0, 1));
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
