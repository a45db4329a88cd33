#pragma once
// The island world: one object whose operations are split over files by topic.
//   terrain/heightfield.cpp  biomes, heights, tints, start point
//   terrain/chunks.cpp       chunk meshes, skirts, collision, mesh helpers
//   terrain/streaming.cpp    set-up, per-frame order, streaming, memory check, diagnostics
//   terrain/materials.cpp    the ground shader, texture loaders, biome mask, materials
//   terrain/farfield.cpp     the coarse mesh beyond the chunks
//   terrain/nearfield.cpp    the fine patch around the player and its collision
//   terrain/detail.cpp       snow lumps and near-field grass
//   terrain/water.cpp        the sea plane
// The content of chunks (trees, rocks, animals), the village and the shop come from
// content/ and creatures/.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/noise.h"
#include "engine/scene/object3d.h"
#include "terrain/records.h"

namespace jz {

class Player;
class HUD;

// Biome codes; tables elsewhere are indexed by them, so the numbering is fixed.
enum Biome : int { B_OCEAN = 0, B_FOREST = 1, B_PLAINS = 2, B_DESERT = 3, B_SNOW = 4 };
inline constexpr int BIOME_COUNT = 5;

// Height field.
inline constexpr double MAP_HALF = 950.0;   // outside this square everything is ocean
inline constexpr double ISLAND_R = 880.0;   // nominal coast radius
inline constexpr double COAST_WANDER = 110.0;
inline constexpr double SEA_Y = 0.0;
inline constexpr double OCEAN_FLOOR = -80.0;
inline constexpr double SNOW_MIN_D = 430.0;  // no snow nearer the centre than this
inline constexpr double SNOW_CAP_H = 190.0;  // snow above this is bright, untinted
inline constexpr double PAD_CORE = 0.62;     // pads are flat within this fraction of the radius
inline constexpr int SEED_VAL = 20261215;
inline constexpr double START_MAX_H = 1000000000.0;

// Near-field patch.
inline constexpr double NF_SIZE = 56.0;
inline constexpr int NF_CELLS = 28;
inline constexpr double NF_STEP = NF_SIZE / NF_CELLS;  // 2 m
inline constexpr int NF_POINTS = NF_CELLS + 1;         // 29 grid points per side
inline constexpr double NF_COVER_MARGIN = 0.5;

class World : public eng::Object3D {
 public:
  World();
  ~World() override;

  // Links set by the game root after creation; null until then.
  Player* player = nullptr;
  HUD* hud = nullptr;

  // ---- height field and biomes ----
  const int seed_val = SEED_VAL;
  eng::FractalNoise hn, bn, dn;  // height, biome, tint
  // Flattening pads [centre x, centre z, radius, target height], filled by the village.
  std::vector<std::array<double, 4>> pads;
  glm::dvec2 start_xz{0.0, 0.0};

  // Creates the three noise generators; the first step of set-up, also used by the tools.
  void _make_noises();

  int biome_at(double x, double z) const;
  // The region value f that biome_at compares with its thresholds (inside the coast).
  double biome_field(double x, double z) const;
  double _raw_height(double x, double z) const;
  double height_at(double x, double z) const;
  glm::vec4 ground_color(int b, double h, double x, double z) const;
  double ground_at(double x, double z) const;
  std::string biome_key_ar(double x, double z) const;
  std::string saved_map() const;
  glm::dvec2 start_for(const std::string& kind, double max_h = START_MAX_H) const;

  // ---- near-field patch ----
  double nf_x0 = 0.0, nf_z0 = 0.0;
  std::vector<double> nf_h;  // 29 x 29 heights, row by row; empty while no patch exists
  double nf_avg = 0.0;
  double nf_amp = 0.0;

  bool nf_covers(double x, double z) const;
  double nf_surface(double x, double z) const;
};

const char* biome_name(int b);  // "ocean", "forest", ...

}  // namespace jz
