#pragma once
// The island as a pure function of position: three seeded noises decide the biome, the ground
// height (with the village's flattening pads) and the ground tint of every point.
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/noise.h"

namespace jz {

// Biome codes; tables elsewhere are indexed by them, so the numbering is fixed.
enum Biome : int { B_OCEAN = 0, B_FOREST = 1, B_PLAINS = 2, B_DESERT = 3, B_SNOW = 4 };
inline constexpr int BIOME_COUNT = 5;

inline constexpr double MAP_HALF = 950.0;  // outside this square everything is ocean
inline constexpr double ISLAND_R = 880.0;  // nominal coast radius
inline constexpr double COAST_WANDER = 110.0;
inline constexpr double SEA_Y = 0.0;
inline constexpr double OCEAN_FLOOR = -80.0;
inline constexpr double SNOW_MIN_D = 430.0;  // no snow nearer the centre than this
inline constexpr double SNOW_CAP_H = 190.0;  // snow above this is bright, untinted
inline constexpr double PAD_CORE = 0.62;     // pads are flat within this fraction of the radius
inline constexpr int SEED_VAL = 20261215;
inline constexpr double START_MAX_H = 1000000000.0;

// A flattening pad: centre x, centre z, radius, target height.
using Pad = std::array<double, 4>;

class HeightField {
 public:
  const int seed_val = SEED_VAL;
  eng::FractalNoise height_noise, biome_noise, tint_noise;
  // Filled by the village during set-up, before any chunk is built.
  std::vector<Pad> pads;

  // Creates the three noise generators; the first step of the world's set-up, also used by
  // the tools.
  void make_noises();

  int biome_at(double x, double z) const;
  // The region value f that biome_at compares with its thresholds (inside the coast).
  double biome_field(double x, double z) const;
  // The height before the pads; the village reads its pads' target heights from it.
  double raw_height(double x, double z) const;
  double height_at(double x, double z) const;
  glm::vec4 ground_color(int b, double h, double x, double z) const;
  std::string biome_key_ar(double x, double z) const;
  // The map kind chosen in the lobby, from the saved-state file; "forest" without one.
  static std::string saved_map();
  glm::dvec2 start_for(const std::string& kind, double max_h = START_MAX_H) const;
};

const char* biome_name(int b);  // "ocean", "forest", ...

}  // namespace jz
