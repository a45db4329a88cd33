/*
 * Opens a TrueType file through FreeType and turns its characters into 8-bit coverage bitmaps with
 * metrics. Font::load reads the file into memory and builds the face and stroker over it; glyph()
 * rasterises on a cache miss and answers from the map afterwards. The face holds one current pixel
 * size at a time, so select_size has to run before a metric or glyph is read from it.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <filesystem>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// A font file larger than this is not one of ours.
constexpr size_t MAX_FONT_BYTES = 32u << 20;

// Counts from 1 across all fonts, so glyphs of different faces never share a serial; 0 stays with
// glyphs that were not rasterised.
uint32_t next_serial() {
  static uint32_t serial = 0;
  return ++serial;
}

Glyph glyph_from_bitmap(const FT_Bitmap& bm, int left, int top, float advance) {
  Glyph g;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  // FreeType measures top upward from the baseline, so a top of 12 becomes a bearing of -12 with y
  // down.
  g.bearing = glm::vec2(left, -top);
  g.advance = advance;
  g.coverage.resize(static_cast<size_t>(g.width) * g.height);
  // Source rows lie pitch bytes apart, which can be more than width; the copy is packed without
  // that padding.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) g.coverage[y * g.width + x] = bm.buffer[y * bm.pitch + x];
  g.serial = next_serial();
  return g;
}

}  // namespace

std::vector<uint32_t> decode_utf8(const std::string& text) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = s[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // A bad sequence skips only its lead byte and the rest is decoded afresh: E2 82 41 gives
    // U+FFFD, U+FFFD, then 'A'.
    i += ok ? len : 1;
  }
  return out;
}

std::shared_ptr<Font> Font::load(const std::string& path) {
  std::shared_ptr<Font> f(new Font());
  f->path_ = path;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    log("FONT freetype_init_failed");
    return nullptr;
  }
  f->library_ = lib;
  FileRead file = read_regular_file(path, MAX_FONT_BYTES);
  if (!file.ok()) {
    log("FONT load_failed path=", path, " ", file.why);
    return nullptr;
  }
  f->bytes_ = std::move(file.bytes);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(f->bytes_.data()),
                         static_cast<FT_Long>(f->bytes_.size()), 0, &face) != 0) {
    log("FONT load_failed path=", path);
    return nullptr;
  }
  f->face_ = face;
  FT_Stroker stroker = nullptr;
  if (FT_Stroker_New(lib, &stroker) == 0) f->stroker_ = stroker;
  return f;
}

std::shared_ptr<Font> Font::default_font() {
  // The result is kept even when it is null, so a font installed later is not picked up until the
  // process restarts.
  static std::shared_ptr<Font> font = [] {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
      if (std::filesystem::exists(p))
        if (auto f = load(p)) return f;
    }
    log("FONT no_default_font labels_draw_nothing");
    return std::shared_ptr<Font>();
  }();
  return font;
}

Font::~Font() {
  // The stroker and face go before the library that made them. bytes_ is destroyed after this
  // body, once the face has stopped reading it.
  if (stroker_) FT_Stroker_Done(static_cast<FT_Stroker>(stroker_));
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void Font::select_size(int pixel_size) {
  if (pixel_size == current_size_) return;
  FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(pixel_size));
  current_size_ = pixel_size;
}

const Glyph& Font::glyph(uint32_t codepoint, int pixel_size, int outline) {
  pixel_size = std::max(pixel_size, 1);
  outline = std::max(outline, 0);
  const auto key = std::make_tuple(codepoint, pixel_size, outline);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  // The slot is stored before rasterising, so a failure leaves an empty glyph with zero advance
  // that is not tried again. Map nodes do not move, so references handed out earlier survive this
  // insertion.
  Glyph& slot = glyphs_[key];
  auto face = static_cast<FT_Face>(face_);
  select_size(pixel_size);
  if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) != 0) return slot;
  const float advance = face->glyph->advance.x / 64.0f;
  if (outline == 0 || !stroker_) {
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return slot;
    slot = glyph_from_bitmap(face->glyph->bitmap, face->glyph->bitmap_left, face->glyph->bitmap_top, advance);
    return slot;
  }
  FT_Glyph g = nullptr;
  if (FT_Get_Glyph(face->glyph, &g) != 0) return slot;
  auto stroker = static_cast<FT_Stroker>(stroker_);
  // The radius is in 1/64 pixel, so an outline of 2 is passed as 128.
  FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  FT_Glyph_StrokeBorder(&g, stroker, 0, 1);
  // On success g is replaced by the bitmap glyph, on failure it stays the outline; either way it
  // is released once below.
  if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
    auto bg = reinterpret_cast<FT_BitmapGlyph>(g);
    slot = glyph_from_bitmap(bg->bitmap, bg->left, bg->top, advance);
  }
  FT_Done_Glyph(g);
  return slot;
}

float Font::ascent(int pixel_size) {
  select_size(std::max(pixel_size, 1));
  return static_cast<FT_Face>(face_)->size->metrics.ascender / 64.0f;
}

float Font::line_height(int pixel_size) {
  select_size(std::max(pixel_size, 1));
  return static_cast<FT_Face>(face_)->size->metrics.height / 64.0f;
}

float Font::text_width(const std::string& text, int pixel_size) {
  float w = 0.0f;
  // Sums the unstroked advances, the same ones the canvas moves its pen by, so outlines do not
  // widen the measured text.
  for (uint32_t cp : decode_utf8(text)) w += glyph(cp, pixel_size).advance;
  return w;
}

}  // namespace eng
