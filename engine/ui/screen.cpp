/*
 * Maps the logical screen to the window and remembers the last valid window size for callers that
 * pass none.
 */
#include "engine/ui/screen.h"

#include <algorithm>

namespace eng {

namespace {
glm::ivec2 g_window{540, 960};
}

ScreenTransform screen_transform(int window_w, int window_h) {
  ScreenTransform xf;
  xf.window = glm::vec2(std::max(window_w, 1), std::max(window_h, 1));
  // For 540x960 the ratios are 0.5625 and about 0.563; the smaller wins, leaving 0.75 pixels above
  // and below.
  xf.scale = std::min(xf.window.x / SCREEN_W, xf.window.y / SCREEN_H);
  xf.offset = (xf.window - glm::vec2(SCREEN_W, SCREEN_H) * xf.scale) * 0.5f;
  return xf;
}

void set_window_size(int window_w, int window_h) {
  if (window_w > 0 && window_h > 0) g_window = {window_w, window_h};
}

glm::ivec2 window_size() { return g_window; }

ScreenTransform current_screen_transform() { return screen_transform(g_window.x, g_window.y); }

}  // namespace eng
