#pragma once
// Box factories shared by the houses, the shop and the car, and the bounds of a node's meshes.
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/mesh.h"

namespace eng {
class CollisionShape;
class Material;
class MeshInstance;
class Node;
class StaticBody;
}  // namespace eng

namespace jz {

// A box mesh "Box" of the given size centred at pos under parent.
eng::MeshInstance* box_at(eng::Node* parent, glm::vec3 size, glm::vec3 pos,
                          std::shared_ptr<eng::Material> mat);
// A box collision shape of the given size centred at pos under body.
eng::CollisionShape* col_box(eng::StaticBody* body, glm::vec3 size, glm::vec3 pos);
// The bounds, in world space, of the meshes among root's children.
eng::AABB child_aabb(eng::Node* root);

}  // namespace jz
