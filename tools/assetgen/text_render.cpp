/*
 * Shapes a string into positioned glyphs with HarfBuzz, rasterises them with FreeType into two
 * coverage masks, one for the letters and one for their stroked borders, and composites shadow,
 * outline and fill from those masks. Each thread keeps its own context, which opens the font on
 * the first render and is resized when the pixel size changes. The font path is shared by all
 * threads and must be set before any of them renders, because a context that already holds a face
 * does not read it again.
 */
#include "tools/assetgen/text_render.h"

#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/core/log.h"
#include "tools/assetgen/makers.h"

namespace jz::assetgen {

namespace {

std::string g_font_file;

// FreeType faces are not shared between threads: each thread opens its own.
struct FontContext {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  hb_font_t* hb = nullptr;
  float px = 0;

  bool open() {
    if (face) return true;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, g_font_file.c_str(), 0, &face)) {
      eng::log("ASSETGEN font does not load ", g_font_file);
      return false;
    }
    FT_Stroker_New(lib, &stroker);
    return true;
  }
  void size(float p) {
    if (p == px) return;
    px = p;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(p)));
    if (hb) hb_font_destroy(hb);
    // The HarfBuzz font takes its scale from the face when created, so it is rebuilt after each
    // size change; otherwise the advances would belong to the old size.
    hb = hb_ft_font_create_referenced(face);
  }
  ~FontContext() {
    // The font and stroker go before the face and library they depend on.
    if (hb) hb_font_destroy(hb);
    if (stroker) FT_Stroker_Done(stroker);
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

FontContext& font() {
  thread_local FontContext ctx;
  return ctx;
}

// Coverage of one glyph image (fill or stroked border) added into a mask with max().
void stamp(std::vector<float>& mask, int w, int h, FT_Glyph glyph, int ox, int oy) {
  // The last argument makes a successful conversion free the glyph passed in and put the bitmap in
  // its place, so callers must not use their glyph after stamp().
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) return;
  auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const FT_Bitmap& bm = bg->bitmap;
  for (unsigned r = 0; r < bm.rows; ++r)
    for (unsigned c = 0; c < bm.width; ++c) {
      int x = ox + bg->left + static_cast<int>(c), y = oy - bg->top + static_cast<int>(r);
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      // Rows are stepped by pitch, since they may be padded beyond the width.
      float a = bm.buffer[r * bm.pitch + c] / 255.0f;
      float& m = mask[static_cast<size_t>(y) * w + x];
      m = std::max(m, a);
    }
  FT_Done_Glyph(glyph);
}

}  // namespace

void set_font_file(const std::string& path) { g_font_file = path; }

Canvas render_text(std::string_view utf8, const TextStyle& style) {
  FontContext& f = font();
  if (!f.open()) return {};
  f.size(style.px);

  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
  hb_buffer_set_script(buf, HB_SCRIPT_ARABIC);
  hb_buffer_set_language(buf, hb_language_from_string("ar", -1));
  hb_shape(f.hb, buf, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);

  // Glyphs come out in visual order, left to right; lay them on a generous canvas.
  float advance = 0;
  for (unsigned i = 0; i < count; ++i) advance += pos[i].x_advance / 64.0f;
  // Room for overhang, border and shadow: the default style gives 43.2 + 10 + 6, cut to 59.
  int margin = static_cast<int>(style.px * 0.6f + style.outline_px * 2 + style.shadow_px * 2);
  int w = static_cast<int>(advance) + 2 * margin, h = static_cast<int>(style.px * 2.2f) + 2 * margin;
  int baseline = margin + static_cast<int>(style.px * 1.3f);
  std::vector<float> fill(static_cast<size_t>(w) * h, 0), line(static_cast<size_t>(w) * h, 0);
  FT_Stroker_Set(f.stroker, static_cast<FT_Fixed>(style.outline_px * 64), FT_STROKER_LINECAP_ROUND,
                 FT_STROKER_LINEJOIN_ROUND, 0);
  float pen = static_cast<float>(margin);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph index, not a character. Bitmaps are refused because
    // the stroker needs outlines. A glyph that fails to load is skipped, yet the pen still
    // advances.
    if (FT_Load_Glyph(f.face, info[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      int ox = static_cast<int>(std::lround(pen + pos[i].x_offset / 64.0f));
      int oy = baseline - static_cast<int>(std::lround(pos[i].y_offset / 64.0f));
      FT_Glyph g = nullptr, border = nullptr;
      if (FT_Get_Glyph(f.face->glyph, &g) == 0) {
        // Stroking replaces its glyph, so it works on a copy and g remains for the fill.
        if (FT_Glyph_Copy(g, &border) == 0 && FT_Glyph_StrokeBorder(&border, f.stroker, 0, 1) == 0)
          stamp(line, w, h, border, ox, oy);
        stamp(fill, w, h, g, ox, oy);
      }
    }
    pen += pos[i].x_advance / 64.0f;
  }
  hb_buffer_destroy(buf);

  // Shadow under the outline, then the outline, then the fill fading toward the baseline.
  Canvas c(w, h);
  int drop = static_cast<int>(std::lround(style.shadow_px));
  float top = static_cast<float>(baseline) - style.px * 0.75f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      // The shadow reads the border mask up and to the left, which drops it down and to the right;
      // the guard keeps those reads inside the mask.
      if (drop > 0 && x >= drop && y >= drop) {
        float s = line[static_cast<size_t>(y - drop) * w + (x - drop)];
        c.blend(x, y, Rgba(0, 0, 0, 0.45f), s);
      }
      c.blend(x, y, style.outline, line[i] > fill[i] ? line[i] : fill[i]);
      // With the default 72 px the fade covers the 54 rows above the baseline; rows below it keep
      // fill_bottom.
      float t = std::clamp((y - top) / (baseline - top), 0.0f, 1.0f);
      c.blend(x, y, glm::mix(style.fill, style.fill_bottom, t), fill[i]);
    }
  return c.trimmed(0.02f, 2);
}

}  // namespace jz::assetgen
