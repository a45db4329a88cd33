/*
 * Hashes wrapped lattice coordinates into gradients and feature points, so positions one whole
 * period apart read the same values. One single-octave evaluation serves the plain, octave-summed
 * and ridged noise, which differ in salt and in how they combine results. The cellular functions
 * instead search the 3x3 cells around the point.
 */
#include "tools/assetgen/tile_noise.h"

#include <algorithm>
#include <cmath>

namespace jz::assetgen {

namespace {

uint32_t mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

// In C++ % keeps the sign of v, so adding the period and reducing again is what brings negatives
// into range: wrap(-1, 8) is (-1 + 8) % 8 = 7.
int wrap(int v, int period) { return ((v % period) + period) % period; }

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

uint32_t TileNoise::hash(int x, int y, glm::ivec2 period, uint32_t salt) const {
  return mix32(static_cast<uint32_t>(wrap(x, period.x)) * 0x9E3779B1U ^
               mix32(static_cast<uint32_t>(wrap(y, period.y)) + seed_ * 0x85EBCA77U + salt));
}

float TileNoise::gradient_at(glm::vec2 p, glm::ivec2 period, uint32_t salt) const {
  glm::vec2 i = glm::floor(p);
  glm::vec2 f = p - i;
  int ix = static_cast<int>(i.x), iy = static_cast<int>(i.y);
  auto corner = [&](int dx, int dy) {
    float a = static_cast<float>(hash(ix + dx, iy + dy, period, salt) & 0xFFFFu) * (6.2831853f / 65536.0f);
    return std::cos(a) * (f.x - dx) + std::sin(a) * (f.y - dy);
  };
  float u = fade(f.x), v = fade(f.y);
  float a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * u;
  float b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * u;
  // Unit gradients interpolated this way peak near 0.707, so the square root of 2 stretches the
  // result to about -1..1.
  return (a + (b - a) * v) * 1.41421356f;
}

float TileNoise::gradient(glm::vec2 p) const { return gradient_at(p, period_, 0); }

float TileNoise::fbm(glm::vec2 p, int octaves, float gain) const {
  float sum = 0, amp = 1, norm = 0;
  glm::ivec2 period = period_;
  for (int o = 0; o < octaves; ++o) {
    // The salt differs per octave, so octaves do not reuse the same gradients at equal lattice
    // coordinates.
    sum += amp * gradient_at(p, period, static_cast<uint32_t>(o) * 7919u);
    norm += amp;
    amp *= gain;
    p *= 2.0f;
    period *= 2;
  }
  // Dividing by the summed amplitudes keeps the range independent of the octave count, which must
  // be at least 1.
  return sum / norm;
}

float TileNoise::ridged(glm::vec2 p, int octaves) const {
  float sum = 0, amp = 1, norm = 0;
  glm::ivec2 period = period_;
  for (int o = 0; o < octaves; ++o) {
    float r = 1 - std::fabs(gradient_at(p, period, 1000u + static_cast<uint32_t>(o) * 7919u));
    sum += amp * r * r;
    norm += amp;
    amp *= 0.5f;
    p *= 2.0f;
    period *= 2;
  }
  return sum / norm;
}

glm::vec2 TileNoise::cells(glm::vec2 p) const {
  glm::vec2 i = glm::floor(p);
  // Larger than any distance within the 3x3 block, so the first point tested always replaces it.
  float d1 = 9, d2 = 9;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = static_cast<int>(i.x) + dx, cy = static_cast<int>(i.y) + dy;
      uint32_t h = hash(cx, cy, period_, 77u);
      // Only the hash wraps; the unwrapped cell keeps the point beside p across a seam.
      glm::vec2 feature(cx + (h & 0xFFFF) / 65536.0f, cy + (h >> 16) / 65536.0f);
      float d = glm::length(feature - p);
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
  return {d1, d2};
}

float TileNoise::cell_id(glm::vec2 p) const {
  glm::vec2 i = glm::floor(p);
  float best = 9;
  uint32_t id = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = static_cast<int>(i.x) + dx, cy = static_cast<int>(i.y) + dy;
      // The salt must match the one in cells(), or the id would belong to a different point.
      uint32_t h = hash(cx, cy, period_, 77u);
      glm::vec2 feature(cx + (h & 0xFFFF) / 65536.0f, cy + (h >> 16) / 65536.0f);
      float d = glm::length(feature - p);
      if (d < best) {
        best = d;
        id = hash(cx, cy, period_, 991u);
      }
    }
  return (id & 0xFFFFFF) / 16777216.0f;
}

}  // namespace jz::assetgen
