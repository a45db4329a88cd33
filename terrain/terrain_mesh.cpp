// Triangle appender, tangent generator and mesh maker of the terrain meshes.
#include "terrain/terrain_mesh.h"

#include <cmath>

#include "engine/render/material.h"

namespace jz {

namespace {

// Turns loose triangles into a renderable mesh. add_tri appends three corners to parallel arrays
// without sharing vertices, and make_terrain_mesh has gen_tangents walk those arrays in threes
// before wrapping them in a mesh. The arrays must therefore stay equally long and in the same
// corner order.
constexpr double TANGENT_DET_MIN = 0.000001;
constexpr double TANGENT_LEN_MIN = 0.0001;

}  // namespace

void add_tri(eng::MeshArrays& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
             glm::vec3 nc, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc) {
  // The renderer's front faces wind counter-clockwise, so the triangle is stored as a, c, b.
  const float k = float(1.0 / UV_CELL);
  m.positions.insert(m.positions.end(), {a, c, b});
  m.normals.insert(m.normals.end(), {na, nc, nb});
  m.colors.insert(m.colors.end(), {ca, cc, cb});
  m.uvs.insert(m.uvs.end(), {glm::vec2(a.x, a.z) * k, glm::vec2(c.x, c.z) * k, glm::vec2(b.x, b.z) * k});
}

std::vector<glm::vec4> gen_tangents(const std::vector<glm::vec3>& verts, const std::vector<glm::vec3>& norms,
                                    const std::vector<glm::vec2>& uvs) {
  std::vector<glm::vec4> out(verts.size(), glm::vec4(1, 0, 0, 1));
  for (size_t k = 0; k + 2 < verts.size(); k += 3) {
    glm::vec3 e1 = verts[k + 1] - verts[k], e2 = verts[k + 2] - verts[k];
    glm::vec2 d1 = uvs[k + 1] - uvs[k], d2 = uvs[k + 2] - uvs[k];
    float det = d1.x * d2.y - d2.x * d1.y;
    glm::vec3 t(0.0f), b(0.0f);
    // Texture coordinates come from x and z alone, so a vertical triangle has det near 0. It keeps
    // zero vectors and takes the fallback direction below.
    if (std::fabs(det) > TANGENT_DET_MIN) {
      t = (e1 * d2.y - e2 * d1.y) / det;
      b = (e2 * d1.x - e1 * d2.x) / det;
    }
    for (size_t v = k; v < k + 3; ++v) {
      glm::vec3 n = norms[v];
      glm::vec3 tv = t - n * glm::dot(n, t);
      // The fallback is the x axis laid into the surface plane; a normal of (0, 0, 1) gives (1, 0,
      // 0).
      if (glm::length(tv) < TANGENT_LEN_MIN) tv = glm::vec3(1, 0, 0) - n * n.x;
      tv = glm::normalize(tv);
      // On flat ground facing up, n x tv points to -z while b points to +z, so the sign is -1.
      float sign = glm::dot(glm::cross(n, tv), b) < 0.0f ? -1.0f : 1.0f;
      out[v] = glm::vec4(tv, sign);
    }
  }
  return out;
}

std::shared_ptr<eng::Mesh> make_terrain_mesh(eng::MeshArrays m, std::shared_ptr<eng::Material> mat) {
  m.tangents = gen_tangents(m.positions, m.normals, m.uvs);
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(m), std::move(mat));
  return mesh;
}

}  // namespace jz
