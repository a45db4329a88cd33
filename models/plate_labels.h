#pragma once
// The label images of the models' display names, "model_<kind>", drawn by the asset generator
// and shown on the model plates.
#include <string>
#include <string_view>
#include <vector>

#include "models/beasts.h"
#include "models/birds.h"
#include "models/houses.h"
#include "models/species.h"

namespace jz::models {

struct PlateLabel {
  std::string key;
  std::string_view text;
};

inline std::string plate_label_key(std::string_view kind) { return "model_" + std::string(kind); }

// Every kind of every family; the kinds are distinct across families.
inline std::vector<PlateLabel> plate_labels() {
  std::vector<PlateLabel> out;
  for (const Named& n : Beasts::ARABIC) out.push_back({plate_label_key(n.kind), n.arabic});
  for (const Named& n : Birds::ARABIC) out.push_back({plate_label_key(n.kind), n.arabic});
  for (const Named& n : Houses::ARABIC) out.push_back({plate_label_key(n.kind), n.arabic});
  for (const SpeciesName& s : Species::SPECIES) out.push_back({plate_label_key(s.key), s.ar});
  return out;
}

}  // namespace jz::models
