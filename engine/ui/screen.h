#pragma once
// The logical portrait screen the UI is laid out on, and its mapping to the window:
// a uniform scale that fits the whole screen in the window, centred.
#include <glm/glm.hpp>

#include "engine/ui/rect.h"

namespace eng {

constexpr float SCREEN_W = 960.0f;
constexpr float SCREEN_H = 1704.0f;

struct ScreenTransform {
  float scale = 1.0f;      // window pixels per logical pixel
  glm::vec2 offset{0.0f};  // window position of the screen's top-left corner
  glm::vec2 window{0.0f};  // window size in pixels

  glm::vec2 window_to_screen(glm::vec2 p) const { return (p - offset) / scale; }
  glm::vec2 screen_to_window(glm::vec2 p) const { return p * scale + offset; }
  // The part of the window the screen covers, in window pixels.
  Rect visible_rect() const { return {offset, glm::vec2(SCREEN_W, SCREEN_H) * scale}; }
};

ScreenTransform screen_transform(int window_w, int window_h);

// The window size the UI currently maps to (set by the app every frame through draw_ui,
// and by the SDL event translation); 540 x 960 until something sets it.
void set_window_size(int window_w, int window_h);
glm::ivec2 window_size();
ScreenTransform current_screen_transform();

inline glm::vec2 window_to_screen(glm::vec2 p) { return current_screen_transform().window_to_screen(p); }
inline glm::vec2 screen_to_window(glm::vec2 p) { return current_screen_transform().screen_to_window(p); }

}  // namespace eng
