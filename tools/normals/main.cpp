// jazira-normals: builds terrain under a scratch root and reports meshes with broken normals or
// tangents. A world outside any running scene: its set-up does not run, the tool sets it up.
#include <memory>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "terrain/mesh_audit.h"
#include "world/world.h"

namespace {

constexpr int BLOCK = 3;  // chunks each side of a block's centre chunk

}  // namespace

int main() {
  auto root = std::make_unique<eng::Node>("root");
  auto* w = root->add(std::make_unique<jz::World>());
  w->set_name("World");
  jz::Terrain& t = w->terrain;
  t.field.make_noises();
  t.materials.make_materials();
  w->drops.make_materials();
  w->forest.make_materials();

  // The island's centre, and the snow mountains around the probe point of the biome map.
  const jz::ChunkKey centres[] = {{0, 0}, jz::chunk_key(403, -328)};
  for (jz::ChunkKey c : centres)
    for (int dz = -BLOCK; dz <= BLOCK; ++dz)
      for (int dx = -BLOCK; dx <= BLOCK; ++dx)
        w->ensure_chunk_at(jz::CHUNK * (c.cx + dx), jz::CHUNK * (c.cz + dz));
  t.far_field.make_farfield();
  t.far_field.rebuild_farfield(0, 0);
  const glm::dvec2 plains = w->start_for("plains");
  t.update_near_field(plains.x, plains.y);

  for (const jz::MeshAudit& a : jz::audit_meshes(root.get()))
    if (a.broken()) eng::log(a.line());
  eng::log("NORMALS_DONE");
  return 0;
}
