#pragma once
// The three card-tree variants: a tapered leaning trunk with stub branches under a crown of
// alpha-cut leaf cards. Built from the world's materials, or from any other scene's.
#include <memory>

namespace eng {
class Mesh;
class ShaderMaterial;
}  // namespace eng

namespace jz {

class TerrainMaterials;

inline constexpr int TREE_VARIANTS = 3;

struct CardTree {
  std::shared_ptr<eng::Mesh> mesh;      // surface 0 bark, surface 1 leaves
  std::shared_ptr<eng::Mesh> far_mesh;  // the same with a plain few-sided trunk, for far away
  double height = 0.0;                  // the highest vertex, at least 0.001
};

// Variant v (clamped into 0..2 for the trunk; 1 and 2 pick their own cards, anything else
// variant 0's), with a bark material from materials and a leaf material of its own.
CardTree build_card_tree(TerrainMaterials& materials, int v = 0);
// A new leaf-card material with the leaf image when it can be read.
std::shared_ptr<eng::ShaderMaterial> tree_leaf_mat();

}  // namespace jz
