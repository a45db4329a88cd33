#include "creatures/in_front.h"

#include <cmath>

#include "player/player.h"

namespace jz {

double model_yaw(const Player& p) { return p.model ? p.model_rot.y : p.facing_y + M_PI; }

glm::vec3 ahead_of(const Player& p, double dist) {
  const glm::vec3 P = p.global_position();
  return {P.x - float(dist * std::sin(p.facing_y)), 0.0f, P.z - float(dist * std::cos(p.facing_y))};
}

}  // namespace jz
