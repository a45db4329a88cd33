#include "player/loft.h"

#include <cmath>
#include <map>
#include <tuple>

namespace jz {

namespace {

// Face normals summed per position, so the repeated seam vertex shades like its twin.
void smooth_normals(eng::MeshArrays& s) {
  auto key = [](const glm::vec3& p) { return std::make_tuple(p.x, p.y, p.z); };
  std::map<std::tuple<float, float, float>, glm::vec3> sum;
  for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
    const glm::vec3& a = s.positions[s.indices[t]];
    const glm::vec3& b = s.positions[s.indices[t + 1]];
    const glm::vec3& c = s.positions[s.indices[t + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);  // area weighted
    for (const glm::vec3* p : {&a, &b, &c}) sum[key(*p)] += n;
  }
  s.normals.resize(s.positions.size());
  for (size_t i = 0; i < s.positions.size(); ++i) {
    glm::vec3 n = sum[key(s.positions[i])];
    float len = glm::length(n);
    s.normals[i] = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  }
}

}  // namespace

eng::MeshArrays loft(const std::vector<LoftRing>& rings, int segs) {
  eng::MeshArrays s;
  const int n = static_cast<int>(rings.size());
  for (int r = 0; r < n; ++r) {
    const LoftRing& ring = rings[r];
    for (int k = 0; k <= segs; ++k) {
      // k == segs repeats the first position exactly, not by rounding of cos/sin.
      float a = 2.0f * float(M_PI) * float(k % segs) / float(segs);
      s.positions.push_back(ring.centre + glm::vec3(std::cos(a) * ring.rx, 0.0f, std::sin(a) * ring.rz));
      s.colors.push_back(ring.color);
      s.uvs.push_back({float(k) / float(segs), n > 1 ? float(r) / float(n - 1) : 0.0f});
    }
  }
  for (int r = 0; r + 1 < n; ++r) {
    for (int k = 0; k < segs; ++k) {
      uint32_t a0 = r * (segs + 1) + k, a1 = a0 + 1;
      uint32_t b0 = (r + 1) * (segs + 1) + k, b1 = b0 + 1;
      // Rings may run up or down: wind each quad so that it faces away from its ring's axis.
      const glm::vec3& p0 = s.positions[a0];
      glm::vec3 n = glm::cross(s.positions[b1] - p0, s.positions[a1] - p0);
      glm::vec3 out = p0 - rings[r].centre;
      if (glm::dot(n, out) >= 0.0f)
        s.indices.insert(s.indices.end(), {a0, b1, a1, a0, b0, b1});
      else
        s.indices.insert(s.indices.end(), {a0, a1, b1, a0, b1, b0});
    }
  }
  smooth_normals(s);
  return s;
}

}  // namespace jz
