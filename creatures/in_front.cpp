/*
 * Turns the focus's facing angle into a ground-plane point; at angle 0 the offset runs along
 * negative z.
 */
#include "creatures/in_front.h"

#include <cmath>

#include "engine/scene/object3d.h"
#include "terrain/events.h"

namespace jz {

glm::vec3 ahead_of(const Focus& focus, double dist) {
  const glm::vec3 P = focus.body->global_position();
  return {P.x - float(dist * std::sin(focus.facing_y)), 0.0f, P.z - float(dist * std::cos(focus.facing_y))};
}

}  // namespace jz
