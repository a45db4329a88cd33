/*
 * Feeds quads in paint order to DrawBatches and compares the draw number given to each. The
 * expected numbers interleave the three kinds: number % 3 is the kind and number / 3 the layer. A
 * quad takes the lowest number of its kind that is not below that of any earlier quad it overlaps.
 * A shape over a glyph in draw 2 therefore gets 3, and an image over that shape gets 4.
 */
#include "engine/ui/draw_batches.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Quad {
  glm::vec2 lo, hi;
  int kind;
};

// The values matter: they are the remainders in the draw numbers expected below, so changing one
// changes the tables.
constexpr int SHAPE = 0, IMAGE = 1, GLYPH = 2;

// Starts from a fresh, reset batcher, so no case sees the quads of another.
std::vector<int> batches_of(const std::vector<Quad>& quads) {
  eng::DrawBatches b;
  b.reset();
  std::vector<int> out;
  for (const Quad& q : quads) out.push_back(b.add(q.lo, q.hi, q.kind));
  return out;
}

}  // namespace

TEST(DrawBatches, QuadsShareADrawOfTheirKindUnlessAnOverlapOrdersThem) {
  const struct {
    const char* what;
    std::vector<Quad> quads;
    std::vector<int> batches;
  } cases[] = {
      {"a row of buttons, each a panel, an icon and a label: one draw per kind",
       {{{0, 0}, {40, 40}, SHAPE},
        {{5, 5}, {35, 35}, IMAGE},
        {{10, 10}, {30, 20}, GLYPH},
        {{40, 0}, {80, 40}, SHAPE},  // touches the first panel's edge only
        {{45, 5}, {75, 35}, IMAGE},
        {{50, 10}, {70, 20}, GLYPH}},
       {0, 1, 2, 0, 1, 2}},
      {"a panel over a label goes into a later draw",
       {{{0, 0}, {40, 40}, SHAPE},
        {{10, 10}, {30, 20}, GLYPH},
        {{0, 0}, {100, 100}, SHAPE},
        {{20, 20}, {60, 60}, IMAGE}},
       {0, 2, 3, 4}},
      {"overlapping quads of one kind stay in one draw, in their order",
       {{{0, 0}, {40, 40}, IMAGE}, {{20, 20}, {60, 60}, IMAGE}, {{30, 30}, {50, 50}, IMAGE}},
       {1, 1, 1}},
      {"a quad clear of the stack goes back to the first draw of its kind",
       {{{0, 0}, {40, 40}, SHAPE},
        {{0, 0}, {40, 40}, IMAGE},
        {{0, 0}, {40, 40}, SHAPE},
        {{200, 200}, {240, 240}, IMAGE},
        {{200, 0}, {240, 40}, SHAPE}},
       {0, 1, 3, 1, 0}},
      {"only the latest overlap counts: a glyph over an image over a panel",
       {{{0, 0}, {100, 100}, SHAPE},
        {{10, 10}, {90, 90}, IMAGE},
        {{20, 20}, {30, 30}, GLYPH},
        {{50, 50}, {60, 60}, IMAGE}},
       {0, 1, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(batches_of(c.quads), c.batches);
  }
}

TEST(DrawBatches, ResetForgetsTheQuadsDrawnSoFar) {
  eng::DrawBatches b;
  b.reset();
  EXPECT_EQ(b.add({0, 0}, {10, 10}, IMAGE), 1);
  // The shape covers the image in draw 1, so draw 0 would put it underneath; the next shape draw
  // is 3.
  EXPECT_EQ(b.add({0, 0}, {10, 10}, SHAPE), 3);
  b.reset();
  EXPECT_EQ(b.add({0, 0}, {10, 10}, SHAPE), 0);
}
