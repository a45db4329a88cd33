// The fine terrain patch around the player: heights, mesh, collision and the surface it answers.
#include <algorithm>
#include <cmath>

#include "terrain/world.h"

namespace jz {

bool World::nf_covers(double x, double z) const {
  return !nf_h.empty() && nf_x0 + NF_COVER_MARGIN < x && x < nf_x0 + NF_SIZE - NF_COVER_MARGIN &&
         nf_z0 + NF_COVER_MARGIN < z && z < nf_z0 + NF_SIZE - NF_COVER_MARGIN;
}

double World::nf_surface(double x, double z) const {
  double u = (x - nf_x0) / NF_STEP, v = (z - nf_z0) / NF_STEP;
  int i0 = std::clamp(int(std::floor(u)), 0, NF_CELLS - 1);
  int j0 = std::clamp(int(std::floor(v)), 0, NF_CELLS - 1);
  double fx = std::clamp(u - i0, 0.0, 1.0), fz = std::clamp(v - j0, 0.0, 1.0);
  auto h = [&](int i, int j) { return nf_h[size_t(NF_POINTS * j + i)]; };
  double a = h(i0, j0) + (h(i0 + 1, j0) - h(i0, j0)) * fx;
  double b = h(i0, j0 + 1) + (h(i0 + 1, j0 + 1) - h(i0, j0 + 1)) * fx;
  return a + (b - a) * fz;
}

}  // namespace jz
