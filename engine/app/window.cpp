/*
 * Picks the desktop's or an offscreen video driver from the environment, starts SDL, then makes a
 * window and its GL context current. Until open() has made a window, swap() and
 * toggle_fullscreen() do nothing and both sizes read 0. Size and full-screen state are asked of
 * SDL on each call, so changes made outside this class show up too.
 */
#include "engine/app/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace eng {

bool Window::no_display() {
#ifdef __EMSCRIPTEN__
  return false;  // the page's canvas is the display
#else
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable set to the empty string counts as unset. Only the environment is looked at; no
  // display server is contacted.
  return !(x && *x) && !(w && *w);
#endif
}

bool Window::open(const WindowConfig& cfg) {
  headless_ = no_display();
  // SDL chooses its video driver inside SDL_Init, so the hint has to come first.
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log("WINDOW sdl_init_failed ", SDL_GetError());
    return false;
  }
  // Controllers are optional: without the subsystem the game plays on touch, mouse and keys.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log("GAMEPAD unavailable ", SDL_GetError());
  // SDL reads these attributes while creating the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                             cfg.height, flags);
  if (!window_) {
    log("WINDOW create_failed ", SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    log("WINDOW gl_context_failed ", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // An interval of 1 waits for the vertical retrace; 0 lets headless frames run without waiting.
  SDL_GL_SetSwapInterval(headless_ ? 0 : 1);
  log("WINDOW ", width(), "x", height(), " driver=", SDL_GetCurrentVideoDriver(),
      " headless=", boolword(headless_));
  return true;
}

void Window::toggle_fullscreen() {
  if (!window_) return;
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain full-screen bit, so this is true in either
  // full-screen mode.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log("WINDOW fullscreen_failed ", SDL_GetError());
    return;
  }
  log("WINDOW fullscreen=", boolword(!full));
}

bool Window::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

int Window::width() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

Window::~Window() {
  // The context goes before the window it was made for, and SDL itself last.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || context_) SDL_Quit();
}

}  // namespace eng
