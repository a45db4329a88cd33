#pragma once
// CPU skinning: moves a bind-pose mesh by its joints so a posed body can be drawn as an
// ordinary mesh.
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

// Four influences per vertex; joint numbers index the skeleton's bones.
struct SkinData {
  std::vector<glm::u16vec4> joints;
  std::vector<glm::vec4> weights;
};

// Positions, normals and tangents blended by the weighted joint matrices (Skeleton::
// joint_matrices); other arrays are copied. Influences naming a joint outside the list are
// left out. A skin whose length differs from the mesh's logs "SKIN mismatch" and gives the
// bind mesh unchanged.
MeshArrays skin_arrays(const MeshArrays& bind, const SkinData& skin,
                       const std::vector<glm::mat4>& joint_matrices);

}  // namespace eng
