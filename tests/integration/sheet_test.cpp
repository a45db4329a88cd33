// The contact-sheet tool lays every readable picture of a folder on one labelled sheet.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/image.h"
#include "tests/support/run_game.h"

namespace {

std::string run_sheet(const std::string& args) {
  std::string out;
  FILE* f = popen((std::string(JAZIRA_BUILD_DIR) + "/jazira-sheet " + args + " 2>&1").c_str(), "r");
  char buf[1024];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  out += "rc=" + std::to_string(WEXITSTATUS(pclose(f)));
  return out;
}

TEST(Sheet, LaysOutEveryReadablePictureAndSkipsTheRest) {
  auto dir = jztest::scratch_dir("sheet");
  for (int i = 0; i < 3; ++i) {
    eng::Image img = eng::Image::create(200, 100 + 50 * i, eng::Image::Format::RGB8);
    img.fill({0.2f * i, 0.5f, 0.9f, 1.0f});
    ASSERT_TRUE(img.save_png((dir / ("shot_" + std::to_string(i) + ".png")).string()));
  }
  std::ofstream(dir / "broken.png") << "not a picture";
  std::ofstream(dir / "notes.txt") << "ignored";

  const std::string out = run_sheet(dir.string() + " --thumb=100 --columns=2");
  EXPECT_NE(out.find("pictures=3 skipped=1"), std::string::npos) << out;
  EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
  std::optional<eng::Image> sheet = eng::Image::load((dir / "contact_sheet.png").string());
  ASSERT_TRUE(sheet);
  // Two columns of 100 px thumbnails, two rows as tall as the tallest (150 px scaled to 100 wide) plus
  // labels.
  EXPECT_EQ(sheet->width(), 8 + 2 * 108);
  EXPECT_EQ(sheet->height(), 8 + 2 * (100 + 24 + 8));
  // A thumbnail carries its picture's colour; the label strip under it has lighter ink on the backdrop.
  const glm::vec4 c = sheet->get_pixel(8 + 108 + 50, 8 + 20);
  EXPECT_NEAR(c.r, 0.2f, 0.02f);
  EXPECT_NEAR(c.b, 0.9f, 0.02f);

  // A second run never draws the earlier sheet into the new one.
  EXPECT_NE(run_sheet(dir.string()).find("pictures=3"), std::string::npos);
}

TEST(Sheet, AFolderWithoutPicturesOrNoFolderFails) {
  auto dir = jztest::scratch_dir("sheet_empty");
  EXPECT_NE(run_sheet(dir.string()).find("SHEET no_pictures"), std::string::npos);
  EXPECT_NE(run_sheet((dir / "missing").string()).find("SHEET no_folder"), std::string::npos);
  EXPECT_NE(run_sheet("").find("rc=2"), std::string::npos);
}

}  // namespace
