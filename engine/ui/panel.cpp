/*
 * Draws the panel as one rounded rectangle, tinting fill and border by the inherited colour.
 */
#include "engine/ui/panel.h"

#include "engine/ui/ui_canvas.h"

namespace eng {

void Panel::draw(UiCanvas& canvas, const Rect& r, const glm::vec4& mod) const {
  canvas.rounded_rect(r, fill * mod, corner_radius, border_width, border_color * mod);
}

}  // namespace eng
