// Every file of the generator's table exists after the build and reads back.

#include "tools/assetgen/asset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "engine/assets/image.h"
#include "tests/assetgen/image_io.h"
#include "tools/assetgen/label_texts.h"

using namespace jz::assetgen;
using assetgen_test::project_path;

namespace {

std::string extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }

}  // namespace

TEST(AssetTable, EveryListedFileExistsAndIsNotEmpty) {
  for (const AssetSpec& a : all_assets()) {
    std::string p = project_path(a.path);
    // The size check below throws on a path that does not exist, so a missing file has to end the
    // test here.
    ASSERT_TRUE(std::filesystem::is_regular_file(p)) << a.path << " was not generated";
    EXPECT_GT(std::filesystem::file_size(p), 64u) << a.path;
  }
}

TEST(AssetTable, EveryPictureDecodes) {
  for (const AssetSpec& a : all_assets()) {
    std::string ext = extension(a.path);
    // Other kinds of file in the table are skipped here; the sky's .hdr is decoded as floats in
    // the next test.
    if (ext != ".png" && ext != ".jpg") continue;
    assetgen_test::Pixels px = assetgen_test::load_pixels(project_path(a.path));
    // load_pixels returns a picture of zero width when decoding fails, so a positive width is the
    // proof of success.
    EXPECT_GT(px.w, 0) << a.path << " does not decode";
  }
}

TEST(AssetTable, SkyIsAWideHighDynamicRangePanorama) {
  int w = 0, h = 0, n = 0;
  // The last argument forces three floats per pixel whatever the file holds, which the i * 3 + c
  // indexing below depends on. The buffer belongs to stb and must live until the preview has been
  // filled.
  float* sky = stbi_loadf(project_path("ui/sky.hdr").c_str(), &w, &h, &n, 3);
  ASSERT_NE(sky, nullptr);
  // A full panorama covers 360 degrees across and 180 down, hence twice as wide as high.
  EXPECT_EQ(w, 2 * h);
  float brightest = 0, top_blue = 0, top_red = 0;
  for (int i = 0; i < w * h; ++i) brightest = std::max(brightest, sky[i * 3 + 1]);
  for (int x = 0; x < w; ++x) {
    // w * 2 + x lies in the third row from the top. Summing the whole row evens out single pixels,
    // and both sums have w terms, so they compare like means.
    top_red += sky[(w * 2 + x) * 3 + 0];
    top_blue += sky[(w * 2 + x) * 3 + 2];
  }
  EXPECT_GT(brightest, 8.0f) << "the sun should be far brighter than white";
  EXPECT_GT(top_blue, top_red) << "the zenith is blue";
  // The two ends of each row meet: compare the edge step with the step between neighbours.
  double edge = 0, inner = 0;
  for (int y = 0; y < h; ++y)
    for (int c = 0; c < 3; ++c) {
      edge += std::fabs(sky[(y * w + w - 1) * 3 + c] - sky[(y * w) * 3 + c]);
      inner += std::fabs(sky[(y * w + w / 2) * 3 + c] - sky[(y * w + w / 2 - 1) * 3 + c]);
    }
  // The allowance of 1.0 keeps the limit above zero when the middle columns are almost equal.
  EXPECT_LT(edge, inner * 3 + 1.0);
  // A tone-mapped preview for looking at.
  assetgen_test::Pixels view{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 4, 255)};
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 3; ++c) {
      float v = sky[i * 3 + c];
      // Squeezes any brightness into 0..1, then applies display gamma. A value of 1 gives 0.5 *
      // 1.6 = 0.8 and ends as 230; from about 1.67 upwards the result is capped at 255.
      view.rgba[i * 4 + c] = static_cast<unsigned char>(
          255 * std::pow(v / (1 + v) * 1.6f > 1 ? 1 : v / (1 + v) * 1.6f, 1 / 2.2f));
    }
  stbi_image_free(sky);
  EXPECT_TRUE(assetgen_test::save_pixels(assetgen_test::artifact_path("sky_preview.png"), view));
}

TEST(AssetTable, PathsAreUniqueAndBodiesSortedAsThePickerListsThem) {
  std::set<std::string> seen;
  for (const AssetSpec& a : all_assets())
    EXPECT_TRUE(seen.insert(a.path).second) << a.path << " listed twice";
  EXPECT_TRUE(std::is_sorted(BODY_NAMES.begin(), BODY_NAMES.end()));
  EXPECT_TRUE(seen.count("assets/cast/Male_Adult_01.glb"));
  EXPECT_GE(BODY_NAMES.size(), 7u);
}

TEST(LabelTable, EveryKeyHasArabicText) {
  for (std::string_view k : LABEL_KEYS) {
    // The pointer is dereferenced just below, so a key without a row must stop the test first.
    const LabelText* t = find_label_text(k);
    ASSERT_NE(t, nullptr) << k;
    // Arabic letters are two-byte UTF-8 sequences starting 0xD8..0xDB.
    bool arabic = std::any_of(t->text.begin(), t->text.end(), [](char ch) {
      // Plain char may be signed, where 0xD8 reads as -40 and would fall outside the range.
      auto b = static_cast<unsigned char>(ch);
      return b >= 0xD8 && b <= 0xDB;
    });
    EXPECT_TRUE(arabic) << k << " has no Arabic letter";
  }
}

// The game reads a colour texture's mean from the file beside it instead of decoding it.
TEST(AssetTable, EveryColourTextureHasItsMeanBesideIt) {
  int checked = 0;
  for (std::string_view file : TEXTURE_FILES) {
    const std::string name(file);
    // rfind with position 0 can only match at the start, so it is a prefix test. Among the pbr_
    // files only names containing "_c." and the grass picture count as colour, while every tex_
    // file does, apart from the blob skipped below.
    const bool colour = (name.rfind("pbr_", 0) == 0 && name.find("_c.") != std::string::npos) ||
                        name == "pbr_grass_iso.png" || name.rfind("tex_", 0) == 0;
    if (!colour || name == "tex_blob.png") continue;
    const std::string pic = project_path("ui/" + name);
    std::string why;
    std::optional<glm::vec3> saved = eng::load_mean_colour(pic, why);
    ASSERT_TRUE(saved) << name << ": " << why;
    std::optional<eng::Image> img = eng::Image::load(pic);
    ASSERT_TRUE(img) << name;
    // The mean comes from sampled pixels, so it depends on the stride. Other samples would usually
    // miss the 1e-5 tolerance, which is far finer than one 8-bit step (about 0.004).
    std::optional<glm::vec3> mean = img->sampled_mean(eng::MEAN_COLOUR_STRIDE);
    ASSERT_TRUE(mean);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((*saved)[k], (*mean)[k], 1e-5f) << name;
    ++checked;
  }
  // Without this floor the test would pass with nothing compared if the name filter stopped
  // matching.
  EXPECT_GE(checked, 10);
}
