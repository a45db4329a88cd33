/*
 * Runs the game once for each plate mode and checks its end line, exit code and number of
 * captures, then measures one sample picture. The measure is the share of pixels that stand out
 * from the backdrop, which must be neither tiny nor nearly the whole frame. Each mode gets its own
 * scratch folder.
 */
#include <gtest/gtest.h>

#include "engine/assets/image.h"
#include "tests/support/run_game.h"

namespace {

// Share of sampled pixels that differ clearly from the plate's grey backdrop.
float model_share(const eng::Image& img) {
  // The backdrop colour is read from the picture itself, near the bottom left corner, so the model
  // must not cover that spot.
  const glm::vec3 grey = glm::vec3(img.get_pixel(2, img.height() - 3));
  int n = 0, hit = 0;
  // The top quarter is left out of the share; in a 480-row picture sampling starts at row 120.
  for (int y = img.height() / 4; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4, ++n)
      hit += glm::length(glm::vec3(img.get_pixel(x, y)) - grey) > 0.08f;
  return float(hit) / float(n);
}

struct PlateCase {
  const char* flag;
  const char* end_line;
  size_t shots;
  const char* picture;
};

TEST(Plates, EachModeCapturesItsModelsOnTheBackdrop) {
  const PlateCase cases[] = {
      {"--plates", "PLATES_DONE 7", 7, "plate_wolf_side"},
      {"--houses", "HOUSES_DONE", 8, "plate_coast_three_quarter"},
      {"--birds", "BIRDS_DONE", 23, "gull_flap1"},
  };
  for (const PlateCase& c : cases) {
    auto dir = jztest::scratch_dir(std::string("plates") + c.flag);
    jztest::GameRun run = jztest::run_game(std::string(c.flag) + " --nohud", dir, 240);
    // A fatal failure here ends the whole test, so the modes after it in the table are not run.
    ASSERT_TRUE(run.has_line(c.end_line)) << run.out;
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.with_prefix("SHOT ").size(), c.shots) << run.out;
    EXPECT_EQ(run.out.find("PLATE_LABEL missing"), std::string::npos) << run.out;
    auto img = eng::Image::load((dir / "shots" / (std::string(c.picture) + ".png")).string());
    ASSERT_TRUE(img.has_value()) << c.picture;
    float share = model_share(*img);
    EXPECT_GT(share, 0.03f) << c.picture;  // the model is there
    EXPECT_LT(share, 0.8f) << c.picture;   // on the backdrop, not filling the frame
  }
}

}  // namespace
