/*
 * Checks the image type and the free functions around it by building small pictures in memory,
 * passing them through one operation and comparing pixels or raw bytes with values worked out by
 * hand. Most pictures come from one gradient helper, and the file tests write under /tmp and read
 * back through the same loader. Lossless paths are compared exactly, while lossy ones get a
 * tolerance. Failures are checked by their result plus the log line or reason text, and a broken
 * size precondition by the death of the process.
 */
#include "engine/assets/image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>

namespace eng {
namespace {

// The name is the same on each run, so a file from an earlier run may still be there. The mean
// colour test removes its own before it checks for absence.
std::string tmp(const char* name) { return std::string("/tmp/jazira_image_test_") + name; }

// Red grows with x, green with y, and alpha alternates like a chessboard, so a swapped row, a
// shifted column or a lost alpha changes some pixel. In the default 7x5 size, pixel (3, 2) is set
// to (3/7, 0.4, 0.5, 1).
Image pattern(Image::Format f, int w = 7, int h = 5) {
  Image img = Image::create(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.set_pixel(x, y, {x / float(w), y / float(h), 0.5f, (x + y) % 2 ? 1.0f : 0.25f});
  return img;
}

TEST(Image, CreateGivesZeroedPixelsOfTheFormat) {
  struct Case {
    Image::Format f;
    size_t bytes_per_pixel;
  };
  for (Case c : {Case{Image::Format::L8, 1}, Case{Image::Format::RGB8, 3}, Case{Image::Format::RGBA8, 4},
                 Case{Image::Format::RGBF, 12}, Case{Image::Format::RGBAF, 16}}) {
    Image img = Image::create(4, 3, c.f);
    // 4 x 3 is 12 pixels, so RGBAF must take 12 * 16 = 192 bytes, with no padding between rows.
    EXPECT_EQ(img.byte_size(), 12 * c.bytes_per_pixel);
    EXPECT_FALSE(img.empty());
    // (3, 2) is the last pixel, so this read reaches the end of the buffer.
    EXPECT_EQ(img.get_pixel(3, 2).r, 0.0f);
  }
  EXPECT_TRUE(Image().empty());
  EXPECT_TRUE(Image::create(0, 5, Image::Format::RGB8).empty());
}

TEST(Image, EightBitPixelsQuantiseRoundedAndClamped) {
  Image img = Image::create(2, 1, Image::Format::RGBA8);
  // One channel for each case: a tie, above range, below range, and an exact step (0.2 * 255 =
  // 51).
  img.set_pixel(0, 0, {0.5f, 1.7f, -0.3f, 0.2f});
  glm::vec4 p = img.get_pixel(0, 0);
  EXPECT_FLOAT_EQ(p.r, 128 / 255.0f);  // round(127.5)
  EXPECT_FLOAT_EQ(p.g, 1.0f);
  EXPECT_FLOAT_EQ(p.b, 0.0f);
  EXPECT_FLOAT_EQ(p.a, 51 / 255.0f);
  // Outside the image: reads zero, writes are ignored.
  img.set_pixel(5, 0, glm::vec4(1));
  EXPECT_EQ(img.get_pixel(5, 0), glm::vec4(0));
  EXPECT_EQ(img.get_pixel(-1, 0), glm::vec4(0));
  // Formats without alpha read alpha 1; grey reads as three equal channels.
  Image grey = Image::create(1, 1, Image::Format::L8);
  // Grey keeps the red channel and not a brightness mix: 0.6 * 255 = 153, while the 0.1 in green
  // and blue leaves no trace.
  grey.set_pixel(0, 0, {0.6f, 0.1f, 0.1f, 0.0f});
  EXPECT_EQ(grey.get_pixel(0, 0), glm::vec4(153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1.0f));
  // Float formats keep values outside 0..1.
  Image hdr = Image::create(1, 1, Image::Format::RGBF);
  hdr.set_pixel(0, 0, {4.5f, -1.0f, 0.25f, 0.0f});
  EXPECT_EQ(hdr.get_pixel(0, 0), glm::vec4(4.5f, -1.0f, 0.25f, 1.0f));
}

TEST(Image, FlipYSwapsRows) {
  // An even and an odd height: with 5 rows, row 2 maps to 5 - 1 - 2 = 2 and must stay where it is.
  for (int h : {4, 5}) {
    Image img = pattern(Image::Format::RGB8, 3, h);
    Image flipped = img;
    flipped.flip_y();
    for (int y = 0; y < h; ++y)
      EXPECT_EQ(flipped.get_pixel(1, y), img.get_pixel(1, h - 1 - y)) << h << " " << y;
  }
}

TEST(Image, PngRoundTripIsExactForEveryEightBitFormat) {
  for (Image::Format f : {Image::Format::L8, Image::Format::RGB8, Image::Format::RGBA8}) {
    Image img = pattern(f);
    ASSERT_TRUE(img.save_png(tmp("rt.png")));
    std::optional<Image> back = Image::load(tmp("rt.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format(), f);
    // Has to stop the test on a mismatch, because the comparison below reads as many bytes from
    // the loaded picture as the original holds.
    ASSERT_EQ(back->byte_size(), img.byte_size());
    EXPECT_TRUE(std::equal(img.data(), img.data() + img.byte_size(), back->data()));
  }
}

TEST(Image, JpegRoundTripIsClose) {
  Image img = Image::create(16, 16, Image::Format::RGB8);
  // A flat colour has no edges for the compression to smear, so 0.03, about 8 steps of 255, is
  // enough room.
  img.fill({0.2f, 0.5f, 0.8f, 1});
  ASSERT_TRUE(img.save_jpg(tmp("rt.jpg"), 95));
  std::optional<Image> back = Image::load(tmp("rt.jpg"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 16);
  glm::vec4 p = back->get_pixel(8, 8);
  EXPECT_NEAR(p.r, 0.2f, 0.03f);
  EXPECT_NEAR(p.g, 0.5f, 0.03f);
  EXPECT_NEAR(p.b, 0.8f, 0.03f);
}

TEST(Image, HdrRoundTripKeepsBrightValues) {
  Image img = Image::create(4, 2, Image::Format::RGBF);
  img.fill({3.0f, 0.5f, 0.125f, 1});
  // The .hdr format stores three 8-bit mantissas with one shared exponent, so precision follows
  // the brightest channel. At 12.0 a step is 16/256 = 0.0625, hence the wider tolerance for this
  // pixel than for the 3.0 ones.
  img.set_pixel(0, 0, {12.0f, 0.0f, 1.0f, 1});
  ASSERT_TRUE(img.save_hdr(tmp("rt.hdr")));
  std::optional<Image> back = Image::load(tmp("rt.hdr"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format(), Image::Format::RGBF);
  EXPECT_NEAR(back->get_pixel(1, 1).r, 3.0f, 0.05f);
  EXPECT_NEAR(back->get_pixel(1, 1).b, 0.125f, 0.01f);
  EXPECT_NEAR(back->get_pixel(0, 0).r, 12.0f, 0.2f);
}

TEST(Image, MissingOrGarbageFilesGiveNothing) {
  {
    std::ofstream out(tmp("garbage.png"), std::ios::binary);
    // The eight signature bytes are those of a real PNG, so the failure has to come from decoding
    // what follows and not from an unknown file type.
    out << "\x89PNG\r\n\x1a\n this is not really a png";
  }
  { std::ofstream out(tmp("empty.png"), std::ios::binary); }
  for (const std::string& path :
       {tmp("does_not_exist.png"), tmp("garbage.png"), tmp("empty.png"), std::string("/tmp")}) {
    // The loader reports failure on stdout. Capture ends before the checks so that their own
    // messages are not swallowed.
    testing::internal::CaptureStdout();
    std::optional<Image> img = Image::load(path);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(img) << path;
    EXPECT_NE(out.find("IMAGE noload " + path), std::string::npos) << out;
  }
  EXPECT_FALSE(Image().save_png(tmp("empty_out.png")));
}

TEST(Image, ConvertedKeepsColoursAcrossFormats) {
  Image img = pattern(Image::Format::RGBA8);
  Image f = img.converted(Image::Format::RGBAF);
  Image back = f.converted(Image::Format::RGBA8);
  // An 8-bit value k becomes k/255 as a float and rounds back to k, so the trip through RGBAF must
  // give identical bytes.
  EXPECT_TRUE(std::equal(img.data(), img.data() + img.byte_size(), back.data()));
  Image rgb = img.converted(Image::Format::RGB8);
  EXPECT_EQ(rgb.get_pixel(3, 2).a, 1.0f);
  EXPECT_EQ(rgb.get_pixel(3, 2).r, img.get_pixel(3, 2).r);
}

TEST(Image, HalvedAveragesEachTwoByTwoBlockDownToOnePixel) {
  struct Case {
    Image::Format f;
    int w, h, nw, nh;
  };
  // Sizes halve rounding down but never below 1. 7x5 becomes 3x2, which leaves the last column and
  // row out, and a side of 1 stays 1.
  for (Case c : {Case{Image::Format::L8, 7, 5, 3, 2}, Case{Image::Format::RGB8, 8, 4, 4, 2},
                 Case{Image::Format::RGBA8, 1, 6, 1, 3}, Case{Image::Format::RGBF, 6, 1, 3, 1},
                 Case{Image::Format::RGBAF, 5, 5, 2, 2}}) {
    const Image img = pattern(c.f, c.w, c.h);
    const Image half = img.halved();
    ASSERT_EQ(half.width(), c.nw);
    ASSERT_EQ(half.height(), c.nh);
    EXPECT_EQ(half.format(), c.f);
    // The source pixels are read back already quantised, so an 8-bit result can differ from their
    // mean only by its own rounding, half a step.
    const float tol = img.is_float() ? 1e-6f : 0.5f / 255.0f + 1e-6f;
    for (int y = 0; y < c.nh; ++y)
      for (int x = 0; x < c.nw; ++x) {
        auto at = [&](int dx, int dy) {
          // Clamping matters where a side is 1: for 1x6 both columns of a block are column 0, so
          // the mean is that of two pixels, each counted twice.
          return img.get_pixel(std::min(2 * x + dx, c.w - 1), std::min(2 * y + dy, c.h - 1));
        };
        const glm::vec4 want = 0.25f * (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(half.get_pixel(x, y)[k], want[k], tol) << x << "," << y;
      }
  }
  // Down to 1x1, the last level is the mean of the whole picture.
  Image level = pattern(Image::Format::RGBA8, 8, 8);
  while (level.width() > 1 || level.height() > 1) level = level.halved();
  EXPECT_EQ(level.width(), 1);
  EXPECT_EQ(level.height(), 1);
  // The mean of red is 28/8/8 = 0.4375. Quantising the source and then rounding in three halvings
  // can each add half a step, which makes the 2/255 allowed.
  EXPECT_NEAR(level.get_pixel(0, 0).x, (0 + 1 + 2 + 3 + 4 + 5 + 6 + 7) / 8.0f / 8.0f, 2.0f / 255.0f);
}

TEST(Image, SampledMeanReadsEveryStridethPixel) {
  Image img = Image::create(9, 3, Image::Format::RGB8);
  img.fill({0.0f, 0.0f, 0.0f, 1.0f});
  img.set_pixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
  img.set_pixel(8, 0, {0.0f, 1.0f, 0.0f, 1.0f});
  img.set_pixel(4, 1, {1.0f, 1.0f, 1.0f, 1.0f});  // not sampled
  // With stride 8 a 9x3 picture is read at x = 0 and 8 on row 0 only. One red and one green sample
  // average to (0.5, 0.5, 0).
  const std::optional<glm::vec3> m = img.sampled_mean(8);
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->r, 0.5f);
  EXPECT_FLOAT_EQ(m->g, 0.5f);
  EXPECT_FLOAT_EQ(m->b, 0.0f);
  EXPECT_FALSE(Image().sampled_mean(8));
}

TEST(Image, MeanColourFileRoundTripsAndRefusesDamagedOrStaleOnes) {
  const std::string pic = tmp("mean.png");
  ASSERT_TRUE(pattern(Image::Format::RGB8).save_png(pic));
  std::remove(mean_colour_path(pic).c_str());
  std::string why;
  EXPECT_FALSE(load_mean_colour(pic, why));
  EXPECT_NE(why.find("no "), std::string::npos) << why;

  ASSERT_TRUE(save_mean_colour(pic, {0.25f, 0.5f, 0.125f}));
  std::optional<glm::vec3> got = load_mean_colour(pic, why);
  ASSERT_TRUE(got) << why;
  // Exact comparison works because these values are sums of powers of two with short decimal
  // forms.
  EXPECT_EQ(*got, glm::vec3(0.25f, 0.5f, 0.125f));

  // In turn: nothing, too few numbers, trailing text, not a number, above 1, below 0, and no
  // numbers at all.
  for (const char* bad : {"", "0.1 0.2", "0.1 0.2 0.3 x", "nan 0 0", "1.5 0 0", "-0.1 0 0", "a b c"}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(mean_colour_path(pic), std::ios::trunc) << bad;
    EXPECT_FALSE(load_mean_colour(pic, why)) << "'" << bad << "'";
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
  }
  // A picture written after its mean is not described by it.
  ASSERT_TRUE(save_mean_colour(pic, {0.25f, 0.5f, 0.125f}));
  // Only the modification time changes. Moving it 5 s ahead makes the order certain even if both
  // files were written within one clock tick.
  struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
  clock_gettime(CLOCK_REALTIME, &later[1]);
  later[1].tv_sec += 5;
  ASSERT_EQ(utimensat(AT_FDCWD, pic.c_str(), later, 0), 0);
  EXPECT_FALSE(load_mean_colour(pic, why));
  EXPECT_NE(why.find("older"), std::string::npos) << why;
  std::remove(mean_colour_path(pic).c_str());
  std::remove(pic.c_str());
}

TEST(Image, ANegativeSizeFailsTheCheck) {
  // The statement runs in a child process, so the failed check ends that child and not the test
  // run. The pattern is matched against what it wrote to stderr.
  EXPECT_DEATH(Image::create(-1, 4, Image::Format::RGBA8),
               "CHECK failed .*image.cpp:[0-9]+: .*an image of -1x4");
  EXPECT_DEATH(Image::create(4, -2, Image::Format::L8), "an image of 4x-2");
}

}  // namespace
}  // namespace eng
