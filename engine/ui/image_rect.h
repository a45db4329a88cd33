#pragma once
// A picture placed in the control's rectangle with its aspect ratio kept: Fit shows all of it
// centred, Cover fills the rectangle and crops the overflow, Stretch ignores the aspect.
#include <memory>

#include "engine/ui/control.h"

namespace eng {

class Texture;

enum class ImageFit { Fit, Cover, Stretch };

// Where an image of size image_size lands inside box, and which part of it (uv_min..uv_max).
struct FittedImage {
  Rect dest;
  glm::vec2 uv_min{0.0f};
  glm::vec2 uv_max{1.0f};
};
FittedImage fit_image(const Rect& box, glm::vec2 image_size, ImageFit fit);

class ImageRect : public Control {
 public:
  using Control::Control;

  std::shared_ptr<Texture> texture;  // nothing is drawn without one
  ImageFit fit = ImageFit::Fit;

  void draw(UiCanvas& canvas, const Rect& r, const glm::vec4& modulate) const override;
};

}  // namespace eng
