#pragma once
// A line of live text (numbers, prices) in a TrueType font at a pixel size, with an optional
// outline and drop shadow, aligned inside the control's rectangle.
#include <memory>
#include <string>

#include "engine/ui/control.h"

namespace eng {

class Font;

enum class Align { Begin, Centre, End };

class Label : public Control {
 public:
  using Control::Control;

  std::string text;
  std::shared_ptr<Font> font;  // null: the default font
  int font_size = 16;
  glm::vec4 color{1.0f};
  int outline_size = 0;
  glm::vec4 outline_color{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 shadow_offset{0.0f};
  glm::vec4 shadow_color{0.0f};  // drawn only with a non-zero alpha
  Align h_align = Align::Begin;
  Align v_align = Align::Centre;

  // The face the label draws with: its own, else the default one (may be null).
  std::shared_ptr<Font> used_font() const;
  // Pen position of the first glyph's baseline inside r.
  glm::vec2 text_origin(const Rect& r) const;

  void draw(UiCanvas& canvas, const Rect& r, const glm::vec4& modulate) const override;
};

}  // namespace eng
