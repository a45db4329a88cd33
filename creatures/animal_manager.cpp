/*
 * Shares out animal updates by distance from the focused body, so a large herd costs little per
 * frame. Registration appends a handle and a slot; each frame compares the frame counter with the
 * slots to choose which far animals move.
 */
#include "creatures/animal_manager.h"

#include "creatures/animal.h"
#include "engine/core/log.h"
#include "terrain/events.h"

namespace jz {

AnimalManager::AnimalManager() : eng::Node("AnimalManager") {}

void AnimalManager::register_animal(Animal* a) {
  if (!a) return;
  a->managed = true;
  // The size is read before the append, so slots run 0 to 9 and the eleventh animal shares slot 0.
  recs.push_back({a->handle<Animal>(), int(recs.size()) % FAR_EVERY});
}

void AnimalManager::process(double delta) { step(delta); }

int AnimalManager::step(double delta) {
  frame += 1;
  const eng::Object3D* body = focus ? focus->body.get() : nullptr;
  if (!body) return 0;
  const glm::vec3 q = body->global_position();
  int stepped = 0;
  for (const Rec& r : recs) {
    Animal* a = r.n.get();
    if (!a) continue;
    const glm::vec3 p = a->position();
    const double dx = p.x - q.x, dz = p.z - q.z;
    const bool near = dx * dx + dz * dz < NEAR_DIST * NEAR_DIST;
    // Dead ones step every frame so their topple and fade stay smooth.
    if (near || !a->alive) {
      a->step(delta);
    } else if (frame % FAR_EVERY == r.off) {
      // At a delta of 0.016 a far animal gets one step of 0.16 seconds.
      a->step(FAR_EVERY * delta);
    } else {
      continue;
    }
    ++stepped;
  }
  if (frame % ANIMGR_LOG_EVERY == 0)
    eng::log("ANIMGR count=", count(), " stepped_this_frame=", stepped, " frame=", frame);
  return stepped;
}

}  // namespace jz
