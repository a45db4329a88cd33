#pragma once
// A horizontal strip that gives each child an equal slot, left to right, shifted by `scroll`;
// children are cut off at the strip's edges.
#include "engine/ui/control.h"

namespace eng {

class ScrollRow : public Control {
 public:
  ScrollRow() { clip_children = true; }
  explicit ScrollRow(std::string name) : Control(std::move(name)) { clip_children = true; }

  float item_width = 100.0f;
  float spacing = 0.0f;
  float scroll = 0.0f;  // pixels scrolled to the left

  // Largest useful scroll for the current children.
  float max_scroll() const;
  void scroll_by(float dx);

  Rect child_area(const Control& child, const Rect& own) const override;
};

}  // namespace eng
