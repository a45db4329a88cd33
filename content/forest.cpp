// The forest part: its materials, the card-tree variants it places, and what a freed chunk
// takes with it.
#include "content/forest.h"

#include <algorithm>

#include "content/tree_meshes.h"
#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

// Prepares what the trees share and takes a freed chunk's trees and rocks out of the world-wide
// lists. make_materials and build_tree_variants must run before chunks are filled, because
// make_trees sizes its instance sets from tree_variants_ and the drifts use mat_drift_.
// free_chunk_content later finds what to remove through the records that placement left.
constexpr const char* SHADOW_SHADER = "content/shaders/tree_shadow.shader";

}  // namespace

Forest::Forest(eng::Object3D& root, Terrain& terrain, Population& population, Drops& drops,
               EventQueue& events, const glm::vec3& sun_dir)
    : root_(root),
      terrain_(terrain),
      population_(population),
      drops_(drops),
      events_(events),
      sun_dir_(sun_dir) {}

void Forest::make_materials() {
  TerrainMaterials& m = terrain_.materials;
  mat_drift_ = m.fog_mat("", {0.88f, 0.9f, 0.96f, 1.0f}, 0.95, 0.0);
  mat_trunk_ = m.fog_mat("pbr_bark_c.jpg", {0.95f, 0.92f, 0.88f, 1.0f}, 0.95, 1.0, "pbr_bark_n.jpg");
  mat_trunk_->set_param("nrm_depth", 0.55f);
  mat_trunk_->set_param("no_vcol", 0.0f);
  if (!shadow_sh_) shadow_sh_ = eng::Shader::from_file(SHADOW_SHADER);
  mat_tshadow_ = std::make_shared<eng::ShaderMaterial>(shadow_sh_);
}

void Forest::build_tree_variants() {
  eng::log("WREADY tree_variants_begin");
  // The three vectors share one index, the variant number, so they are emptied and refilled
  // together.
  tree_variants_.clear();
  tree_far_variants_.clear();
  tree_variant_heights_.clear();
  for (int v = 0; v < TREE_VARIANTS; ++v) {
    CardTree t = build_card_tree(terrain_.materials, v);
    tree_variants_.push_back(t.mesh);
    tree_far_variants_.push_back(t.far_mesh);
    tree_variant_heights_.push_back(t.height);
  }
  eng::log("WREADY trees_done n=", tree_variants_.size());
}

void Forest::free_chunk_content(ChunkRecord& c) {
  // The loop walks a copy because std::erase on rocks would invalidate the iterators of a loop
  // over rocks itself.
  std::vector<std::shared_ptr<RockRecord>> all_rocks = rocks;
  for (const auto& r : all_rocks) {
    if (r->key != c.key) continue;
    if (auto* n = r->node.get()) n->queue_free();
    if (auto* b = r->body.get()) b->queue_free();
    std::erase(rocks, r);
  }
  for (const auto& t : c.trees) {
    // Another holder of the shared pointer may outlive this removal, so the record itself is
    // marked dead.
    t->alive = false;
    std::erase(trees, t);
  }
}

}  // namespace jz
