#pragma once
// Loft: a surface through rings of vertices, used for the torso, the upper arms and the
// fingers of the procedural body.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/mesh.h"

namespace jz {

struct LoftRing {
  glm::vec3 centre;
  float rx, rz;  // radii along x and z
  glm::vec4 color{1.0f};
};

// Ring r holds segs + 1 vertices at angle a = 2*pi*k/segs, each centre + (cos a*rx, 0,
// sin a*rz); the last repeats the first so the texture wraps once. Normals are smooth,
// averaged over every triangle that touches a position (the seam included).
eng::MeshArrays loft(const std::vector<LoftRing>& rings, int segs);

}  // namespace jz
