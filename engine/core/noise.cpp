#include "engine/core/noise.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"

namespace eng {

namespace {

// Skew from input space onto the lattice of equilateral triangles, and back.
constexpr double STRETCH = -0.211324865405187;  // (1 / sqrt(3) - 1) / 2
constexpr double SQUISH = 0.366025403784439;    // (sqrt(3) - 1) / 2
constexpr double FALLOFF = 2.0;                 // squared radius of a corner's influence
constexpr int MASK = OpenSimplex2D::PERM_SIZE - 1;
// Larger inputs would overflow the lattice index; they read as 0.
constexpr double INPUT_LIMIT = 1e15;

// Sixteen unit gradients, evenly spread and off the axes.
struct Grad {
  double x, y;
};
constexpr std::array<Grad, 16> GRADIENTS = {{
    {0.980785280, 0.195090322},
    {0.831469612, 0.555570233},
    {0.555570233, 0.831469612},
    {0.195090322, 0.980785280},
    {-0.195090322, 0.980785280},
    {-0.555570233, 0.831469612},
    {-0.831469612, 0.555570233},
    {-0.980785280, 0.195090322},
    {-0.980785280, -0.195090322},
    {-0.831469612, -0.555570233},
    {-0.555570233, -0.831469612},
    {-0.195090322, -0.980785280},
    {0.195090322, -0.980785280},
    {0.555570233, -0.831469612},
    {0.831469612, -0.555570233},
    {0.980785280, -0.195090322},
}};

// Brings the sum of corner contributions into [-1, 1]. The largest magnitude found by
// refining the peaks of 4e7 samples over 20 seeds is 7.6918, so values reach about 0.974.
constexpr double NORMALISE = 1.0 / 7.9;

inline int64_t fast_floor(double v) {
  auto i = static_cast<int64_t>(v);
  return i - (v < static_cast<double>(i));  // without a branch: the sign of v is random
}

}  // namespace

OpenSimplex2D::OpenSimplex2D(int64_t seed, uint64_t lattice_stream) {
  Pcg32 rng(static_cast<uint64_t>(seed), lattice_stream);
  for (int i = 0; i < PERM_SIZE; ++i) perm_[i] = static_cast<uint16_t>(i);
  for (int i = PERM_SIZE - 1; i > 0; --i) std::swap(perm_[i], perm_[rng.integer(0, i)]);
  for (int i = 0; i < PERM_SIZE; ++i) grad_[i] = static_cast<uint8_t>(perm_[i] % GRADIENTS.size());
}

// Contribution of lattice corner (lattice_x, lattice_y) at offset (dx, dy) from it.
inline double OpenSimplex2D::corner(int64_t lattice_x, int64_t lattice_y, double dx, double dy) const {
  double weight = FALLOFF - dx * dx - dy * dy;
  if (weight <= 0) return 0;
  int slot = (perm_[lattice_x & MASK] + static_cast<int>(lattice_y & MASK)) & MASK;
  const Grad& g = GRADIENTS[grad_[slot]];
  weight *= weight;
  return weight * weight * (g.x * dx + g.y * dy);
}

double OpenSimplex2D::sample(double x, double y) const {
  if (!(std::fabs(x) < INPUT_LIMIT && std::fabs(y) < INPUT_LIMIT)) return 0;

  // Lattice cell of the point and the point's place inside it.
  double s = (x + y) * STRETCH;
  double skewed_x = x + s, skewed_y = y + s;
  int64_t cell_x = fast_floor(skewed_x), cell_y = fast_floor(skewed_y);
  double t = static_cast<double>(cell_x + cell_y) * SQUISH;
  double dx = x - (static_cast<double>(cell_x) + t);
  double dy = y - (static_cast<double>(cell_y) + t);
  double in_x = skewed_x - static_cast<double>(cell_x), in_y = skewed_y - static_cast<double>(cell_y);
  double in_sum = in_x + in_y;

  // The two corners every cell shares: (1, 0) and (0, 1).
  double value = corner(cell_x + 1, cell_y, dx - 1 - SQUISH, dy - SQUISH) +
                 corner(cell_x, cell_y + 1, dx - SQUISH, dy - 1 - SQUISH);

  // The cell splits into two triangles; each adds its third corner and the nearest
  // corner beyond the triangle.
  int64_t far_x, far_y;
  double far_dx, far_dy;
  if (in_sum <= 1) {
    double in_rest = 1 - in_sum;
    if (in_rest > in_x || in_rest > in_y) {
      if (in_x > in_y) {
        far_x = cell_x + 1, far_y = cell_y - 1, far_dx = dx - 1, far_dy = dy + 1;
      } else {
        far_x = cell_x - 1, far_y = cell_y + 1, far_dx = dx + 1, far_dy = dy - 1;
      }
    } else {
      far_x = cell_x + 1, far_y = cell_y + 1, far_dx = dx - 1 - 2 * SQUISH, far_dy = dy - 1 - 2 * SQUISH;
    }
  } else {
    double in_rest = 2 - in_sum;
    if (in_rest < in_x || in_rest < in_y) {
      if (in_x > in_y) {
        far_x = cell_x + 2, far_y = cell_y, far_dx = dx - 2 - 2 * SQUISH, far_dy = dy - 2 * SQUISH;
      } else {
        far_x = cell_x, far_y = cell_y + 2, far_dx = dx - 2 * SQUISH, far_dy = dy - 2 - 2 * SQUISH;
      }
    } else {
      far_x = cell_x, far_y = cell_y, far_dx = dx, far_dy = dy;
    }
    cell_x += 1, cell_y += 1;
    dx -= 1 + 2 * SQUISH;
    dy -= 1 + 2 * SQUISH;
  }
  value += corner(cell_x, cell_y, dx, dy) + corner(far_x, far_y, far_dx, far_dy);
  return std::clamp(value * NORMALISE, -1.0, 1.0);
}

void FractalNoise::prepare() const {
  JZ_CHECK(octaves >= 1 && octaves <= MAX_OCTAVES, "a fractal noise of ", octaves, " octaves");
  if (static_cast<int>(layers_.size()) == octaves && built_seed_ == seed && built_stream_ == lattice_stream)
    return;
  layers_.clear();
  layers_.reserve(octaves);
  for (int i = 0; i < octaves; ++i) layers_.emplace_back(static_cast<int64_t>(seed) + i, lattice_stream);
  built_seed_ = seed;
  built_stream_ = lattice_stream;
}

double FractalNoise::get_noise_2d(double x, double y) const {
  prepare();
  x /= period;
  y /= period;
  double amp = 1, max = 1;
  double sum = layers_[0].sample(x, y);
  for (size_t i = 1; i < layers_.size(); ++i) {
    x *= lacunarity;
    y *= lacunarity;
    amp *= persistence;
    max += amp;
    sum += layers_[i].sample(x, y) * amp;
  }
  double v = sum / max;
  return std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
}

}  // namespace eng
