// The terrain's parts wired together, the walkable surface and the terrain's per-frame order.
#include "terrain/terrain.h"

#include <chrono>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"

namespace jz {

namespace {

// Farther than this from the patch's centre the focus has jumped (a walk triggers at 14 m).
constexpr double NF_JUMP_DIST = 20.0;
constexpr float FOG_REACH_STEP = 0.05f;  // the reach moves in steps, so materials change seldom

// Depth-first search, a node before its children. A holder without an environment is passed over,
// but its children are still searched.
eng::Environment* find_environment(const eng::Node& n) {
  if (auto* holder = dynamic_cast<const eng::EnvironmentHolder*>(&n))
    if (holder->environment) return holder->environment.get();
  for (const auto& c : n.children())
    if (eng::Environment* e = find_environment(*c)) return e;
  return nullptr;
}

}  // namespace

// Members are constructed in the header's declaration order, not this list's, and several are
// handed parts declared before them. Reordering the declarations would pass on parts not yet
// constructed.
Terrain::Terrain(eng::Object3D& root, const glm::vec3& world_origin)
    : materials(field),
      streamer(root, field, materials, world_origin),
      far_field(root, field, materials, streamer),
      near_field(root, field, streamer),
      detail(root, field, materials, near_field),
      water(root, materials),
      root_(root) {
  // The hook captures this, so the Terrain has to stay at its address while the streamer can call
  // it.
  streamer.on_chunk_built([this](ChunkRecord& c) { far_field.sink_below_chunk(c); });
}

double Terrain::walkable_at(double x, double z) const {
  return near_field.nf_covers(x, z) ? near_field.nf_surface(x, z) : field.height_at(x, z);
}

double Terrain::ground_at(double x, double z) const { return std::max(walkable_at(x, z), SEA_Y); }

void Terrain::update_near_field(double px, double pz) {
  if (near_field.update_near_field(px, pz)) detail.build_nf_grass(px, pz, field.biome_at(px, pz));
}

// Runs on the worker thread, so it only fills a local job; putting it in place is left to
// _install_near_field. The patch is planned first because the grass needs its corner (x0, z0).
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

// At most one plan runs at a time: a valid nf_job_ is a plan pending or waiting to be collected.
// The zero wait only polls, so until the plan is ready nothing else happens here, even after a
// jump.
void Terrain::follow_near_field(double px, double pz) {
  if (nf_job_.valid()) {
    if (nf_job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // get() leaves the future invalid, which lets a later call start the next plan.
    NearFieldJob job = nf_job_.get();
    // A plan overtaken by a jump is dropped; the focus gets a patch of its own below.
    if (glm::distance(job.patch.center, glm::dvec2(px, pz)) < NF_JUMP_DIST)
      return _install_near_field(std::move(job));
  }
  if (!near_field.wants_rebuild(px, pz)) return;
  const bool walked =
      !near_field.nf_h().empty() && glm::distance(near_field.center(), glm::dvec2(px, pz)) < NF_JUMP_DIST;
  // With no patch yet, after a jump or over ocean, the update runs at once. A focus 16 m from the
  // centre counts as walked and 25 m as a jump.
  if (!walked || field.biome_at(px, pz) == B_OCEAN) return update_near_field(px, pz);
  // The future must be kept: the destructor of a discarded one would block until the plan
  // finished. The position is copied because the call returns before the plan is done.
  nf_job_ = std::async(std::launch::async, [this, px, pz] { return _plan_near_field(px, pz); });
}

// p.y carries the world's z. The eye comes last, so ground_at sees a patch installed in this same
// call.
void Terrain::follow(glm::dvec2 p) {
  water.follow(p.x, p.y);
  if (far_field.needs_rebuild(p.x, p.y)) far_field.rebuild_farfield(p.x, p.y);
  streamer.stream(chunk_key(p.x, p.y));
  detail.update_detail(p.x, p.y);
  follow_near_field(p.x, p.y);
  follow_eye();
}

void Terrain::follow_eye() {
  eng::SceneTree* tree = root_.tree();
  eng::Object3D* cam = tree ? tree->current_camera() : nullptr;
  if (!cam) return;
  const glm::vec3 e = cam->global_position();
  const double raw = fog_reach(e.y - ground_at(e.x, e.z));
  // Rounds to the nearest step: 1.03 / 0.05 = 20.6 becomes 21, so the reach is 1.05. Equal steps
  // give the same float, which the exact comparison below relies on.
  const float reach = FOG_REACH_STEP * std::round(float(raw) / FOG_REACH_STEP);
  const float before = materials.fog_reach_now();
  if (reach == before) return;
  materials.set_fog_reach(reach);
  _stretch_scene_fog(before, reach);
}

// The environment's depths as first seen, under the reach of that moment, times the new reach.
void Terrain::_stretch_scene_fog(float before, float reach) {
  eng::Environment* env = find_environment(*root_.tree()->root());
  if (!env) return;
  // Dividing by the old reach recovers the unstretched depths: a begin of 50 first seen at reach
  // 1.25 is kept as 40, and reach 1.5 then sets 60. Scaling from this base keeps repeated changes
  // from compounding.
  if (env != env_seen_) {
    env_seen_ = env;
    env_fog_ = glm::vec2(env->fog_depth_begin, env->fog_depth_end) / before;
  }
  env->fog_depth_begin = env_fog_.x * reach;
  env->fog_depth_end = env_fog_.y * reach;
}

}  // namespace jz
