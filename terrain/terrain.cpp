// The terrain's parts wired together, the walkable surface and the terrain's per-frame order.
#include "terrain/terrain.h"

namespace jz {

Terrain::Terrain(eng::Object3D& root, const glm::vec3& world_origin)
    : materials(field),
      streamer(root, field, materials, world_origin),
      far_field(root, field, materials, streamer),
      near_field(root, field, streamer),
      detail(root, field, materials, near_field),
      water(root) {
  streamer.on_chunk_built([this](ChunkRecord& c) { far_field.sink_below_chunk(c); });
}

double Terrain::ground_at(double x, double z) const {
  double h = near_field.nf_covers(x, z) ? near_field.nf_surface(x, z) : field.height_at(x, z);
  return h < SEA_Y ? SEA_Y : h;
}

void Terrain::update_near_field(double px, double pz) {
  if (near_field.update_near_field(px, pz)) detail.build_nf_grass(px, pz, field.biome_at(px, pz));
}

void Terrain::follow(glm::dvec2 p) {
  water.follow(p.x, p.y);
  if (far_field.needs_rebuild(p.x, p.y)) far_field.rebuild_farfield(p.x, p.y);
  streamer.stream(chunk_key(p.x, p.y));
  detail.update_detail(p.x, p.y);
  update_near_field(p.x, p.y);
}

}  // namespace jz
