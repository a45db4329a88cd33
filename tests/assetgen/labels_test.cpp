// Label images: white text with a dark outline, trimmed, tall enough to stay sharp; and a
// contact sheet of every label with its key, written next to the build for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "tests/assetgen/image_io.h"
#include "tools/assetgen/asset_table.h"

using namespace assetgen_test;

namespace {

// White and dark are both subsets of opaque; mid tones add to opaque alone.
struct Ink {
  int white = 0, dark = 0, opaque = 0;
};

Ink ink(const Pixels& p) {
  Ink k;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char* c = p.at(x, y);
      // Soft, half-transparent edge pixels are left out so that they do not dilute the shares of
      // fill and outline.
      if (c[3] < 230) continue;
      ++k.opaque;
      if (c[0] > 235 && c[1] > 235 && c[2] > 235) ++k.white;
      if (c[0] < 40 && c[1] < 40 && c[2] < 40) ++k.dark;
    }
  return k;
}

// Inked pixels reach within a few pixels of every edge: nothing left to trim.
bool trimmed(const Pixels& p) {
  // The box starts inside out, so a picture without ink keeps x1 at -1 and fails the edge test for
  // any normal size.
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.at(x, y)[3] > 8) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  // Both sides allow four clear columns: at width 100, ink must start by column 4 and reach at
  // least column 95.
  return x0 <= 4 && y0 <= 4 && x1 >= p.w - 5 && y1 >= p.h - 5;
}

void blit(Pixels& sheet, const Pixels& img, int ox, int oy, int max_w, int max_h) {
  // One factor for both axes keeps the proportions, and the 1.0 means pictures are never enlarged.
  // A 696x100 label in a 348x96 space gets min(1, 0.5, 0.96) = 0.5 and is drawn at 348x50.
  float s = std::min({1.0f, float(max_w) / img.w, float(max_h) / img.h});
  int w = int(img.w * s), h = int(img.h * s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Takes the nearest source pixel; the clamp catches a division that rounds up to one past
      // the last column or row.
      const unsigned char* c = img.at(std::min(img.w - 1, int(x / s)), std::min(img.h - 1, int(y / s)));
      unsigned char* d = sheet.at(ox + x, oy + y);
      // Blends over the sheet's colour and leaves the sheet's own alpha alone.
      float a = c[3] / 255.0f;
      for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(c[k] * a + d[k] * (1 - a));
    }
}

void caption(Pixels& sheet, const std::string& text, int ox, int oy) {
  static char buf[60000];
  int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buf, sizeof buf);
  for (int q = 0; q < quads; ++q) {
    // stb_easy_font writes four vertices of 16 bytes for each quad: three floats and a packed
    // colour. So a quad takes 64 bytes, and floats 0, 1 and 8, 9 are the x and y of two opposite
    // corners.
    auto* v = reinterpret_cast<float*>(buf + q * 64);
    // Doubles the small built-in font so that the captions can be read.
    int x0 = int(v[0]) * 2, y0 = int(v[1]) * 2, x1 = int(v[8]) * 2, y1 = int(v[9]) * 2;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (ox + x < sheet.w && oy + y < sheet.h) std::memset(sheet.at(ox + x, oy + y), 250, 3);
  }
}

}  // namespace

TEST(LabelImages, WhiteTextWithDarkOutlineTrimmedAndSharp) {
  for (std::string_view key : jz::assetgen::LABEL_KEYS) {
    for (std::string dir : {"ui/", "ui/labels/"}) {
      Pixels p = load_pixels(project_path(dir + std::string(key) + ".png"));
      ASSERT_GT(p.w, 0) << dir << key;
      EXPECT_GE(p.h, 60) << key << " is too small to stay sharp on the 960-wide screen";
      EXPECT_LE(p.h, 220) << key;
      Ink k = ink(p);
      // Of 10000 opaque pixels, more than 2000 must be white and more than 1250 dark.
      EXPECT_GT(k.white, k.opaque / 5) << key << " has too little white fill";
      EXPECT_GT(k.dark, k.opaque / 8) << key << " has no dark outline";
      EXPECT_TRUE(trimmed(p)) << key << " has empty margins";
    }
  }
}

