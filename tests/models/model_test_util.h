#pragma once
// Helpers for reading built models: mesh nodes by name and their bounds in the model's frame.
#include <string_view>
#include <vector>

#include "engine/render/nodes.h"

namespace jztest {

inline std::vector<eng::MeshInstance*> parts_named(eng::Node& root, std::string_view name) {
  std::vector<eng::MeshInstance*> out;
  root.walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (mi && mi->name() == name) out.push_back(mi);
  });
  return out;
}

// The part's mesh bounds after its own transform and those of its 3D ancestors below the root.
inline eng::AABB bounds_in_model(const eng::MeshInstance& mi) {
  return mi.mesh->aabb().transformed(mi.global_transform().to_mat4());
}

}  // namespace jztest
