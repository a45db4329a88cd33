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

// Contribution of lattice corner (xsv, ysv) at offset (dx, dy) from it.
inline double OpenSimplex2D::corner(int64_t xsv, int64_t ysv, double dx, double dy) const {
  double attn = FALLOFF - dx * dx - dy * dy;
  if (attn <= 0) return 0;
  int slot = (perm_[xsv & MASK] + static_cast<int>(ysv & MASK)) & MASK;
  const Grad& g = GRADIENTS[grad_[slot]];
  attn *= attn;
  return attn * attn * (g.x * dx + g.y * dy);
}

double OpenSimplex2D::sample(double x, double y) const {
  if (!(std::fabs(x) < INPUT_LIMIT && std::fabs(y) < INPUT_LIMIT)) return 0;

  // Lattice cell of the point and the point's place inside it.
  double s = (x + y) * STRETCH;
  double xs = x + s, ys = y + s;
  int64_t xsb = fast_floor(xs), ysb = fast_floor(ys);
  double t = static_cast<double>(xsb + ysb) * SQUISH;
  double dx0 = x - (static_cast<double>(xsb) + t);
  double dy0 = y - (static_cast<double>(ysb) + t);
  double xins = xs - static_cast<double>(xsb), yins = ys - static_cast<double>(ysb);
  double in_sum = xins + yins;

  // The two corners every cell shares: (1, 0) and (0, 1).
  double value = corner(xsb + 1, ysb, dx0 - 1 - SQUISH, dy0 - SQUISH) +
                 corner(xsb, ysb + 1, dx0 - SQUISH, dy0 - 1 - SQUISH);

  // The cell splits into two triangles; each adds its third corner and the nearest
  // corner beyond the triangle.
  int64_t xe, ye;
  double dxe, dye;
  if (in_sum <= 1) {
    double zins = 1 - in_sum;
    if (zins > xins || zins > yins) {
      if (xins > yins) {
        xe = xsb + 1, ye = ysb - 1, dxe = dx0 - 1, dye = dy0 + 1;
      } else {
        xe = xsb - 1, ye = ysb + 1, dxe = dx0 + 1, dye = dy0 - 1;
      }
    } else {
      xe = xsb + 1, ye = ysb + 1, dxe = dx0 - 1 - 2 * SQUISH, dye = dy0 - 1 - 2 * SQUISH;
    }
  } else {
    double zins = 2 - in_sum;
    if (zins < xins || zins < yins) {
      if (xins > yins) {
        xe = xsb + 2, ye = ysb, dxe = dx0 - 2 - 2 * SQUISH, dye = dy0 - 2 * SQUISH;
      } else {
        xe = xsb, ye = ysb + 2, dxe = dx0 - 2 * SQUISH, dye = dy0 - 2 - 2 * SQUISH;
      }
    } else {
      xe = xsb, ye = ysb, dxe = dx0, dye = dy0;
    }
    xsb += 1, ysb += 1;
    dx0 -= 1 + 2 * SQUISH;
    dy0 -= 1 + 2 * SQUISH;
  }
  value += corner(xsb, ysb, dx0, dy0) + corner(xe, ye, dxe, dye);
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
