#pragma once
// The forest and the rocks: the card-tree variants, trees placed in forest chunks with their
// shadow proxies, trunk cylinders and ground shadow, rocks and snow drifts in the other land
// chunks, and the swing that picks a tree, an animal or a rock and fells, kills or breaks it.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "content/content_records.h"
#include "engine/scene/transform.h"
#include "terrain/events.h"
#include "terrain/records.h"

namespace eng {
class Material;
class Mesh;
class Object3D;
class Shader;
class ShaderMaterial;
}  // namespace eng

namespace jz {

class Drops;
class Population;
class Terrain;

// Placement.
inline constexpr int TREES_MIN = 4, TREES_MAX = 8;
inline constexpr int PROXIES_PER_TREE = 3;
inline constexpr double TREE_S_MIN = 0.85, TREE_S_MAX = 1.6;
inline constexpr double TREE_HP = 3.0;
inline constexpr double ROCK_HP = 3.0;
inline constexpr size_t ROCK_CAP = 50;  // no new rocks while more than this many exist
inline constexpr float HIDDEN_SCALE = 0.001f;
inline constexpr float HIDDEN_Y = -500.0f;

// Felling.
inline constexpr double LOG_FALL_SECONDS = 0.7;
inline constexpr float LOG_LIFT = 2.4f;  // log centre above the foot, per unit of size
inline constexpr float LOG_LENGTH = 5.0f;
inline constexpr float LOG_TOP_R = 0.3f;
inline constexpr float LOG_BOTTOM_R = 0.42f;
inline constexpr int LOG_SIDES = 6;
inline constexpr float LOG_TIP_X = 1.45f;  // radians at the end of the fall
inline constexpr float LOG_TIP_Z = 0.2f;
inline constexpr double LOG_SINK = 1.6;

// A uniform scale of 0.001 at (0, -500, 0): the slot shows nothing.
eng::Transform3D hidden_transform();
int64_t tree_seed(int cx, int cz);
int64_t rock_seed(int cx, int cz);
// Wood from a felled tree of size s: 3 s rounded, halves away from zero.
int wood_for_size(double s);

class Forest {
 public:
  // Rocks and logs go under root; the trees under their chunks' nodes. sun_dir is the direction
  // sunlight travels, which the tree shadows stretch along.
  Forest(eng::Object3D& root, Terrain& terrain, Population& population, Drops& drops, EventQueue& events,
         const glm::vec3& sun_dir);

  // World-wide lists of the live trees and rocks, in placement order.
  std::vector<std::shared_ptr<TreeRecord>> trees;
  std::vector<std::shared_ptr<RockRecord>> rocks;

  // The snow drifts', the logs' and the tree shadows' materials.
  void make_materials();
  // Variants 0, 1 and 2 with their heights, logged (set-up step 5).
  void build_tree_variants();
  const std::vector<std::shared_ptr<eng::Mesh>>& tree_variants() const { return tree_variants_; }
  const std::vector<double>& tree_variant_heights() const { return tree_variant_heights_; }

  // Chunk content: the trees of a forest chunk, the rocks and drifts of other land, and what
  // goes when the chunk is freed.
  void make_trees(ChunkRecord& c, int cx, int cz);
  void spawn_rocks(ChunkRecord& c, int cx, int cz);
  void free_chunk_content(ChunkRecord& c);
  // The ground shadow under the chunk's live trees, rebuilt whole.
  void build_tree_shadows(ChunkRecord& c);
  // A variant's set with no live tree in the chunk is hidden, so it costs no draws.
  void show_used_sets(ChunkRecord& c);

  // One swing from origin along the horizontal part of dir: the nearest live tree, animal or
  // rock in front within reach takes dmg. Returns what was hit, or nothing.
  HitTarget chop(glm::vec3 origin, glm::vec3 dir, double reach, double dmg);
  // What a swing from origin toward dir would strike, without striking it. With facing, a
  // target must lie within that cosine of dir instead of each kind's own bound.
  HitTarget aim(glm::vec3 origin, glm::vec3 dir, double reach, std::optional<double> facing = {}) const;
  // A tree at zero falls as a tipping log and leaves wood; a rock breaks into stone.
  void kill_tree(const std::shared_ptr<TreeRecord>& t);
  void kill_rock(const std::shared_ptr<RockRecord>& r);

 private:
  eng::Object3D& root_;
  Terrain& terrain_;
  Population& population_;
  Drops& drops_;
  EventQueue& events_;
  const glm::vec3& sun_dir_;
  std::shared_ptr<eng::ShaderMaterial> mat_drift_, mat_trunk_;
  std::shared_ptr<eng::Material> mat_tshadow_;
  std::vector<std::shared_ptr<eng::Mesh>> tree_variants_;
  std::vector<std::shared_ptr<eng::Mesh>> tree_far_variants_;  // drawn past TREE_FAR_M
  std::vector<double> tree_variant_heights_;
  std::shared_ptr<eng::Shader> shadow_sh_;
};

}  // namespace jz
