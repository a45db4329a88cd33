#pragma once
// Regional tree species of cylinders, cones and flattened ellipsoids, with their Arabic and
// scientific names and nominal heights. A species' few random choices come from a generator
// seeded by its key, so a species always builds the same model.
#include <array>
#include <memory>
#include <string_view>

#include "engine/scene/object3d.h"

namespace jz {

struct SpeciesName {
  std::string_view key, ar, sci;
};

struct Species {
  static constexpr std::array<SpeciesName, 8> SPECIES = {{
      {"zaytoun", "الزيتون", "Olea europaea"},
      {"argan", "الأركان", "Argania spinosa"},
      {"fellini", "البلوط الفليني", "Quercus suber"},
      {"arz", "الأرز الأطلسي", "Cedrus atlantica"},
      {"sanawbar", "الصنوبر الحلبي", "Pinus halepensis"},
      {"tin", "التين", "Ficus carica"},
      {"kharroub", "الخروب", "Ceratonia siliqua"},
      {"nakhl", "النخيل", "Phoenix dactylifera"},
  }};

  // A new root "tree_<key>" with the species' pieces; a key outside the table logs a line and
  // gives the default two-piece tree.
  static std::unique_ptr<eng::Object3D> build(std::string_view kind);
  // Nominal height in metres; 3.0 for a key outside the table.
  static double height_of(std::string_view kind);
  // The species' names, or null for a key outside the table.
  static const SpeciesName* find(std::string_view kind);
};

}  // namespace jz
