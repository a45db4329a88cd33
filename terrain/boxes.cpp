// Box factories shared by the houses, the shop and the car, and the bounds of a node's meshes.
#include "terrain/boxes.h"

#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/nodes.h"

namespace jz {

// The parent owns the new node; the returned pointer is for further adjustment.
eng::MeshInstance* box_at(eng::Node* parent, glm::vec3 size, glm::vec3 pos,
                          std::shared_ptr<eng::Material> mat) {
  auto* mi = parent->add(std::make_unique<eng::MeshInstance>("Box"));
  mi->mesh = eng::make_box(size);
  mi->material_override = std::move(mat);
  mi->set_position(pos);
  return mi;
}

eng::CollisionShape* col_box(eng::StaticBody* body, glm::vec3 size, glm::vec3 pos) {
  // The shape takes half extents, so a size of (2, 4, 6) is passed as (1, 2, 3).
  auto cs = std::make_unique<eng::CollisionShape>(eng::make_box_shape(size * 0.5f), "Box");
  cs->set_position(pos);
  auto* raw = body->add(std::move(cs));
  body->refresh();
  return raw;
}

// Covers direct children that have a mesh, not root itself or deeper descendants. With no such
// child the result is a default-constructed AABB.
eng::AABB child_aabb(eng::Node* root) {
  eng::AABB box;
  for (const auto& c : root->children())
    if (auto* mi = dynamic_cast<eng::MeshInstance*>(c.get()); mi && mi->mesh)
      box.merge(mi->mesh->aabb().transformed(mi->global_transform().to_mat4()));
  return box;
}

}  // namespace jz
