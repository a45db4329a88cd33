// Pictures decoded ahead on worker threads: each load of a prefetched picture takes the
// decoded one (a missing file logs its failure once, from the worker), each is handed over
// once, and the ones nobody loads are dropped and named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/image.h"

namespace eng {
namespace {

std::string tmp(const std::string& name) {
  return "/tmp/jazira_prefetch_test_" + std::to_string(getpid()) + "_" + name;
}

Image pattern(Image::Format f, int w, int h) {
  Image img = Image::create(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.set_pixel(x, y, {x / float(w), y / float(h), 0.5f, (x + y) % 2 ? 1.0f : 0.5f});
  return img;
}

bool same(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && a.format() == b.format() &&
         std::equal(a.data(), a.data() + a.byte_size(), b.data());
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Pictures {
  std::vector<std::string> paths;
  std::vector<Image> images;
  Pictures() {
    const Image::Format formats[] = {Image::Format::RGBA8, Image::Format::RGB8, Image::Format::L8};
    for (int i = 0; i < 3; ++i) {
      images.push_back(pattern(formats[i], 3 + 2 * i, 9 - i));
      paths.push_back(tmp("p" + std::to_string(i) + ".png"));
      EXPECT_TRUE(images.back().save_png(paths.back()));
    }
  }
  ~Pictures() {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
};

TEST(ImagePrefetch, LoadsTakeTheDecodedPicturesOnce) {
  Pictures pics;
  const std::string missing = tmp("missing.png");
  std::vector<std::string> all = pics.paths;
  all.push_back(missing);
  testing::internal::CaptureStdout();
  prefetch_images(all);
  for (size_t i = 0; i < pics.paths.size(); ++i) {
    std::optional<Image> got = Image::load(pics.paths[i]);
    ASSERT_TRUE(got) << pics.paths[i];
    EXPECT_TRUE(same(*got, pics.images[i])) << pics.paths[i];
  }
  EXPECT_FALSE(Image::load(missing));
  // Handed over once: the second load reads the file again, which is gone now.
  std::remove(pics.paths[0].c_str());
  EXPECT_FALSE(Image::load(pics.paths[0]));
  EXPECT_EQ(drop_prefetched_images(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out, "IMAGE noload " + missing), 1u) << out;  // the worker's, not a second decode
  EXPECT_EQ(count(out, "IMAGE noload " + pics.paths[0]), 1u) << out;
  EXPECT_EQ(count(out, "prefetch_unused"), 0u) << out;
}

TEST(ImagePrefetch, PicturesNobodyLoadsAreDroppedAndNamed) {
  Pictures pics;
  testing::internal::CaptureStdout();
  prefetch_images({pics.paths[0]});
  prefetch_images({pics.paths[1], pics.paths[2]});  // drops the first call's picture
  ASSERT_TRUE(Image::load(pics.paths[1]));
  EXPECT_EQ(drop_prefetched_images(), 1);
  EXPECT_EQ(drop_prefetched_images(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out, "IMAGE prefetch_unused " + pics.paths[0] + "\n"), 1u) << out;
  EXPECT_EQ(count(out, "IMAGE prefetch_unused " + pics.paths[2] + "\n"), 1u) << out;
  EXPECT_EQ(count(out, "prefetch_unused"), 2u) << out;
  // A dropped picture still loads, from its file.
  std::optional<Image> again = Image::load(pics.paths[2]);
  ASSERT_TRUE(again);
  EXPECT_TRUE(same(*again, pics.images[2]));
}

}  // namespace
}  // namespace eng
