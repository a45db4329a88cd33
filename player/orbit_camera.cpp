// The third-person orbit camera: manual turns with a short hold, the swing behind a moving
// character, and the pull-in in front of whatever blocks the view.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "player/body_tables.h"
#include "player/player.h"

namespace jz {

namespace {
constexpr float LOOK_EPSILON = 0.0001f;
constexpr float SWING_MIN_SPEED = 0.35f;
constexpr float SWING_RATE = 1.8f;
constexpr float AIM_MIN_DISTANCE = 0.2f;
}  // namespace

void Player::_update_camera(double delta) {
  const float dt = float(delta);
  if (glm::length(look_in) > LOOK_EPSILON) {
    cam_yaw -= look_in.x;
    cam_pitch = std::clamp(cam_pitch - look_in.y, CAM_PITCH_MIN, CAM_PITCH_MAX);
    look_in = glm::vec2(0.0f);
    cam_hold = CAM_HOLD_SECONDS;
  }
  if (cam_hold > 0.0f) {
    cam_hold -= dt;
  } else if (move_speed_now > SWING_MIN_SPEED) {
    float d = std::remainder(facing_y - cam_yaw, 2.0f * float(M_PI));
    cam_yaw += d * std::clamp(SWING_RATE * dt, 0.0f, 1.0f);
  }
  if (!cam) return;

  const glm::vec3 target = global_position() + glm::vec3(0, STANCE_CAM_HEIGHT[stance_row(stance)], 0);
  glm::vec3 desired = target + glm::vec3(std::sin(cam_yaw) * std::cos(cam_pitch), -std::sin(cam_pitch),
                                         std::cos(cam_yaw) * std::cos(cam_pitch)) *
                                   cam_dist;
  if (eng::PhysicsWorld* pw = eng::CollisionObject::world()) {
    eng::RayHit hit =
        pw->intersect_ray(target, desired, {.exclude = {this}, .mask = RAY_ALL_LAYERS, .areas = true});
    if (hit.hit) {
      glm::vec3 back = target - desired;
      float len = glm::length(back);
      desired = hit.position + (len > 0.0f ? back / len : glm::vec3(0.0f)) * CAM_WALL_MARGIN;
    }
  }
  cam->set_global_position(desired);
  if (glm::distance(desired, target) > AIM_MIN_DISTANCE) cam->look_at(target, {0, 1, 0});
}

}  // namespace jz
