// Label images: the Arabic text of a key in white with a dark outline, trimmed.

#include "engine/core/log.h"
#include "models/plate_labels.h"
#include "tools/assetgen/label_texts.h"
#include "tools/assetgen/makers.h"
#include "tools/assetgen/text_render.h"

namespace jz::assetgen {

namespace {
// Glyphs at 72 px stay sharp when the HUD shows a label 20 to 60 pixels high.
constexpr float LABEL_PX = 72;

// The game's words, then the models' display names.
std::string_view label_text(std::string_view key) {
  if (const LabelText* t = find_label_text(key)) return t->text;
  for (const auto& m : models::plate_labels())
    if (m.key == key) return m.text;
  return {};
}
}  // namespace

bool make_label(std::string_view key, const std::string& path) {
  std::string_view text = label_text(key);
  if (text.empty()) {
    eng::log("ASSETGEN no Arabic text for label ", key);
    return false;
  }
  TextStyle style;
  style.px = LABEL_PX;
  Canvas c = render_text(text, style);
  if (c.width() <= 1) {
    eng::log("ASSETGEN label ", key, " rendered empty");
    return false;
  }
  return c.save_png(path);
}

}  // namespace jz::assetgen