TEST(LabelImages, ContactSheetOfEveryKey) {
  constexpr int CELL_W = 360, CELL_H = 130, COLS = 5;
  int n = static_cast<int>(jz::assetgen::LABEL_KEYS.size());
  // Rounds up so that a part-filled last row gets its space: 11 keys give 15 / 5 = 3 rows.
  int rows = (n + COLS - 1) / COLS;
  Pixels sheet{CELL_W * COLS, CELL_H * rows, {}};
  // This sets alpha to opaque; the loop below replaces only the colours.
  sheet.rgba.assign(static_cast<size_t>(sheet.w) * sheet.h * 4, 255);
  for (int i = 0; i < sheet.w * sheet.h; ++i) {
    // A mid grey-blue, like the game's panels, so both fill and outline show.
    sheet.rgba[i * 4 + 0] = 70;
    sheet.rgba[i * 4 + 1] = 96;
    sheet.rgba[i * 4 + 2] = 120;
  }
  for (int i = 0; i < n; ++i) {
    std::string key(jz::assetgen::LABEL_KEYS[i]);
    // Cells fill left to right, then down: key 7 lands in column 2, row 1, at (720, 130).
    int ox = (i % COLS) * CELL_W, oy = (i / COLS) * CELL_H;
    Pixels p = load_pixels(project_path("ui/" + key + ".png"));
    // A picture that did not load leaves only its caption, and blit is spared a division by zero
    // size. The height limit ends the picture at oy + 100, just above the caption at oy + 104.
    if (p.w > 0) blit(sheet, p, ox + 6, oy + 4, CELL_W - 12, CELL_H - 34);
    caption(sheet, key, ox + 6, oy + CELL_H - 26);
  }
  EXPECT_TRUE(save_pixels(artifact_path("labels_contact_sheet.png"), sheet));
}

TEST(IconImages, SquareWithTransparentCornersAndContactSheet) {
  constexpr int CELL = 150, COLS = 7;
  int n = static_cast<int>(jz::assetgen::ICON_NAMES.size());
  Pixels sheet{CELL * COLS, CELL * ((n + COLS - 1) / COLS), {}};
  sheet.rgba.assign(static_cast<size_t>(sheet.w) * sheet.h * 4, 255);
  for (int i = 0; i < sheet.w * sheet.h; ++i) {
    sheet.rgba[i * 4 + 0] = 48;
    sheet.rgba[i * 4 + 1] = 58;
    sheet.rgba[i * 4 + 2] = 72;
  }
  for (int i = 0; i < n; ++i) {
    std::string name(jz::assetgen::ICON_NAMES[i]);
    Pixels p = load_pixels(project_path("ui/" + name + ".png"));
    // The corner read below needs at least one pixel.
    ASSERT_GT(p.w, 0) << name;
    EXPECT_EQ(p.w, p.h) << name;
    EXPECT_EQ(p.at(0, 0)[3], 0) << name << " corner is not transparent";
    Ink k = ink(p);
    // For a 128x128 icon this asks for more than 1638 nearly opaque pixels.
    EXPECT_GT(k.opaque, p.w * p.h / 10) << name << " draws almost nothing";
    // A 128-pixel icon leaves 11 pixels on each side of the 150-pixel cell and ends two pixels
    // above its caption.
    blit(sheet, p, (i % COLS) * CELL + 11, (i / COLS) * CELL + 2, 128, 128);
    caption(sheet, name, (i % COLS) * CELL + 4, (i / COLS) * CELL + 132);
  }
  EXPECT_TRUE(save_pixels(artifact_path("icons_contact_sheet.png"), sheet));
}
