#pragma once
// The 2D control: a node placed by four anchors (fractions of the parent's rectangle) and
// four offsets in logical pixels added to the anchored edges. A control's parent rectangle is
// its parent control's, or the whole logical screen for a control directly under a UiLayer.
#include <glm/glm.hpp>

#include "engine/scene/node.h"
#include "engine/ui/rect.h"

namespace eng {

class UiCanvas;
class UiLayer;

class Control : public Node {
 public:
  enum class MouseFilter { Stop, Pass, Ignore };

  using Node::Node;

  float anchor_left = 0.0f, anchor_top = 0.0f, anchor_right = 0.0f, anchor_bottom = 0.0f;
  float offset_left = 0.0f, offset_top = 0.0f, offset_right = 0.0f, offset_bottom = 0.0f;
  // Multiplies the colour of this control and everything under it.
  glm::vec4 modulate{1.0f};
  // Children outside the rectangle are cut off when set.
  bool clip_children = false;
  MouseFilter mouse_filter = MouseFilter::Stop;

  void set_anchors(float l, float t, float r, float b);
  void set_offsets(float l, float t, float r, float b);
  void place(float al, float at, float ar, float ab, float l, float t, float r, float b);
  // Anchors and offsets that make the control fill its parent.
  void fill_parent() { place(0, 0, 1, 1, 0, 0, 0, 0); }

  // Rectangle in the layer's own coordinates (before the layer's scale).
  Rect layout_rect() const;
  // Rectangle in logical screen pixels (the layer's scale applied).
  Rect rect() const;
  bool has_point(glm::vec2 screen_point) const { return rect().has_point(screen_point); }
  // Product of the modulate colours from the layer down to this control.
  glm::vec4 modulate_in_tree() const;
  // The layer this control is drawn in, or null.
  UiLayer* layer() const;

  // Rectangle handed to child c as its parent rectangle (a scroll row gives each child a slot).
  virtual Rect child_area(const Control& child, const Rect& own) const { return own; }
  // Draws this control alone (children are drawn after it by the renderer).
  virtual void draw(UiCanvas& canvas, const Rect& r, const glm::vec4& modulate) const {}
};

// The anchored rectangle of a control inside a parent rectangle.
Rect anchored_rect(const Rect& parent, float al, float at, float ar, float ab, float l, float t, float r,
                   float b);

}  // namespace eng
