#pragma once
// House models in the style of each kind of land: desert, coast, forest and mountain.
// Frame: y up, ground at y = 0, the door side toward -z; one mesh node per piece.
#include <array>
#include <memory>
#include <string_view>

#include "engine/scene/object3d.h"
#include "models/model_parts.h"

namespace jz {

struct Houses {
  static constexpr std::array<models::Named, 4> ARABIC = {{
      {"desert", "الدار الصحراوية"},
      {"coast", "الدار الساحلية"},
      {"forest", "كوخ الغابة"},
      {"mountain", "الدار الجبلية"},
  }};

  // A new house root "house_<kind>"; every kind other than desert, coast and forest builds the
  // mountain house.
  static std::unique_ptr<eng::Object3D> build(std::string_view kind);
  static int tri_count(eng::Node& node) { return models::tri_count(node); }
  static int draw_calls(eng::Node& node) { return models::draw_calls(node); }
  // The kind's display name, or "" for a kind outside the table.
  static std::string_view arabic(std::string_view kind);
};

}  // namespace jz
