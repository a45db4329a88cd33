// The glTF importer on arbitrary bytes, read both as a .glb and as a .gltf text: it ends and
// every index it hands out stays inside its arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/assets/gltf.h"

namespace {

void check(const eng::GltfScene& scene) {
  const size_t bones = scene.skeleton ? scene.skeleton->size() : 0;
  for (const eng::GltfMesh& m : scene.meshes)
    for (const eng::GltfSurface& s : m.surfaces) {
      for (uint32_t i : s.arrays.indices)
        if (i >= s.arrays.positions.size()) std::abort();
      if (s.skin)
        for (const auto& j : s.skin->joints)
          for (int k = 0; k < 4; ++k)
            if (bones && j[k] >= bones) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (bool ascii : {false, true})
    if (std::optional<eng::GltfScene> scene = eng::parse_gltf(bytes, ascii, "/nonexistent", "fuzz"))
      check(*scene);
  return 0;
}
