#include <gtest/gtest.h>

#include "engine/assets/image.h"
#include "tests/support/run_game.h"

namespace {

// Mean colour of a horizontal band of rows [y0, y1) of the picture.
glm::vec3 band_mean(const eng::Image& img, int y0, int y1) {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width(); x += 3, ++n) sum += glm::vec3(img.get_pixel(x, y));
  return sum / float(n);
}

TEST(Horizon, CapturesTheSkyOverTheGroundInEverySkyMode) {
  auto dir = jztest::scratch_dir("horizon");
  jztest::GameRun run = jztest::run_game("--horizon --nohud", dir, 240);
  ASSERT_TRUE(run.has_line("HORIZON_DONE")) << run.out;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.with_prefix("SKY_MODE ").size(), 4u) << run.out;
  ASSERT_EQ(run.with_prefix("SHOT ").size(), 5u) << run.out;

  auto shots = dir / "shots";
  auto gradient = eng::Image::load((shots / "horizon_gradient.png").string());
  ASSERT_TRUE(gradient.has_value());
  EXPECT_EQ(gradient->width(), 270);
  EXPECT_EQ(gradient->height(), 480);
  // Rows are top to bottom: the top is blue sky, bluer than it is red.
  glm::vec3 top = band_mean(*gradient, 0, 20);
  EXPECT_GT(top.b, top.r + 0.1f) << "top " << top.r << "," << top.g << "," << top.b;
  // The lower part shows something other than sky: a lit ground.
  glm::vec3 low = band_mean(*gradient, 440, 480);
  EXPECT_GT(glm::length(low - top), 0.08f);
  for (int m = 0; m < 4; ++m)
    EXPECT_TRUE(std::filesystem::exists(shots / ("horizon_sky" + std::to_string(m) + ".png"))) << m;
}

}  // namespace
