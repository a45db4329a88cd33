/*
 * Computes where a control sits on screen and how it is tinted, by walking up its parents at each
 * call. Layout is resolved in unscaled units from the outermost control inwards, and the layer's
 * scale is applied once at the end.
 */
#include "engine/ui/control.h"

#include "engine/ui/screen.h"
#include "engine/ui/ui_layer.h"

namespace eng {

Rect anchored_rect(const Rect& parent, float al, float at, float ar, float ab, float l, float t, float r,
                   float b) {
  const glm::vec2 p0 = parent.position, sz = parent.size;
  // Anchors are fractions of the parent and offsets are added on top: in a 200 wide parent at x =
  // 10, anchors 0 and 1 with offsets 5 and -5 span 15 to 205.
  const glm::vec2 top_left(p0.x + sz.x * al + l, p0.y + sz.y * at + t);
  const glm::vec2 bottom_right(p0.x + sz.x * ar + r, p0.y + sz.y * ab + b);
  return {top_left, bottom_right - top_left};
}

void Control::set_anchors(float l, float t, float r, float b) {
  anchor_left = l;
  anchor_top = t;
  anchor_right = r;
  anchor_bottom = b;
}

void Control::set_offsets(float l, float t, float r, float b) {
  offset_left = l;
  offset_top = t;
  offset_right = r;
  offset_bottom = b;
}

void Control::place(float al, float at, float ar, float ab, float l, float t, float r, float b) {
  set_anchors(al, at, ar, ab);
  set_offsets(l, t, r, b);
}

Rect Control::layout_rect() const {
  Rect parent_rect{{0.0f, 0.0f}, {SCREEN_W, SCREEN_H}};
  // Only the direct parent counts; under any other kind of node the control is laid out against
  // the full screen.
  if (const auto* pc = dynamic_cast<const Control*>(parent()))
    parent_rect = pc->child_area(*this, pc->layout_rect());
  return anchored_rect(parent_rect, anchor_left, anchor_top, anchor_right, anchor_bottom, offset_left,
                       offset_top, offset_right, offset_bottom);
}

Rect Control::rect() const {
  const UiLayer* l = layer();
  return layout_rect().scaled(l ? l->scale : 1.0f);
}

glm::vec4 Control::modulate_in_tree() const {
  glm::vec4 m{1.0f};
  // Tints multiply through non-control nodes too, so alpha 0.5 inside alpha 0.5 gives 0.25.
  for (const Node* n = this; n; n = n->parent())
    if (const auto* c = dynamic_cast<const Control*>(n)) m *= c->modulate;
  return m;
}

UiLayer* Control::layer() const {
  for (Node* n = parent(); n; n = n->parent())
    if (auto* l = dynamic_cast<UiLayer*>(n)) return l;
  return nullptr;
}

}  // namespace eng
