#pragma once
// Noise that repeats exactly over a whole number of lattice cells, so a texture sampled
// over one period tiles without a seam. Coordinates are in cells; `period` is in cells.

#include <cstdint>
#include <glm/glm.hpp>

namespace jz::assetgen {

class TileNoise {
 public:
  TileNoise(uint32_t seed, int period) : seed_(seed), period_(period, period) {}
  TileNoise(uint32_t seed, glm::ivec2 period) : seed_(seed), period_(period) {}

  // Gradient noise, about -1..1.
  float gradient(glm::vec2 p) const;
  // Sum of octaves: each doubles the frequency (and the period, so it still tiles).
  float fbm(glm::vec2 p, int octaves, float gain = 0.5f) const;
  // 1 - |gradient| summed over octaves: sharp ridges, 0..1.
  float ridged(glm::vec2 p, int octaves) const;
  // Cellular noise: distance to the nearest and second-nearest feature point, in cells.
  glm::vec2 cells(glm::vec2 p) const;
  // The cell id of the nearest feature point, hashed to 0..1.
  float cell_id(glm::vec2 p) const;

  glm::ivec2 period() const { return period_; }

 private:
  uint32_t hash(int x, int y, glm::ivec2 period, uint32_t salt) const;
  float gradient_at(glm::vec2 p, glm::ivec2 period, uint32_t salt) const;
  uint32_t seed_;
  glm::ivec2 period_;
};

float smoothstep(float e0, float e1, float x);

}  // namespace jz::assetgen
