#pragma once
// Bird models of eight kinds from one table of proportions, with wings hinged at the shoulders
// that set_flight poses for flapping, gliding, a fast burst or folded at rest.
// Frame: y up, feet on y = 0, head toward -z.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/object3d.h"
#include "models/model_parts.h"

namespace jz {

// One row of the proportion table (lengths in metres, tail_spread in degrees).
struct BirdSpec {
  std::string_view kind;
  glm::vec3 body;  // half extents
  float body_y, neck, head, beak, legs;
  int comb;
  glm::vec3 beak_col;
  int tail_n;
  float tail_len, tail_spread, tail_w, tail_pitch;
  float span, chord, amp, freq, glide;
  glm::vec3 col, col2;
};

// A built bird: its wing pivots (left first), its table row and its display name.
class BirdModel : public eng::Object3D {
 public:
  using eng::Object3D::Object3D;
  struct Wing {
    eng::Object3D* node;
    int side;  // -1 left, +1 right
  };
  std::vector<Wing> wings;
  const BirdSpec* spec = nullptr;
};

struct Birds {
  enum FlightMode { FLAP = 0, GLIDE = 1, BURST = 2, FOLDED = 3 };

  static constexpr std::array<models::Named, 8> ARABIC = {{
      {"rooster", "الديك"},
      {"hen", "الدجاجة"},
      {"pigeon", "الحمام"},
      {"swallow", "السنونو"},
      {"sparrow", "العصفور الدوري"},
      {"owl", "البومة"},
      {"gull", "النورس"},
      {"buzzard", "الحوّام"},
  }};

  static const std::array<BirdSpec, 8> SPEC;

  // A new bird of one of the eight kinds; any other kind logs a line and gives null.
  static std::unique_ptr<BirdModel> build(std::string_view kind);
  // Poses the wings for time phase (seconds) in a mode; returns the roll of the last (right)
  // wing. A node that is not a built bird is left as it is and gives 0.
  static float set_flight(eng::Node* node, double phase, int mode);
  static int tri_count(eng::Node& node) { return models::tri_count(node); }
  static int draw_calls(eng::Node& node) { return models::draw_calls(node); }

  static const BirdSpec* spec_of(std::string_view kind);
  static std::string_view arabic(std::string_view kind);
  // The pose the plates show a kind in: folded for the standing kinds, else wings fully up.
  static bool stands(std::string_view kind);
};

}  // namespace jz
