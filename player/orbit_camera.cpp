// The third-person orbit camera: manual turns with a short hold, the swing behind a moving
// character, and the pull-in in front of whatever blocks the view.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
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
  const glm::vec3 back(std::sin(cam_yaw) * std::cos(cam_pitch), -std::sin(cam_pitch),
                       std::cos(cam_yaw) * std::cos(cam_pitch));
  const float room = _camera_room(target, back);
  if (cam_dist_now < 0.0f || room < cam_dist_now)
    cam_dist_now = room;  // in at once
  else
    cam_dist_now += (room - cam_dist_now) * std::clamp(CAM_EASE_OUT * dt, 0.0f, 1.0f);
  const glm::vec3 desired = target + back * cam_dist_now;
  cam->set_global_position(desired);
  if (glm::distance(desired, target) > AIM_MIN_DISTANCE) cam->look_at(target, {0, 1, 0});
}

// How far behind the head the camera fits: a sphere swept from the head along back against
// walls, roofs, the shop, trunks and the ground (bodies only: drops and grass are no bodies,
// trigger areas are left out).
float Player::_camera_room(glm::vec3 head, glm::vec3 back) const {
  eng::PhysicsWorld* pw = eng::CollisionObject::world();
  if (!pw) return cam_dist;
  static const std::shared_ptr<eng::Shape> sphere = eng::make_sphere_shape(CAM_SPHERE_RADIUS);
  eng::Transform3D from;
  from.origin = head;
  const eng::SweepHit hit =
      pw->cast_motion(*sphere, from, back * cam_dist, {.exclude = {this}, .mask = RAY_ALL_LAYERS});
  if (!hit.hit) return cam_dist;
  return std::max(CAM_MIN_DIST, hit.fraction * cam_dist);
}

}  // namespace jz
