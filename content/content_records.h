#pragma once
// Records of the world's content that live outside the chunks: drops, house lamps, and
// what a hit struck.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "terrain/records.h"

namespace eng {
class MeshInstance;
class PointLight;
}  // namespace eng

namespace jz {

class Animal;

// A piece of wood or stone hovering where it fell, until the player walks into it.
struct DropRecord {
  eng::Handle<eng::MeshInstance> node;  // the cube, a child of the world
  glm::vec3 pos{0.0f};                  // rest point
  int amount = 1;
  double t = 0.0;  // own clock, started at random so drops do not bob in step
  std::string kind = "wood";
};

// A house light and the ground point of its house's centre.
struct LampRecord {
  eng::Handle<eng::PointLight> n;
  glm::vec3 p{0.0f};
};

// The target of one hit: a tree or a rock record, or an animal; or none.
struct HitTarget {
  std::shared_ptr<TreeRecord> tree;
  std::shared_ptr<RockRecord> rock;
  eng::Handle<Animal> animal;
  bool struck_animal = false;  // the animal may be freed by the hit that killed it
  glm::vec3 point{0.0f};       // the aim point a swing strikes

  explicit operator bool() const { return tree || rock || struck_animal; }
  // False once this hit (or an earlier one) finished the target.
  bool alive() const;
  double hp() const;
  // Hit points when made, and the kind of what it sheds: "wood", "stone" or "animal".
  double full_hp() const;
  const char* kind() const;
};

}  // namespace jz
