// Tiling textures repeat without a seam: the step across the wrap edge is no larger than
// the ordinary step between neighbouring pixels inside the picture.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/assetgen/image_io.h"
#include "tools/assetgen/asset_table.h"

using namespace assetgen_test;

namespace {

struct Steps {
  double edge = 0, inner = 0;
};

// Mean absolute difference across the wrap (last column to first, last row to first)
// against the same measure between two neighbouring columns and rows in the middle.
Steps wrap_steps(const Pixels& p) {
  Steps s;
  auto diff = [&](int x0, int y0, int x1, int y1) {
    double d = 0;
    for (int c = 0; c < 3; ++c) d += std::fabs(double(p.at(x0, y0)[c]) - p.at(x1, y1)[c]);
    return d;
  };
  for (int y = 0; y < p.h; ++y) {
    s.edge += diff(p.w - 1, y, 0, y);
    s.inner += diff(p.w / 2 - 1, y, p.w / 2, y);
  }
  for (int x = 0; x < p.w; ++x) {
    s.edge += diff(x, p.h - 1, x, 0);
    s.inner += diff(x, p.h / 2 - 1, x, p.h / 2);
  }
  return s;
}

// Three by three copies, each shrunk to at most 320 pixels, for looking at.
Pixels tiled3x3(const Pixels& p) {
  int step = (p.w + 319) / 320;
  int tw = p.w / step, th = p.h / step;
  Pixels out{tw * 3, th * 3, std::vector<unsigned char>(static_cast<size_t>(tw) * th * 36)};
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x)
      for (int c = 0; c < 4; ++c) out.at(x, y)[c] = p.at((x % tw) * step, (y % th) * step)[c];
  return out;
}

}  // namespace

TEST(SeamlessTextures, EdgeStepMatchesInteriorStep) {
  for (std::string_view name : jz::assetgen::TILING_TEXTURES) {
    Pixels p = load_pixels(project_path("ui/" + std::string(name)));
    ASSERT_GT(p.w, 8) << name;
    Steps s = wrap_steps(p);
    // JPEG blocks add a little noise at any column; allow a quarter more than inside.
    EXPECT_LT(s.edge, s.inner * 1.25 + p.w)
        << name << " shows a seam: edge " << s.edge << " inner " << s.inner;
    EXPECT_TRUE(save_pixels(artifact_path("tiled_" + std::string(name) + ".png"), tiled3x3(p)));
  }
}

TEST(SeamlessTextures, ADeliberateSeamIsCaught) {
  // A crop of two thirds no longer wraps: its far edge meets pixels that were not its
  // neighbours, and the check must see that break.
  Pixels p = load_pixels(project_path("ui/tex_stone.png"));
  ASSERT_GT(p.w, 8);
  Pixels crop{p.w * 2 / 3, p.h * 2 / 3, {}};
  crop.rgba.resize(static_cast<size_t>(crop.w) * crop.h * 4);
  for (int y = 0; y < crop.h; ++y)
    for (int x = 0; x < crop.w; ++x)
      for (int c = 0; c < 4; ++c) crop.at(x, y)[c] = p.at(x, y)[c];
  Steps s = wrap_steps(crop);
  EXPECT_GT(s.edge, s.inner * 1.25 + crop.w);
}
