#pragma once
// The program's frame loop on one thread: events, physics ticks, process, scripted
// tasks and deferred calls (SceneTree::step), present of the frame drawn the turn before,
// 3D render, UI, frame read-back.
// While the window is minimised or has lost focus the game is paused: frames step with no
// time, so physics and timers hold, and every held pointer, key and stick is let go.
#include <memory>

#include "engine/app/frame_parts.h"
#include "engine/app/sdl_input.h"
#include "engine/app/window.h"
#include "engine/assets/image.h"
#include "engine/audio/audio_out.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"

namespace eng {

class App {
 public:
  // The running app, or null (tests that build scenes without a window).
  static App* instance();

  App();
  ~App();

  // Opens the window (size from --window=WxH when given) and the renderer.
  bool open(const WindowConfig& cfg);
  // Runs frames until the tree asks to quit; returns the exit code. SIGTERM and SIGINT end
  // the run at the next frame with status 0, through the same teardown as a normal quit.
  int run(std::unique_ptr<Node> first_scene);

  SceneTree& tree() { return *tree_; }
  Window& window() { return window_; }
  Renderer& renderer() { return renderer_; }

  // Frames drawn per second over the last whole second.
  double fps() const { return fps_; }
  uint64_t frames_drawn() const { return frames_drawn_; }
  const FrameStats& frame_stats() const { return renderer_.stats(); }
  // Draws the 2D layers took in the last frame.
  int ui_draw_calls() const { return ui_draw_calls_; }
  // Asks for the next drawn frame to be read back before it is presented; after the
  // frame (SceneTree frame_drawn waiters resume then) take_capture hands it over,
  // rows bottom to top. Empty when no frame was captured.
  void request_capture() { capture_requested_ = true; }
  Image take_capture() { return std::move(captured_); }

  // One SDL event as the frame loop handles it: window events (close, focus, minimise),
  // F11 for full screen, and input handed to the tree.
  void handle_event(const SDL_Event& e);
  // Hands the releases of fingers whose finger-up was lost to the tree (once a frame).
  void release_lost_fingers();
  bool paused() const { return paused_; }
  SdlInput& input() { return input_; }

 private:
  // One turn of the frame loop; false once the tree has asked to quit.
  bool step_frame();
#ifdef __EMSCRIPTEN__
  void run_browser_frame();
#endif
  void watch_signals();
  void quit_on_signal();
  void pump_events();
  void deliver(std::vector<InputEvent> events);
  void set_paused(bool paused, const char* reason);
  void close_window();
  // Draws the frame and starts its rasterising; present_frame shows it on the next turn.
  void draw_frame();
  void present_frame();
  void count_frame(double now);
  void pace_frame(double frame_start) const;
  void report_frame_parts(double now);

  Window window_;
  SdlInput input_;
  AudioOut audio_;
  bool paused_ = false;
  bool minimised_ = false;
  bool focus_lost_ = false;
  int min_frame_ms_ = 0;
  bool log_frame_parts_ = false;
  FrameParts parts_;
  Renderer renderer_;
  std::unique_ptr<SceneTree> tree_;
  double last_frame_ = 0.0;
  double fps_ = 0.0;
  double fps_window_start_ = 0.0;
  int fps_window_frames_ = 0;
  uint64_t frames_drawn_ = 0;
  uint64_t frames_presented_ = 0;
  bool frame_pending_ = false;
  int ui_draw_calls_ = 0;
  bool capture_requested_ = false;
  Image captured_;
};

// Parses "--window=WxH", "--frame-ms=N" and "--frame-log" into cfg; a malformed value is logged and ignored.
void apply_window_arg(WindowConfig& cfg, const std::vector<std::string>& args);

}  // namespace eng
