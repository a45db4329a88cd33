// jazira-sheet: a contact sheet of every PNG in a capture folder, each picture labelled with
// its file name, written as one PNG.
//   jazira-sheet <folder> [out.png] [--thumb=W] [--columns=N]
// The sheet goes to <folder>/contact_sheet.png unless out.png is given; an earlier sheet in
// the folder is never drawn into the new one.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/ui/font.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SHEET_NAME = "contact_sheet.png";
constexpr int LABEL_PX = 16;
constexpr int LABEL_H = 24;
constexpr int GAP = 8;
const glm::vec4 BACKDROP{0.16f, 0.16f, 0.17f, 1.0f};
const glm::vec4 INK{0.95f, 0.95f, 0.92f, 1.0f};

// Box-filtered copy of img, w pixels wide, aspect kept.
eng::Image thumbnail(const eng::Image& img, int w) {
  // A very flat picture would round to no rows at all: 2000x2 at width 270 gives 0.27, which is
  // raised to 1. The width must not be 0, which main ensures by skipping empty images.
  const int h = std::max(1, int(std::lround(double(img.height()) * w / img.width())));
  eng::Image out = eng::Image::create(w, h, eng::Image::Format::RGB8);
  const double sx = double(img.width()) / w, sy = double(img.height()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Source columns x0 up to but not including x1 feed this pixel. From 1000 to 270 wide, sx is
      // 3.70 and x = 1 averages columns 3 to 6. When enlarging, both ends can truncate to the same
      // column, so the box is held to at least one.
      const int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
      const int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
      glm::vec4 sum(0.0f);
      for (int v = y0; v < y1; ++v)
        for (int u = x0; u < x1; ++u) sum += img.get_pixel(u, v);
      out.set_pixel(x, y, sum / float((x1 - x0) * (y1 - y0)));
    }
  return out;
}

// Does no clipping of its own; main sizes the sheet so that every thumbnail fits.
void blit(eng::Image& dst, const eng::Image& src, int ox, int oy) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) dst.set_pixel(ox + x, oy + y, src.get_pixel(x, y));
}

// Draws text with its baseline at (x, baseline), clipped to max_w pixels.
void draw_text(eng::Image& dst, eng::Font& font, const std::string& text, int x, int baseline, int max_w) {
  float pen = 0.0f;
  for (uint32_t cp : eng::decode_utf8(text)) {
    const eng::Glyph& g = font.glyph(cp, LABEL_PX);
    // Stops before the first glyph that would pass the limit, so a long name ends on a whole
    // letter.
    if (pen + g.advance > max_w) break;
    // The pen stays fractional and is truncated only here, so rounding does not build up along the
    // name.
    const int gx = x + int(pen + g.bearing.x), gy = baseline + int(g.bearing.y);
    for (int v = 0; v < g.height; ++v)
      for (int u = 0; u < g.width; ++u) {
        const float a = g.coverage[size_t(v * g.width + u)] / 255.0f;
        if (a <= 0.0f) continue;
        const glm::vec4 under = dst.get_pixel(gx + u, gy + v);
        dst.set_pixel(gx + u, gy + v, glm::mix(under, INK, a));
      }
    pen += g.advance;
  }
}

std::vector<fs::path> pictures_in(const fs::path& folder, const fs::path& out) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file() || e.path().extension() != ".png") continue;
    // The name test drops an earlier default sheet even when the output goes elsewhere. The path
    // test drops a custom output file however its path is spelled, and weakly_canonical also
    // accepts one that does not exist yet.
    if (e.path().filename() == SHEET_NAME || fs::weakly_canonical(e.path()) == fs::weakly_canonical(out))
      continue;
    found.push_back(e.path());
  }
  // Directory iteration has no specified order; sorting makes the sheet's layout repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  const eng::Args args(argc, argv);
  std::vector<std::string> plain;
  for (const std::string& a : args.all())
    if (a.rfind("--", 0) != 0) plain.push_back(a);
  if (plain.empty()) {
    eng::log("SHEET usage: jazira-sheet <folder> [out.png] [--thumb=W] [--columns=N]");
    return 2;
  }
  const fs::path folder = plain[0];
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!fs::is_directory(folder, ec)) {
    eng::log("SHEET no_folder ", folder.string());
    return 1;
  }
  const fs::path out = plain.size() > 1 ? fs::path(plain[1]) : folder / SHEET_NAME;
  const int thumb_w = std::clamp(int(args.number("--thumb", 270)), 32, 2048);
  const int columns_wanted = std::clamp(int(args.number("--columns", 6)), 1, 64);

  std::vector<eng::Image> thumbs;
  std::vector<std::string> names;
  int skipped = 0;
  for (const fs::path& p : pictures_in(folder, out)) {
    std::optional<eng::Image> img = eng::Image::load(p.string());
    // Unreadable pictures are counted and passed over before either list grows, so thumbs[i] and
    // names[i] stay a pair.
    if (!img || img->empty()) {
      ++skipped;
      continue;
    }
    thumbs.push_back(thumbnail(*img, thumb_w));
    names.push_back(p.stem().string());
  }
  if (thumbs.empty()) {
    eng::log("SHEET no_pictures ", folder.string(), " skipped=", skipped);
    return 1;
  }

  int cell_h = 0;
  // The tallest thumbnail sets the height of every row, so mixed aspect ratios cannot overlap.
  for (const eng::Image& t : thumbs) cell_h = std::max(cell_h, t.height());
  // Fewer pictures than columns narrow the sheet: 4 pictures with 6 wanted give 4 columns.
  const int columns = std::min<int>(columns_wanted, int(thumbs.size()));
  // Rounds up so a part-filled last row counts: 13 pictures in 6 columns give 18 / 6 = 3.
  const int rows = (int(thumbs.size()) + columns - 1) / columns;
  const int cell_w = thumb_w + GAP, cell_total_h = cell_h + LABEL_H + GAP;
  eng::Image sheet =
      eng::Image::create(GAP + columns * cell_w, GAP + rows * cell_total_h, eng::Image::Format::RGB8);
  sheet.fill(BACKDROP);

  std::shared_ptr<eng::Font> font = eng::Font::default_font();
  if (!font) eng::log("SHEET no_font (pictures without their names)");
  for (size_t i = 0; i < thumbs.size(); ++i) {
    const int x = GAP + int(i % columns) * cell_w, y = GAP + int(i / columns) * cell_total_h;
    blit(sheet, thumbs[i], x, y);
    // Measured from cell_h, not the thumbnail's own height, so names line up across a row. The
    // baseline lies 18 pixels into the 24-pixel label strip, leaving 6 for descenders.
    if (font) draw_text(sheet, *font, names[i], x + 2, y + cell_h + LABEL_PX + 2, thumb_w - 4);
  }
  if (!sheet.save_png(out.string())) {
    eng::log("SHEET write_failed ", out.string());
    return 1;
  }
  eng::log("SHEET wrote=", out.string(), " pictures=", thumbs.size(), " skipped=", skipped);
  return 0;
}
