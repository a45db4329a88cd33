#pragma once
// Pieces shared by the model builders: flat-coloured materials, mesh nodes placed under a root,
// meshes made from triangle lists, and the measurements of a built model.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/nodes.h"

namespace jz::models {

// The display name of a kind in a model family's name table.
struct Named {
  std::string_view kind;
  std::string_view arabic;
};

// A standard lit material of one colour; both faces drawn when two_sided.
std::shared_ptr<eng::StandardMaterial> flat_mat(glm::vec3 color, float roughness, bool two_sided = false);

// A mesh node under parent at pos, turned by Euler angles (Ry·Rx·Rz) and scaled.
eng::MeshInstance* add_part(eng::Node& parent, std::string name, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> material, glm::vec3 pos, glm::vec3 rot = {},
                            glm::vec3 scale = glm::vec3(1.0f));

// Sets a node's local basis to the Euler rotation (Ry·Rx·Rz) times the scale; keeps its origin.
void pose(eng::Object3D& node, glm::vec3 rot, glm::vec3 scale = glm::vec3(1.0f));

// A non-indexed triangle list: positions and normals three by three.
struct TriList {
  std::vector<glm::vec3> positions, normals;
  void add(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n);
};
std::shared_ptr<eng::Mesh> mesh_from(TriList tris);

// Over the node and its descendants: triangles of every mesh surface (index count / 3 when
// indexed, else vertex count / 3), and the number of mesh nodes.
int tri_count(eng::Node& node);
int draw_calls(eng::Node& node);

}  // namespace jz::models
