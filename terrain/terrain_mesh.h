#pragma once
// Mesh helpers shared by the chunks, the far field and the near-field patch: independent
// triangles with world-mapped texture coordinates, and their tangents.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {
class Material;
}

namespace jz {

inline constexpr double UV_CELL = 10.7;  // texture coordinates are (x, z) / UV_CELL

// Appends one triangle given clockwise seen from its front; each vertex's texture coordinate
// is its (x, z) / UV_CELL.
void add_tri(eng::MeshArrays& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
             glm::vec3 nc, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc);
// Per-vertex tangents (direction and handedness) of a list of independent triangles.
std::vector<glm::vec4> gen_tangents(const std::vector<glm::vec3>& verts, const std::vector<glm::vec3>& norms,
                                    const std::vector<glm::vec2>& uvs);
// Arrays finished with tangents, in a new mesh with one surface.
std::shared_ptr<eng::Mesh> make_terrain_mesh(eng::MeshArrays m, std::shared_ptr<eng::Material> mat);

}  // namespace jz
