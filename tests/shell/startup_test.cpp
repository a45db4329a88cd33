/*
 * Checks the sky gradient image row by row against the sky colours, and the direction and shadow
 * set-up of the sun.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/environment.h"

namespace {

// Column 7 stands for its whole row, since a row has one colour.
glm::vec3 pixel(const eng::Image& img, int y) { return glm::vec3(img.get_pixel(7, y)); }

TEST(SkyGradient, EndRowsExactAndMiddleRowsNearTheHorizon) {
  eng::Image img = jz::make_sky_gradient();
  ASSERT_EQ(img.width(), 512);
  ASSERT_EQ(img.height(), 256);
  // Half of one 8-bit step, about 0.002: the most that rounding a colour to a byte can move it.
  const float q = 0.5f / 255.0f;  // 8-bit quantisation
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(pixel(img, 0)[c], jz::SKY_ZENITH[c], q);
    EXPECT_NEAR(pixel(img, 255)[c], jz::SKY_GROUND[c], q);
  }
  for (int y : {127, 128}) {
    glm::vec3 p = pixel(img, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], jz::SKY_HORIZON[c], 0.03f * jz::SKY_HORIZON[c]) << y;
  }
  // The horizon colour as a byte image would store it. With 256 rows the middle falls between 127
  // and 128, so no row may hold exactly this colour.
  glm::vec3 horizon8 = glm::round(jz::SKY_HORIZON * 255.0f) / 255.0f;
  for (int y = 0; y < 256; ++y) EXPECT_NE(pixel(img, y), horizon8) << "row " << y;
  // Every pixel of a row has the row's colour.
  EXPECT_EQ(img.get_pixel(0, 40), img.get_pixel(511, 40));
}

TEST(Sun, TravelsAlongItsMinusZInTheDocumentedDirection) {
  auto sun = jz::make_sun();
  // The third basis column is the node's z axis, and the light travels against it.
  glm::vec3 d = -sun->global_transform().basis[2];
  EXPECT_NEAR(d.x, -0.369f, 1e-3);
  EXPECT_NEAR(d.y, -0.766f, 1e-3);
  EXPECT_NEAR(d.z, 0.527f, 1e-3);
  EXPECT_TRUE(sun->shadow_enabled);
  EXPECT_EQ(sun->shadow_mode, eng::DirectionalLight::ShadowMode::Parallel2Splits);
  EXPECT_FLOAT_EQ(sun->shadow_max_distance, 7.0f);
}

}  // namespace
