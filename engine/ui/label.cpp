/*
 * Places one line of text by measuring it with the font, then draws it in up to three passes that
 * share one origin.
 */
#include "engine/ui/label.h"

#include "engine/ui/font.h"
#include "engine/ui/ui_canvas.h"

namespace eng {

std::shared_ptr<Font> Label::used_font() const { return font ? font : Font::default_font(); }

namespace {
float aligned(Align a, float start, float room, float used) {
  // Text wider than the room makes the difference negative, so centred text overhangs both sides
  // equally.
  if (a == Align::Centre) return start + (room - used) * 0.5f;
  if (a == Align::End) return start + room - used;
  return start;
}
}  // namespace

glm::vec2 Label::text_origin(const Rect& r) const {
  std::shared_ptr<Font> f = used_font();
  if (!f) return r.position;
  const float w = f->text_width(text, font_size);
  const float asc = f->ascent(font_size), h = f->line_height(font_size);
  return {aligned(h_align, r.position.x, r.size.x, w), aligned(v_align, r.position.y, r.size.y, h) + asc};
}

void Label::draw(UiCanvas& canvas, const Rect& r, const glm::vec4& mod) const {
  std::shared_ptr<Font> f = used_font();
  if (!f || text.empty()) return;
  const glm::vec2 o = text_origin(r);
  // Later passes paint over earlier ones, so the order is shadow, outline, fill. The shadow takes
  // the outline size to match the outlined silhouette.
  if (shadow_color.a > 0.0f)
    canvas.text(*f, text, font_size, o + shadow_offset, shadow_color * mod, outline_size);
  if (outline_size > 0 && outline_color.a > 0.0f)
    canvas.text(*f, text, font_size, o, outline_color * mod, outline_size);
  canvas.text(*f, text, font_size, o, color * mod, 0);
}

}  // namespace eng
