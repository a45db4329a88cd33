#pragma once
// Records the world keeps for its chunks and their content. Positions are world
// coordinates; keys are chunk indices.
#include <compare>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace eng {
class Object3D;
class MeshInstance;
class MultiMeshInstance;
class StaticBody;
class CollisionShape;
}  // namespace eng

namespace jz {

class Animal;

// Whole chunk indices (cx, cz): the chunk covering x in [64 cx, 64 cx + 64), likewise z.
struct ChunkKey {
  int cx = 0;
  int cz = 0;
  auto operator<=>(const ChunkKey&) const = default;
};

struct TreeRecord {
  glm::vec3 pos{0.0f};  // trunk foot on the terrain
  double s = 1.0;
  double hp = 3.0;
  bool alive = true;
  ChunkKey key;
  int idx = 0;                           // slot in the chunk's instance sets
  int var = 0;                           // card-tree variant
  eng::CollisionShape* shape = nullptr;  // trunk cylinder under the chunk's body
};

struct RockRecord {
  glm::vec3 pos{0.0f};
  double s = 1.0;
  double hp = 3.0;
  bool alive = true;
  eng::Handle<eng::MeshInstance> node;
  eng::Handle<eng::StaticBody> body;
  ChunkKey key;
};

struct ChunkRecord {
  eng::Object3D* node = nullptr;  // "C_<cx>_<cz>" at (64 cx, 0, 64 cz)
  std::vector<std::shared_ptr<TreeRecord>> trees;
  eng::StaticBody* body = nullptr;
  ChunkKey key;
  // Filled by the chunk content builders: the forest's instance sets and shadow, the chunk's
  // animals.
  std::vector<eng::MultiMeshInstance*> tms;
  eng::MultiMeshInstance* proxy = nullptr;
  eng::MeshInstance* smi = nullptr;
  std::vector<eng::Handle<Animal>> animals;
};

}  // namespace jz
