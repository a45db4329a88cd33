#pragma once
// A filled rectangle with rounded corners and a border drawn inside its edge.
#include "engine/ui/control.h"

namespace eng {

class Panel : public Control {
 public:
  using Control::Control;

  glm::vec4 fill{1.0f};
  float corner_radius = 0.0f;
  float border_width = 0.0f;
  glm::vec4 border_color{0.0f};

  void draw(UiCanvas& canvas, const Rect& r, const glm::vec4& modulate) const override;
};

}  // namespace eng
