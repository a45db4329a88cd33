#pragma once
// Counts the opaque fragments that reach each pixel: while counting, every fragment that
// passes the depth test adds one to the pixel's stencil value, and the counts are then read
// back through stencil-tested quads of coded colours. Benchmarks use it; the counted frame's
// colours are spoiled.
#include <array>

#include "engine/render/gl.h"

namespace eng {

struct OverdrawFigures {
  static constexpr int MAX_COUNT = 16;  // the last bin holds this many fragments or more
  bool valid = false;
  double per_pixel = 0.0;                     // fragments drawn over the pixels of the frame
  double per_covered = 0.0;                   // over the pixels any opaque draw reached
  double covered = 0.0;                       // share of the frame some opaque draw reached
  std::array<double, MAX_COUNT + 1> share{};  // share of the frame reached by n fragments
};

class OverdrawCounter {
 public:
  OverdrawCounter() = default;
  ~OverdrawCounter();
  OverdrawCounter(const OverdrawCounter&) = delete;
  OverdrawCounter& operator=(const OverdrawCounter&) = delete;

  // Before the counted draws, on the bound framebuffer; false (and logged once) when it has
  // no stencil bits to count in.
  bool begin();
  // After them: reads the counts over the viewport of width x height.
  OverdrawFigures end(int width, int height);

 private:
  bool ensure_program();

  GLuint program_ = 0, vao_ = 0;
  GLint code_loc_ = -1;
  bool failed_ = false;
};

}  // namespace eng
