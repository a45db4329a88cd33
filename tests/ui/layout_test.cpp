// Anchors and offsets, nested controls, layer scale, fitted images, scroll rows, screen mapping.
#include <gtest/gtest.h>

#include "engine/ui/control.h"
#include "engine/ui/image_rect.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_row.h"
#include "engine/ui/ui_layer.h"

using namespace eng;

namespace {
void expect_rect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.position.x, x);
  EXPECT_FLOAT_EQ(r.position.y, y);
  EXPECT_FLOAT_EQ(r.size.x, w);
  EXPECT_FLOAT_EQ(r.size.y, h);
}
}  // namespace

// The anchors al, at, ar, ab are fractions of the parent's size, and l, t, r, b are offsets added
// to them. The expected x, y, w, h are a position and a size, not two corners.
struct AnchorCase {
  const char* what;
  float al, at, ar, ab, l, t, r, b;
  float x, y, w, h;
};

// A control directly in a layer is placed in the 960 x 1704 screen. For the centred dialog the
// left edge is 480 - 260 = 220 and the right 480 + 260 = 740, so it is 520 wide. Where two
// opposite anchors are equal, the size comes from the offsets alone.
TEST(Anchors, PlaceInsideTheScreen) {
  const AnchorCase cases[] = {
      {"fill", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 960, 1704},
      {"centred dialog", 0.5f, 0.5f, 0.5f, 0.5f, -260, -190, 260, 190, 220, 662, 520, 380},
      {"top-right pill", 1, 0, 1, 0, -200, 12, -20, 60, 760, 12, 180, 48},
      {"bottom strip", 0, 1, 1, 1, 10, -100, -10, 0, 10, 1604, 940, 100},
      {"toast strip", 0, 0.115f, 1, 0.115f, 0, 0, 0, 52, 0, 0.115f * 1704, 960, 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UiLayer layer;
    auto* ctl = layer.add(std::make_unique<Control>());
    ctl->place(c.al, c.at, c.ar, c.ab, c.l, c.t, c.r, c.b);
    expect_rect(ctl->rect(), c.x, c.y, c.w, c.h);
  }
}

TEST(Anchors, ChildIsPlacedInItsParentAndTheLayerScaleApplies) {
  UiLayer layer;
  auto* parent = layer.add(std::make_unique<Control>());
  parent->place(0.5f, 0.5f, 0.5f, 0.5f, -100, -50, 100, 50);  // 380,802 .. 580,902
  auto* child = parent->add(std::make_unique<Control>());
  // Both horizontal anchors sit on the parent's right edge at 580, so x runs from 540 to 570; y
  // runs from 802 + 10 to 902 - 10.
  child->place(1, 0, 1, 1, -40, 10, -10, -10);
  expect_rect(child->rect(), 540, 812, 30, 80);
  EXPECT_TRUE(child->has_point({545, 850}));
  EXPECT_FALSE(child->has_point({535, 850}));
  EXPECT_FALSE(child->has_point({570, 850}));  // the far edge is outside
  // The scale applies to rect() without placing the child again; layout_rect() stays in unscaled
  // units.
  layer.scale = 0.5f;
  expect_rect(child->rect(), 270, 406, 15, 40);
  expect_rect(child->layout_rect(), 540, 812, 30, 80);
}

TEST(Anchors, ModulateMultipliesDownTheTree) {
  UiLayer layer;
  auto* a = layer.add(std::make_unique<Control>());
  a->modulate = {1, 0.5f, 1, 0.5f};
  auto* b = a->add(std::make_unique<Control>());
  b->modulate = {0.5f, 1, 1, 0.5f};
  // The product is taken per channel, alpha included: 0.5 * 0.5 = 0.25.
  const glm::vec4 m = b->modulate_in_tree();
  EXPECT_FLOAT_EQ(m.r, 0.5f);
  EXPECT_FLOAT_EQ(m.g, 0.5f);
  EXPECT_FLOAT_EQ(m.a, 0.25f);
}

// uv0 and uv1 bound the part of the image that is shown; only Cover crops it.
struct FitCase {
  const char* what;
  ImageFit fit;
  glm::vec2 image;
  Rect expect;
  glm::vec2 uv0, uv1;
};

// Fit takes the smaller of the two scales: 400 x 100 in a 200 x 100 box becomes 200 x 50, moved
// down 25 to centre it. Cover takes the larger: 100 x 100 grows to 200 x 200, of which the middle
// half is visible, v 0.25 to 0.75. An image without a size has no aspect to keep and takes the
// whole box.
TEST(FitImage, KeepsTheAspect) {
  const Rect box{{100, 100}, {200, 100}};
  const FitCase cases[] = {
      {"wide image fits the width", ImageFit::Fit, {400, 100}, {{100, 125}, {200, 50}}, {0, 0}, {1, 1}},
      {"tall image fits the height", ImageFit::Fit, {50, 100}, {{175, 100}, {50, 100}}, {0, 0}, {1, 1}},
      {"cover crops the sides", ImageFit::Cover, {400, 100}, box, {0.25f, 0}, {0.75f, 1}},
      {"cover crops top and bottom", ImageFit::Cover, {100, 100}, box, {0, 0.25f}, {1, 0.75f}},
      {"stretch fills", ImageFit::Stretch, {10, 40}, box, {0, 0}, {1, 1}},
      {"empty image fills", ImageFit::Fit, {0, 0}, box, {0, 0}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FittedImage f = fit_image(box, c.image, c.fit);
    expect_rect(f.dest, c.expect.position.x, c.expect.position.y, c.expect.size.x, c.expect.size.y);
    EXPECT_NEAR(f.uv_min.x, c.uv0.x, 1e-6);
    EXPECT_NEAR(f.uv_min.y, c.uv0.y, 1e-6);
    EXPECT_NEAR(f.uv_max.x, c.uv1.x, 1e-6);
    EXPECT_NEAR(f.uv_max.y, c.uv1.y, 1e-6);
  }
}

TEST(ScrollRow, GivesEachChildASlotAndClampsTheScroll) {
  UiLayer layer;
  auto* row = layer.add(std::make_unique<ScrollRow>());
  row->place(0, 0, 0, 0, 0, 0, 300, 100);
  row->item_width = 100;
  row->spacing = 20;
  Control* items[5];
  for (auto& it : items) {
    it = row->add(std::make_unique<Control>());
    // Filling the parent here means filling the slot the row hands out, not the whole row.
    it->fill_parent();
  }
  // Slot 2 starts at 2 * (100 + 20). The spacing lies only between items, so five take 580 and the
  // scroll ends at 280.
  expect_rect(items[2]->rect(), 240, 0, 100, 100);
  EXPECT_FLOAT_EQ(row->max_scroll(), 5 * 100 + 4 * 20 - 300);
  row->scroll_by(1000);
  EXPECT_FLOAT_EQ(row->scroll, 280);
  // Slot 4 starts at 480, less the scroll of 280: the last item ends exactly at the row's right
  // edge, 300.
  expect_rect(items[4]->rect(), 200, 0, 100, 100);
  row->scroll_by(-5000);
  EXPECT_FLOAT_EQ(row->scroll, 0);
}

struct WindowCase {
  int w, h;
  float scale, ox, oy;
};

// The scale is the smaller of w / 960 and h / 1704, and the other axis shares its leftover equally
// on both sides. At 540 x 960 the width decides with 0.5625; the screen is then 958.5 high, which
// leaves 0.75 above and below.
TEST(Screen, FitsThePortraitScreenUniformlyAndCentred) {
  const WindowCase cases[] = {
      {540, 960, 0.5625f, 0, (960 - 1704 * 0.5625f) / 2},
      {960, 1704, 1, 0, 0},
      {1280, 720, 720 / 1704.0f, (1280 - 960 * (720 / 1704.0f)) / 2, 0},
      {1080, 1000, 1000 / 1704.0f, (1080 - 960 * (1000 / 1704.0f)) / 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const ScreenTransform xf = screen_transform(c.w, c.h);
    EXPECT_FLOAT_EQ(xf.scale, c.scale);
    EXPECT_NEAR(xf.offset.x, c.ox, 1e-4);
    EXPECT_NEAR(xf.offset.y, c.oy, 1e-4);
    const glm::vec2 p{123.5f, 1600.25f};
    // Input needs the inverse mapping, so a point must survive the trip there and back.
    const glm::vec2 back = xf.window_to_screen(xf.screen_to_window(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
    // The screen's corners land inside the window.
    const glm::vec2 far = xf.screen_to_window({SCREEN_W, SCREEN_H});
    EXPECT_LE(far.x, c.w + 1e-3);
    EXPECT_LE(far.y, c.h + 1e-3);
  }
}

TEST(Screen, CurrentTransformFollowsTheWindowSize) {
  set_window_size(1280, 720);
  EXPECT_FLOAT_EQ(current_screen_transform().scale, 720 / 1704.0f);
  // A zero size would give a scale of 0, which cannot be inverted, so the last real size stays.
  set_window_size(0, 0);  // ignored
  EXPECT_EQ(window_size(), glm::ivec2(1280, 720));
  // The window size is shared by the whole process and would otherwise stay at 1280 x 720 for
  // later tests.
  set_window_size(540, 960);
}
