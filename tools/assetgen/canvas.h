#pragma once
// A float RGBA picture with anti-aliased drawing and PNG / JPEG / HDR output.
// Colours are display (sRGB) values in 0..1; the HDR sky stores linear light instead.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/assets/image.h"

namespace jz::assetgen {

using Rgba = glm::vec4;

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, Rgba fill = Rgba(0, 0, 0, 0));

  int width() const { return w_; }
  int height() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  // Wraps around both edges, for tiling work.
  const Rgba& wrapped(int x, int y) const;

  // Source-over blend of c with coverage a (0..1) at one pixel.
  void blend(int x, int y, Rgba c, float a);

  // Half-size copy, each pixel the mean of four.
  Canvas halved() const;
  // The smallest rectangle holding every pixel with alpha above `threshold`, plus pad.
  Canvas trimmed(float threshold, int pad) const;

  bool opaque() const;
  eng::Image image(eng::Image::Format f) const;

  // Writers return false (and log) when the file cannot be written. PNGs drop the alpha
  // channel when every pixel is opaque.
  bool save_png(const std::string& path) const;
  bool save_jpg(const std::string& path, int quality = 92) const;
  // Linear RGB in radiance RGBE form; alpha is ignored.
  bool save_hdr(const std::string& path) const;
  // Encoded file contents, for pictures packed into model files.
  std::vector<uint8_t> encode_png() const;
  std::vector<uint8_t> encode_jpg(int quality = 90) const;

 private:
  std::vector<uint8_t> bytes(int channels) const;
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

// Anti-aliased shapes drawn with signed distances: coverage is 0.5 on the outline and
// fades over one pixel, so every edge is soft by the same amount at any size.
class Painter {
 public:
  explicit Painter(Canvas& c) : c_(c) {}

  void circle(glm::vec2 centre, float r, Rgba col);
  void ring(glm::vec2 centre, float r, float width, Rgba col);
  void ellipse(glm::vec2 centre, glm::vec2 radii, Rgba col);
  void rounded_rect(glm::vec2 lo, glm::vec2 hi, float radius, Rgba col);
  // A stroke with round ends from a to b.
  void capsule(glm::vec2 a, glm::vec2 b, float r, Rgba col);
  // Any simple polygon, even-odd filled.
  void polygon(const std::vector<glm::vec2>& pts, Rgba col);
  // Stroke of a polyline with round joins.
  void polyline(const std::vector<glm::vec2>& pts, float r, Rgba col);

 private:
  template <class Dist>
  void fill(glm::vec2 lo, glm::vec2 hi, Rgba col, Dist dist);
  Canvas& c_;
};

// Every directory above path is created; false when that fails.
bool make_parent_dirs(const std::string& path);

}  // namespace jz::assetgen
