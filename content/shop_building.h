#pragma once
// The market hall with its open front: the world's version stands near the island's centre,
// the lobby shows a second version built without a world.
#include <glm/glm.hpp>
#include <memory>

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
  // The world's version under parent at origin, its open front turned to +z; logs its fill
  // light and its signs.
  static eng::Object3D* build_world(eng::Node* parent, glm::vec3 origin);
  // A box mesh of the given size centred at pos (the world's box_at).
  static eng::MeshInstance* box(eng::Node* parent, glm::vec3 size, glm::vec3 pos,
                                std::shared_ptr<eng::Material> mat);
};

}  // namespace jz
