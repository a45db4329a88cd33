#pragma once
// A TrueType face loaded through FreeType. Glyphs are rasterised on demand per pixel size
// (and outline size) and kept for the face's lifetime; the renderer uploads them to its atlas.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

struct Glyph {
  int width = 0, height = 0;      // bitmap size in pixels
  glm::vec2 bearing{0.0f};        // from the pen position to the bitmap's top-left corner (y down)
  float advance = 0.0f;           // pen advance in pixels
  std::vector<uint8_t> coverage;  // width * height, 0..255
  uint32_t serial = 0;            // unique per glyph bitmap, keys the renderer's atlas
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The face at path, or null (with a log line) when FreeType cannot open it.
  static std::shared_ptr<Font> load(const std::string& path);
  // The platform's default face (DejaVu Sans Bold from /usr/share/fonts), loaded once;
  // null when none is present, and labels then draw nothing.
  static std::shared_ptr<Font> default_font();

  const std::string& path() const { return path_; }
  // Glyph of a code point at a pixel size; outline > 0 gives the glyph stroked that wide.
  const Glyph& glyph(uint32_t codepoint, int pixel_size, int outline = 0);
  float ascent(int pixel_size);
  float line_height(int pixel_size);
  // Pen width of the text (UTF-8) at a pixel size.
  float text_width(const std::string& text, int pixel_size);

 private:
  Font() = default;
  void select_size(int pixel_size);

  std::string path_;
  std::string bytes_;        // the font file, which FreeType reads in place
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  void* stroker_ = nullptr;  // FT_Stroker
  int current_size_ = 0;
  std::map<std::tuple<uint32_t, int, int>, Glyph> glyphs_;
};

// Code points of a UTF-8 text; malformed bytes read as U+FFFD.
std::vector<uint32_t> decode_utf8(const std::string& text);

}  // namespace eng
