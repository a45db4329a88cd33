#pragma once
// Arabic text set with HarfBuzz (right to left, Arabic script) and drawn with FreeType in
// the UI font: a fill with an outline stroked around every glyph.

#include <string>
#include <string_view>

#include "tools/assetgen/canvas.h"

namespace jz::assetgen {

struct TextStyle {
  float px = 72;  // font size in pixels
  Rgba fill{1, 1, 1, 1};
  Rgba fill_bottom{1, 1, 1, 1};  // the fill fades to this at the baseline
  Rgba outline{0.06f, 0.07f, 0.09f, 1};
  float outline_px = 5;
  float shadow_px = 3;  // drop of the soft shadow; 0 for none
};

// The text trimmed to its inked pixels plus a small margin; an empty canvas (logged) when
// the font cannot be read.
Canvas render_text(std::string_view utf8, const TextStyle& style);

}  // namespace jz::assetgen
