#pragma once
// The market hall with its open front: the world's version stands near the island's centre,
// the lobby shows a second version built without a world.
#include <memory>

#include <glm/glm.hpp>

namespace eng {
class Node;
class Object3D;
class MeshInstance;
class Material;
}  // namespace eng

namespace jz {

class ShopBuilding {
 public:
  // The lobby version under parent at origin, turned rot_y degrees about y; returns its root.
  static eng::Object3D* build(eng::Node* parent, glm::vec3 origin, float rot_y);
  // A box mesh of the given size centred at pos (the world's _box_at).
  static eng::MeshInstance* box(eng::Node* parent, glm::vec3 size, glm::vec3 pos, std::shared_ptr<eng::Material> mat);
};

}  // namespace jz
