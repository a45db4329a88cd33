/*
 * Lays children out in equal slots by their index and limits how far the strip can scroll.
 */
#include "engine/ui/scroll_row.h"

#include <algorithm>

namespace eng {

float ScrollRow::max_scroll() const {
  const float n = static_cast<float>(child_count());
  // Spacing counts only between items: five of 100 with spacing 10 take 540, so a 300-wide row
  // scrolls up to 240.
  const float content = n > 0 ? n * item_width + (n - 1) * spacing : 0.0f;
  return std::max(0.0f, content - layout_rect().size.x);
}

void ScrollRow::scroll_by(float dx) { scroll = std::clamp(scroll + dx, 0.0f, max_scroll()); }

Rect ScrollRow::child_area(const Control& child, const Rect& own) const {
  const float i = static_cast<float>(std::max(child.index_in_parent(), 0));
  return {{own.position.x + i * (item_width + spacing) - scroll, own.position.y}, {item_width, own.size.y}};
}

}  // namespace eng
