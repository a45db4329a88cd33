/*
 * Computes where a picture lands in a box and which part of its texture is shown, then hands both
 * to the canvas. Fit shrinks the destination, while Cover keeps it and narrows the uv range.
 */
#include "engine/ui/image_rect.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/ui/ui_canvas.h"

namespace eng {

FittedImage fit_image(const Rect& box, glm::vec2 image_size, ImageFit fit) {
  FittedImage out{box, {0.0f, 0.0f}, {1.0f, 1.0f}};
  if (fit == ImageFit::Stretch || image_size.x <= 0.0f || image_size.y <= 0.0f || box.size.x <= 0.0f ||
      box.size.y <= 0.0f)
    return out;
  const float sx = box.size.x / image_size.x, sy = box.size.y / image_size.y;
  if (fit == ImageFit::Fit) {
    // A 100x100 image in a 200x100 box has scales 2 and 1; the smaller gives 100x100, placed 50
    // from the left.
    const glm::vec2 size = image_size * std::min(sx, sy);
    out.dest = {box.position + (box.size - size) * 0.5f, size};
    return out;
  }
  // Cover: scale to fill, then keep the centred part of the image that fits the box.
  const glm::vec2 shown = box.size / std::max(sx, sy);  // in image pixels
  // With the same sizes Cover shows 100x50 image pixels, so v runs from 0.25 to 0.75.
  const glm::vec2 margin = (image_size - shown) * 0.5f / image_size;
  out.uv_min = margin;
  out.uv_max = glm::vec2(1.0f) - margin;
  return out;
}

void ImageRect::draw(UiCanvas& canvas, const Rect& r, const glm::vec4& mod) const {
  if (!texture) return;
  const FittedImage f = fit_image(r, glm::vec2(texture->width(), texture->height()), fit);
  canvas.image(*texture, f.dest, f.uv_min, f.uv_max, mod);
}

}  // namespace eng
