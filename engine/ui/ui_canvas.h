#pragma once
// The batched 2D drawing surface controls draw onto, in logical screen pixels. Implemented on
// GL ES 3.0 by the UI renderer, which batches the quads into a few draws a frame.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/rect.h"

namespace eng {

class Font;
class Texture;

class UiCanvas {
 public:
  virtual ~UiCanvas() = default;
  // A rectangle with rounded corners; the border (width in pixels) lies inside its edge.
  virtual void rounded_rect(const Rect& r, const glm::vec4& fill, float radius, float border_width,
                            const glm::vec4& border_color) = 0;
  // The uv_min..uv_max part of a texture drawn into r, multiplied by color.
  virtual void image(const Texture& tex, const Rect& r, glm::vec2 uv_min, glm::vec2 uv_max,
                     const glm::vec4& color) = 0;
  // One line of text with its baseline starting at origin.
  virtual void text(Font& font, const std::string& text, int pixel_size, glm::vec2 origin,
                    const glm::vec4& color, int outline = 0) = 0;
  // Limits drawing to r (intersected with the current clip) until the matching pop.
  virtual void push_clip(const Rect& r) = 0;
  virtual void pop_clip() = 0;
};

}  // namespace eng
