// The terrain's parts wired together, the walkable surface and the terrain's per-frame order.
#include "terrain/terrain.h"

#include <chrono>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace jz {

namespace {

// Farther than this from the patch's centre the focus has jumped (a walk triggers at 14 m).
constexpr double NF_JUMP_DIST = 20.0;

}  // namespace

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

NearFieldJob Terrain::_plan_near_field(double px, double pz) const {
  NearFieldJob job;
  job.patch = near_field.plan_patch(px, pz);
  job.biome = field.biome_at(px, pz);
  if (GroundDetail::grows_grass(job.biome))
    job.grass = GroundDetail::grass_arrays(field, job.patch.x0, job.patch.z0, px, pz);
  return job;
}

void Terrain::_install_near_field(NearFieldJob job) {
  const double t0 = eng::now_seconds();
  near_field.install_patch(std::move(job.patch));
  detail.install_nf_grass(job.biome, std::move(job.grass));
  eng::log("NEARFIELD installed main_ms=", eng::fixed((eng::now_seconds() - t0) * 1000.0, 2));
}

void Terrain::follow_near_field(double px, double pz) {
  if (nf_job_.valid()) {
    if (nf_job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    NearFieldJob job = nf_job_.get();
    // A plan overtaken by a jump is dropped; the focus gets a patch of its own below.
    if (glm::distance(job.patch.center, glm::dvec2(px, pz)) < NF_JUMP_DIST)
      return _install_near_field(std::move(job));
  }
  if (!near_field.wants_rebuild(px, pz)) return;
  const bool walked =
      !near_field.nf_h().empty() && glm::distance(near_field.center(), glm::dvec2(px, pz)) < NF_JUMP_DIST;
  if (!walked || field.biome_at(px, pz) == B_OCEAN) return update_near_field(px, pz);
  nf_job_ = std::async(std::launch::async, [this, px, pz] { return _plan_near_field(px, pz); });
}

void Terrain::follow(glm::dvec2 p) {
  water.follow(p.x, p.y);
  if (far_field.needs_rebuild(p.x, p.y)) far_field.rebuild_farfield(p.x, p.y);
  streamer.stream(chunk_key(p.x, p.y));
  detail.update_detail(p.x, p.y);
  follow_near_field(p.x, p.y);
}

}  // namespace jz
