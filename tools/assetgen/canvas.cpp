/*
 * Stores pictures as rows of float pixels, draws shapes into them and turns them into files or
 * encoded bytes. Each Painter shape supplies a bounding box and a signed distance function to
 * fill, which converts distance to coverage and passes it to Canvas::blend. Drawing order matters,
 * since each shape is blended over what is already there. Values stay float until output, where
 * the byte encoders clamp and round them, so repeated blending does not build up 8-bit rounding
 * errors.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"

// Files are written through eng::Image; pictures packed inside model files are encoded in
// memory, which eng::Image does not offer, by a copy of the encoder private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
// stb's own code trips these; GCC reports them at the end of the file, so they stay off.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>

namespace jz::assetgen {

namespace {

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Negative distances lie inside the shape. A pixel centre 0.5 inside gets 1, one 0.25 outside gets
// 0.25, and one 0.5 or more outside gets 0.
float coverage(float signed_dist) { return std::clamp(0.5f - signed_dist, 0.0f, 1.0f); }

}  // namespace

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

const Rgba& Canvas::wrapped(int x, int y) const {
  // The remainder of a negative number is negative or zero in C++, hence the second step: with a
  // width of 8, x = -1 gives -1, then 7.
  x = ((x % w_) + w_) % w_;
  y = ((y % h_) + h_) % h_;
  return at(x, y);
}

void Canvas::blend(int x, int y, Rgba c, float a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  a *= c.a;
  if (a <= 0) return;
  Rgba& d = at(x, y);
  float out_a = a + d.a * (1 - a);
  if (out_a <= 0) return;
  // Stored colour is not premultiplied, so the weighted sum is divided by the resulting alpha.
  // Coverage 0.5 over a pixel of alpha 0.5 gives alpha 0.75, with the new colour weighing two
  // thirds and the old one third.
  glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(d) * d.a * (1 - a)) / out_a;
  d = Rgba(rgb, out_a);
}

// An odd last row or column is dropped: a 5 by 4 canvas becomes 2 by 2.
Canvas Canvas::halved() const {
  Canvas out(w_ / 2, h_ / 2);
  for (int y = 0; y < out.h_; ++y)
    for (int x = 0; x < out.w_; ++x) {
      // Colour is averaged weighted by alpha so transparent pixels do not darken edges.
      Rgba s(0);
      glm::vec3 rgb(0);
      for (int k = 0; k < 4; ++k) {
        const Rgba& p = at(2 * x + (k & 1), 2 * y + (k >> 1));
        rgb += glm::vec3(p) * p.a;
        s += p;
      }
      float a = s.a / 4;
      // One opaque red pixel among three clear ones gives pure red at alpha 0.25. When all four
      // are clear there is no weight to divide by, so the plain mean keeps their colour.
      out.at(x, y) = a > 0 ? Rgba(rgb / s.a, a) : Rgba(glm::vec3(s) / 4.0f, 0);
    }
  return out;
}

Canvas Canvas::trimmed(float threshold, int pad) const {
  // The box starts inside out, so the first pixel that passes sets all four sides, and x1 is still
  // -1 if none does.
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (at(x, y).a > threshold) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return Canvas(1, 1);
  x0 = std::max(0, x0 - pad);
  y0 = std::max(0, y0 - pad);
  x1 = std::min(w_ - 1, x1 + pad);
  y1 = std::min(h_ - 1, y1 + pad);
  Canvas out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.at(x - x0, y - y0) = at(x, y);
  return out;
}

std::vector<uint8_t> Canvas::bytes(int channels) const {
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * channels);
  for (size_t i = 0; i < px_.size(); ++i)
    for (int c = 0; c < channels; ++c) out[i * channels + c] = to_byte(px_[i][c]);
  return out;
}

bool Canvas::opaque() const {
  // Compares the float alpha, so 0.999 counts as transparent although it would round to byte 255.
  return std::all_of(px_.begin(), px_.end(), [](const Rgba& p) { return p.a >= 1.0f; });
}

eng::Image Canvas::image(eng::Image::Format f) const {
  eng::Image img = eng::Image::create(w_, h_, f);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) img.set_pixel(x, y, at(x, y));
  return img;
}

bool Canvas::save_png(const std::string& path) const {
  return make_parent_dirs(path) &&
         image(opaque() ? eng::Image::Format::RGB8 : eng::Image::Format::RGBA8).save_png(path);
}

bool Canvas::save_jpg(const std::string& path, int quality) const {
  return make_parent_dirs(path) && image(eng::Image::Format::RGB8).save_jpg(path, quality);
}

bool Canvas::save_hdr(const std::string& path) const {
  return make_parent_dirs(path) && image(eng::Image::Format::RGBF).save_hdr(path);
}

namespace {
// stb may hand over the encoded data in several pieces, so each call appends to the vector passed
// as context.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
}  // namespace

std::vector<uint8_t> Canvas::encode_png() const {
  int channels = opaque() ? 3 : 4;
  std::vector<uint8_t> b = bytes(channels), out;
  stbi_write_png_to_func(append_bytes, &out, w_, h_, channels, b.data(), w_ * channels);
  return out;
}

std::vector<uint8_t> Canvas::encode_jpg(int quality) const {
  std::vector<uint8_t> b = bytes(3), out;
  stbi_write_jpg_to_func(append_bytes, &out, w_, h_, 3, b.data(), quality);
  return out;
}

// dist gives the signed distance in pixels, negative inside. The box grows by one pixel because
// soft edges reach half a pixel past the outline, and it is clipped to the canvas, so shapes may
// lie partly or wholly outside.
template <class Dist>
void Painter::fill(glm::vec2 lo, glm::vec2 hi, Rgba col, Dist dist) {
  int x0 = std::max(0, static_cast<int>(std::floor(lo.x - 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(lo.y - 1)));
  int x1 = std::min(c_.width() - 1, static_cast<int>(std::ceil(hi.x + 1)));
  int y1 = std::min(c_.height() - 1, static_cast<int>(std::ceil(hi.y + 1)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float a = coverage(dist(glm::vec2(x + 0.5f, y + 0.5f)));
      if (a > 0) c_.blend(x, y, col, a);
    }
}

void Painter::circle(glm::vec2 centre, float r, Rgba col) {
  fill(centre - r, centre + r, col, [&](glm::vec2 p) { return glm::length(p - centre) - r; });
}

void Painter::ring(glm::vec2 centre, float r, float width, Rgba col) {
  // The width straddles r: radius 10 and width 4 paint from 8 to 12.
  float o = r + width / 2;
  fill(centre - o, centre + o, col,
       [&](glm::vec2 p) { return std::fabs(glm::length(p - centre) - r) - width / 2; });
}

void Painter::ellipse(glm::vec2 centre, glm::vec2 radii, Rgba col) {
  // Scaled-circle distance, corrected by the gradient length: exact enough for edges.
  fill(centre - radii, centre + radii, col, [&](glm::vec2 p) {
    glm::vec2 q = (p - centre) / radii;
    float k = glm::length(q);
    // Gradient of k at p; dividing by its length turns the scaled value into pixels. With radii 20
    // and 10, a point 1 pixel beyond the long end has k = 1.05 and gradient 0.05, giving 1. The
    // lower limits avoid dividing by zero at the centre.
    glm::vec2 g = q / (radii * std::max(k, 1e-6f));
    return (k - 1) / std::max(glm::length(g), 1e-6f);
  });
}

void Painter::rounded_rect(glm::vec2 lo, glm::vec2 hi, float radius, Rgba col) {
  glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  // A radius above half the shorter side would push the corner centres past each other.
  radius = std::min(radius, std::min(half.x, half.y));
  fill(lo, hi, col, [&](glm::vec2 p) {
    // q is measured from the corner circle's centre. The length term handles points beyond it, the
    // min term those within the inner rectangle.
    glm::vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  });
}

namespace {
float segment_dist(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  // A segment of zero length has no direction, so its distance is taken to a, and a capsule with
  // equal ends draws a circle.
  float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0;
  return glm::length(p - (a + ab * t));
}
}  // namespace

void Painter::capsule(glm::vec2 a, glm::vec2 b, float r, Rgba col) {
  fill(glm::min(a, b) - r, glm::max(a, b) + r, col, [&](glm::vec2 p) { return segment_dist(p, a, b) - r; });
}

void Painter::polyline(const std::vector<glm::vec2>& pts, float r, Rgba col) {
  if (pts.empty()) return;
  glm::vec2 lo = pts[0], hi = pts[0];
  for (auto& p : pts) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  fill(lo - r, hi + r, col, [&](glm::vec2 p) {
    // Starting from the first point lets a single-point list draw a dot. Taking the minimum over
    // all segments within one fill blends each pixel once, so translucent strokes do not darken at
    // the joins.
    float d = glm::length(p - pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, segment_dist(p, pts[i - 1], pts[i]));
    return d - r;
  });
}

void Painter::polygon(const std::vector<glm::vec2>& pts, Rgba col) {
  if (pts.size() < 3) return;
  glm::vec2 lo = pts[0], hi = pts[0];
  for (auto& p : pts) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  fill(lo, hi, col, [&](glm::vec2 p) {
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      d = std::min(d, segment_dist(p, pts[j], pts[i]));
      // Counts edges crossed by a ray towards positive x; an odd count means inside. Comparing
      // both ends with the same strict test counts a shared vertex once and skips horizontal
      // edges, which would otherwise divide by zero.
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
    return inside ? -d : d;
  });
}

bool make_parent_dirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent, so nothing is created and the result is true.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return !ec;
}

}  // namespace jz::assetgen
