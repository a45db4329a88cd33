#pragma once
// Orders the quads of a 2D frame into draws of one kind each (shapes, pictures, glyphs), so
// each draw's program does one kind of work: a software rasteriser runs every branch of a
// shader on every pixel, so one program for all three would pay for all three everywhere.
// Quads that overlap keep their order; quads that do not may be drawn in any order.
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class DrawBatches {
 public:
  static constexpr int KINDS = 3;

  // Forgets every quad.
  void reset();
  // The batch of the next quad, covering lo..hi (window pixels) and of the given kind: the
  // first batch of that kind after every earlier quad of another kind that it overlaps, and
  // not before any of its own kind that it overlaps. Batch b holds quads of kind b % KINDS;
  // batches draw in ascending order, the quads of one in the order they came.
  int add(glm::vec2 lo, glm::vec2 hi, int kind);

 private:
  struct Box {
    glm::vec2 lo, hi;
  };
  std::vector<std::vector<Box>> batches_;  // the quads' boxes, by batch
};

}  // namespace eng
