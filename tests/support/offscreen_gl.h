#pragma once
// One small offscreen window with a GLES context and a renderer per test process: SDL's
// offscreen driver keeps the size of its first window, so the first caller's size holds.
#include <cstdlib>

#include "engine/app/window.h"
#include "engine/render/renderer.h"

namespace jztest {

struct OffscreenGl {
  eng::Window window;
  eng::Renderer renderer;
  bool ok = false;

  OffscreenGl(int w, int h) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    eng::WindowConfig cfg;
    cfg.width = w;
    cfg.height = h;
    cfg.resizable = false;
    ok = window.open(cfg) && renderer.init();
  }

  static OffscreenGl& shared(int w, int h) {
    static OffscreenGl gl(w, h);
    return gl;
  }
};

}  // namespace jztest
