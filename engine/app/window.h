#pragma once
// The SDL window and its OpenGL ES 3.0 context. With no display (no DISPLAY or
// WAYLAND_DISPLAY) SDL's offscreen driver gives a real context on llvmpipe. The window is
// resizable and high-DPI aware: the UI maps the portrait screen into the drawable's pixels.
#include <string>

struct SDL_Window;

namespace eng {

struct WindowConfig {
  std::string title = "Jazira";
  int width = 540;
  int height = 960;
  bool resizable = true;
  // Each frame lasts at least this long (--frame-ms=N), to play as a slow machine would.
  int min_frame_ms = 0;
  // A "FRAME parts" line every few seconds (--frame-log).
  bool log_frame_parts = false;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current; logs and returns false on failure.
  bool open(const WindowConfig& cfg);
  void swap();
  // Switches between the window and full screen at the desktop's size (F11).
  void toggle_fullscreen();
  bool fullscreen() const;
  // Size of the drawable in pixels.
  int width() const;
  int height() const;
  bool headless() const { return headless_; }
  SDL_Window* sdl() const { return window_; }

  // True when no display server is reachable, so the offscreen driver must be used.
  static bool no_display();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool headless_ = false;
};

}  // namespace eng
