/*
 * Moves a bind-pose mesh into a pose on the CPU, one vertex at a time. Each vertex gets one
 * matrix, the weighted average of its usable joint matrices, which then moves its position, normal
 * and tangent. The output starts as a copy of the bind mesh, so whatever the loop skips keeps its
 * bind value.
 */
#include "engine/assets/skinning.h"

#include "engine/core/log.h"

namespace eng {

namespace {

glm::vec3 unit_or(const glm::vec3& v, const glm::vec3& fallback) {
  float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

}  // namespace

MeshArrays skin_arrays(const MeshArrays& bind, const SkinData& skin,
                       const std::vector<glm::mat4>& joint_matrices) {
  const size_t n = bind.positions.size();
  if (skin.joints.size() != n || skin.weights.size() != n) {
    log("SKIN mismatch vertices=", static_cast<long long>(n),
        " joints=", static_cast<long long>(skin.joints.size()),
        " weights=", static_cast<long long>(skin.weights.size()));
    return bind;
  }
  MeshArrays out = bind;
  // An array whose length differs from the positions is not indexed by vertex; it passes through
  // as copied.
  const bool has_normals = bind.normals.size() == n, has_tangents = bind.tangents.size() == n;
  for (size_t v = 0; v < n; ++v) {
    glm::mat4 m(0.0f);
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
      float w = skin.weights[v][k];
      unsigned j = skin.joints[v][k];
      if (w == 0.0f || j >= joint_matrices.size()) continue;
      m += joint_matrices[j] * w;
      total += w;
    }
    if (total <= 0.0f) continue;  // no usable influence: the vertex stays where it was bound
    // Dividing by the weight really used makes up for skipped joints: weights 0.5 and 0.25 sum to
    // 0.75, and without this the vertex would shrink towards the origin.
    m /= total;
    out.positions[v] = glm::vec3(m * glm::vec4(bind.positions[v], 1.0f));
    glm::mat3 r(m);
    if (has_normals) out.normals[v] = unit_or(r * bind.normals[v], bind.normals[v]);
    if (has_tangents) {
      const glm::vec4& t = bind.tangents[v];
      out.tangents[v] = glm::vec4(unit_or(r * glm::vec3(t), glm::vec3(t)), t.w);
    }
  }
  return out;
}

}  // namespace eng
