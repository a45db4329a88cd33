#pragma once
// Wild-animal models (boar, wolf, fox) built from boxes, ellipsoids and cylinders with flat
// colours. Frame: y up, feet on y = 0, head toward -z. Stateless: each build is a new model.
#include <array>
#include <memory>
#include <string_view>

#include "engine/scene/object3d.h"
#include "models/model_parts.h"

namespace jz {

struct Beasts {
  static constexpr std::array<models::Named, 3> ARABIC = {{
      {"boar", "الخنزير البري"},
      {"wolf", "الذئب"},
      {"fox", "الثعلب"},
  }};

  // A new root holding the kind's parts, one mesh node each; any other kind gives a grey box.
  static std::unique_ptr<eng::Object3D> build(std::string_view kind);
  // The kind's display name, or "" for a kind outside the table.
  static std::string_view arabic(std::string_view kind);
};

}  // namespace jz
