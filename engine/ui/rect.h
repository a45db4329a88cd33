#pragma once
// An axis-aligned rectangle in logical screen pixels (y grows downward).
#include <glm/glm.hpp>

namespace eng {

struct Rect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 end() const { return position + size; }
  glm::vec2 centre() const { return position + size * 0.5f; }
  // Half-open on the far edges, so two touching rectangles never both hold a point.
  bool has_point(glm::vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  Rect scaled(float s) const { return {position * s, size * s}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace eng
