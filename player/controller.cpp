// The player's set-up and its physics tick: input, speed, swimming, gravity and jumps,
// move-and-slide, the ground guards, fall damage, facing and gait, respawn.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/render/mesh.h"
#include "player/body_tables.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

// Length of the input direction above which the body counts as moving, turns and walks.
constexpr float MOVE_THRESHOLD = 0.12f;
constexpr float SPAWN_LIFT = 1.6f;
constexpr float SWIM_BELOW_Y = 1.0f;
constexpr float EMOTE_CANCEL_INPUT = 0.1f;
constexpr float TURN_RATE = 12.0f;
constexpr float GAIT_SETTLE_RATE = 6.0f;

// Sinking guard.
constexpr float SHORE_GROUND = 0.01f;
constexpr float SINK_RAY_UP = 4.0f;
constexpr float SINK_RAY_DOWN = 3.0f;
constexpr float SINK_RAY_REACH = 2.5f;
constexpr float SINK_FLOOR_SLACK = 1.2f;
constexpr float SINK_TOLERANCE = 0.55f;
constexpr float SINK_LIFT = 0.06f;
// Hard floor.
constexpr float HARD_FLOOR_DEPTH = 1.0f;
constexpr float HARD_FLOOR_LIFT = 1.2f;

struct KeyInput {
  glm::vec2 move{0.0f};  // x right, y forward
  bool run = false, sprint = false, jump = false;
};

// Opposite keys cancel out, and two directions together give a length of about 1.41, which
// physics_process brings back to 1.
KeyInput poll_keys() {
  using eng::Input;
  namespace k = eng::key;
  KeyInput in;
  if (Input::is_key_pressed(k::W) || Input::is_key_pressed(k::UP)) in.move.y += 1.0f;
  if (Input::is_key_pressed(k::S) || Input::is_key_pressed(k::DOWN)) in.move.y -= 1.0f;
  if (Input::is_key_pressed(k::A) || Input::is_key_pressed(k::LEFT)) in.move.x -= 1.0f;
  if (Input::is_key_pressed(k::D) || Input::is_key_pressed(k::RIGHT)) in.move.x += 1.0f;
  in.run = Input::is_key_pressed(k::LSHIFT) || Input::is_key_pressed(k::RSHIFT);
  in.sprint = Input::is_key_pressed(k::LCTRL) || Input::is_key_pressed(k::RCTRL);
  in.jump = Input::is_key_pressed(k::SPACE);
  return in;
}

// Low in the water over ground that lies below sea level: the walkable surface the body stands
// on, not the raw height field, which can dip under the sea where the drawn shore is dry.
bool swims_at(const World& w, glm::vec3 p) {
  return p.y < SWIM_BELOW_Y && w.terrain.walkable_at(p.x, p.z) < SEA_Y;
}

// Shortest signed turn from a to b, in (-pi, pi].
float arc(float a, float b) {
  // std::remainder can return -pi itself, hence the correction below. From 3 to -3 the raw
  // difference is -6, and the result is about 0.28, the short way round.
  float d = std::remainder(b - a, 2.0f * float(M_PI));
  return d <= -float(M_PI) ? d + 2.0f * float(M_PI) : d;
}

}  // namespace

Player::Player() : eng::CharacterBody("Player") {}

Player::~Player() = default;

void Player::ready() {
  eng::CharacterBody::ready();  // the body joins the collision world
  _make_contact();

  // The capsule's axis lies along local z, its lowest point at the body origin.
  auto shape = std::make_unique<eng::CollisionShape>(
      eng::make_capsule_shape(CAPSULE_RADIUS, CAPSULE_MID_LENGTH + 2.0f * CAPSULE_RADIUS), "Capsule");
  // The quarter turn about x lays the shape's upright axis along z; raising it by one radius then
  // puts its lowest point at the origin.
  shape->transform.basis = eng::basis_from_euler({float(M_PI) / 2.0f, 0, 0});
  shape->set_position({0, CAPSULE_RADIUS, 0});
  add(std::move(shape));

  const bool body_exists = std::filesystem::exists(eng::asset_path(DEFAULT_BODY));
  eng::log("PLAYER_READY default_body_exists=", eng::boolword(body_exists));
  set_body(DEFAULT_BODY);  // the procedural body when it does not load
  _log_model_counts();

  _make_blob();

  auto c = std::make_unique<eng::Camera>("Camera");
  c->fov_deg = CAM_FOV_DEG;
  c->near_plane = CAM_NEAR;
  c->far_plane = CAM_FAR;
  cam = add(std::move(c));
  cam->make_current();
}

void Player::_log_model_counts() const {
  size_t meshes = 0, surfaces = 0;
  // A set, so a material shared by several surfaces is counted once.
  std::set<const eng::Material*> materials;
  if (model) {
    model->walk([&](eng::Node* n) {
      auto* mi = dynamic_cast<eng::MeshInstance*>(n);
      if (!mi || !mi->mesh) return;
      ++meshes;
      surfaces += mi->mesh->surface_count();
      for (size_t i = 0; i < mi->mesh->surface_count(); ++i)
        materials.insert(mi->material_override ? mi->material_override.get()
                                               : mi->mesh->surface_material(i).get());
    });
  }
  eng::log("PLAYER_MODEL mesh_instances=", meshes, " surfaces=", surfaces, " materials=", materials.size());
}

// Ignores an index outside the table. On an avatar body only the number is stored; the procedural
// body is rebuilt, and the weapon is equipped again because the rebuild drops its node.
void Player::set_skin(int idx) {
  if (idx < 0 || idx >= int(SKINS.size())) return;
  skin_id = idx;
  if (avatar_body) return;
  _release_model();
  _build_model();
  if (!weapon.empty()) _equip_mesh(weapon);
}

void Player::show_procedural_body() {
  _release_model();
  mocap_data.clear();
  finger_poses.clear();
  avatar_scale = 1.0f;
  _build_model();
  if (!weapon.empty()) _equip_mesh(weapon);
}

// Removing the model frees its nodes, so every plain pointer into it is cleared here. Mocap data
// and finger poses are not; callers that drop an avatar clear those themselves.
void Player::_release_model() {
  if (model) remove_child(model);  // frees the whole body at once
  model = nullptr;
  avatar_body = nullptr;
  avatar_skel = nullptr;
  _clear_limbs();
}

void Player::_clear_limbs() {
  for (Limb* l :
       {&arm_r, &arm_l, &elb_r, &elb_l, &hand, &hand_l, &leg_r, &leg_l, &knee_r, &knee_l, &foot_r, &foot_l})
    *l = Limb{};
  weapon_node = nullptr;
}

void Player::set_move(float x, float y) { move_in = {x, y}; }

// Remembered until the next physics tick, which clears it whether or not the jump was possible.
void Player::jump() { jump_q = true; }

// Asking for the current stance again returns to standing.
void Player::set_stance(Stance n) { stance = (stance == n) ? Stance::standing : n; }

void Player::set_run(bool run, bool sprint) {
  run_on = run;
  sprint_on = sprint;
}

// Without a world the point's own height is returned, so the ground counts as level with it.
float Player::_ground_y(const glm::vec3& p) const { return world ? float(world->height_at(p.x, p.z)) : p.y; }

void Player::_post(GameEvent e) {
  if (world) world->events.post(std::move(e));
}

// Needs a world; physics_process returns early without one.
void Player::_share_focus() {
  world->focus.facing_y = facing_y;
  world->focus.model_yaw = model ? model_rot.y : facing_y + float(M_PI);
}

void Player::respawn() {
  hp = MAX_HP;
  vel = glm::vec3(0.0f);
  glm::vec3 origin = world ? glm::vec3(world->world_origin) : glm::vec3(0.0f);
  // spawn_pos is kept in absolute coordinates, so the current world origin is taken off x and z:
  // spawn x 1000 with origin 900 lands at 100. Height is not shifted.
  set_global_position({spawn_pos.x - origin.x, spawn_pos.y, spawn_pos.z - origin.z});
  _post(Hurt{0.0f});  // a fresh life costs nothing, but it flashes like a hurt
}

void Player::_first_spawn() {
  glm::dvec2 s = world->start_xz;
  // Starts above the ground, leaving the body to drop onto it.
  spawn_pos = glm::vec3(s.x, world->ground_at(s.x, s.y) + SPAWN_LIFT, s.y);
  set_global_position(spawn_pos);
  vel = glm::vec3(0.0f);
  started = true;
}

// One tick in a fixed order: input and speed, the move, the guards that correct it, then damage
// and gait. Camera, swing and animation follow, so they see the final position, and _share_focus
// comes last to pass on this tick's model yaw.
void Player::physics_process(double delta) {
  const float dt = float(delta);
  if (shadow_blob && world) _place_blob();
  if (!world) return;
  if (!started) _first_spawn();

  // Input: joystick plus keys, camera-relative.
  KeyInput keys = poll_keys();
  glm::vec2 mv = move_in + keys.move;
  // Stick and keys can add up to more than 1; shorter input keeps its length, so a half-pushed
  // stick gives half speed.
  if (glm::length(mv) > 1.0f) mv = glm::normalize(mv);
  // Camera yaw 0 looks along -z with +x to the right.
  const glm::vec3 fwd(-std::sin(cam_yaw), 0.0f, -std::cos(cam_yaw));
  const glm::vec3 right(std::cos(cam_yaw), 0.0f, -std::sin(cam_yaw));
  glm::vec3 dir = fwd * mv.y + right * mv.x;
  const bool moving = glm::length(dir) > MOVE_THRESHOLD;
  if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);

  // Speed.
  const bool sprint = keys.sprint || sprint_on;
  const bool run = keys.run || run_on;
  float speed = sprint ? SPRINT_SPEED : run ? RUN_SPEED : WALK_SPEED;
  speed *= STANCE_SPEED[stance_row(stance)];

  glm::vec3 pos = global_position();
  glm::vec3 origin(world->world_origin);
  // The swim test takes absolute x and z, so the origin is added back to the local position.
  swimming = swims_at(*world, {pos.x + origin.x, pos.y, pos.z + origin.z});
  if (swimming) speed *= SWIM_SPEED_FACTOR;

  move_speed_now = moving ? speed : 0.0f;
  vel.x = dir.x * speed;
  vel.z = dir.z * speed;

  // Vertical.
  const bool jump_request = keys.jump || jump_q;
  if (swimming) {
    // Replaces gravity in water: vertical speed eases toward the rise speed, closing 1/15 of the
    // gap in a 1/60 s tick.
    vel.y += (SWIM_RISE_SPEED - vel.y) * std::clamp(4.0f * dt, 0.0f, 1.0f);
    if (jump_request) vel.y = SWIM_JUMP_SPEED;
  } else {
    vel.y -= GRAVITY * dt;
    // is_on_floor still reports the previous tick's move here, because move_and_slide runs further
    // down.
    if (jump_request && is_on_floor()) vel.y = JUMP_SPEED;
  }
  jump_q = false;
  // Saved before the move, which takes away the falling speed on landing; the fall damage below
  // needs it.
  const float pre_vy = vel.y;

  // Snapping keeps the body on the ground down slopes. It is off while rising, or a jump would be
  // pulled straight back.
  const glm::vec3 snap = vel.y <= 0.01f ? glm::vec3(0.0f, -SNAP_LENGTH, 0.0f) : glm::vec3(0.0f);
  vel = move_and_slide(vel, snap, {0, 1, 0}, true, MAX_SLIDES, FLOOR_MAX_ANGLE);

  _fix_sinking();
  _update_contact();
  _hard_floor();
  _tick_arrows(delta);

  if (emote != Emote::none && glm::length(move_in) > EMOTE_CANCEL_INPUT) emote = Emote::none;

  if (is_on_floor() && pre_vy < -FALL_DAMAGE_SPEED) {
    // Only speed beyond the threshold costs health: landing 2 over it costs 2 *
    // FALL_DAMAGE_PER_MS, capped at MAX_HP.
    const float damage =
        std::clamp((std::fabs(pre_vy) - FALL_DAMAGE_SPEED) * FALL_DAMAGE_PER_MS, 0.0f, MAX_HP);
    hp -= damage;
    _post(Hurt{damage});
  }

  // Facing and gait.
  if (moving) {
    // Facing 0 looks along -z, as with the camera, hence the negated parts; moving along +x gives
    // -pi/2.
    float target = std::atan2(-dir.x, -dir.z);
    facing_y += arc(facing_y, target) * std::clamp(TURN_RATE * dt, 0.0f, 1.0f);
    // Uses the speed left after sliding, so legs slow down when a wall holds the body back.
    float g = glm::length(glm::vec2(vel.x, vel.z));
    // Distance covered per half cycle, growing from 1.15 to 1.6 at speed 8.4. At 4.2 it is 1.375,
    // so the phase advances about 9.6 rad per second.
    float stride = 1.15f + 0.45f * std::clamp(g / 8.4f, 0.0f, 1.0f);
    walk_phase += dt * float(M_PI) * g / stride;
  } else {
    walk_phase -= walk_phase * std::clamp(GAIT_SETTLE_RATE * dt, 0.0f, 1.0f);
  }

  if (global_position().y < RESPAWN_BELOW_Y || hp <= 0.0f) respawn();
  _update_camera(delta);
  _advance_swing(delta);
  _animate(delta);
  _share_focus();
}

// Lifts a body that has sunk through the surface. Skipped while swimming and where the ground is
// at or near sea level.
void Player::_fix_sinking() {
  if (!world || swimming) return;
  glm::vec3 gp = global_position();
  float gh = float(world->ground_at(gp.x, gp.z));
  if (gh <= SHORE_GROUND) return;
  // The chunk is requested before the ray is cast, since the ray can hit only what is in the
  // collision world.
  if (!world->has_chunk_at(gp.x, gp.z)) world->ensure_chunk_at(gp.x, gp.z);

  float floor_y = gh;
  if (eng::PhysicsWorld* pw = eng::CollisionObject::world()) {
    eng::RayHit hit =
        pw->intersect_ray(gp + glm::vec3(0, SINK_RAY_UP, 0), gp - glm::vec3(0, SINK_RAY_DOWN, 0),
                          {.exclude = {this}, .mask = RAY_ALL_LAYERS, .areas = true});
    // A hit too far below the body is ignored, and an accepted one cannot put the floor more than
    // 1.2 under the ground. With ground 10, hit 8 and body 8.2, the floor is 8.8; 8.2 is under
    // 8.25, so the body moves to 8.86.
    if (hit.hit && hit.position.y > gp.y - SINK_RAY_REACH)
      floor_y = std::max(hit.position.y, gh - SINK_FLOOR_SLACK);
  }
  if (gp.y < floor_y - SINK_TOLERANCE) {
    set_global_position({gp.x, floor_y + SINK_LIFT, gp.z});
    vel.y = 0.0f;
    // Counts consecutive lifted ticks only; one tick without a lift resets it. A body that keeps
    // sinking is sent back to its spawn point.
    if (++sunk_frames > SUNK_TICKS_RESPAWN) {
      sunk_frames = 0;
      respawn();
    }
  } else {
    sunk_frames = 0;
  }
}

// Last resort after _fix_sinking: it casts no ray and works while swimming too. With ground 5, a
// body at 3.9 is put at 6.2 and falls back down.
void Player::_hard_floor() {
  if (!world) return;
  glm::vec3 p = global_position();
  float g = float(world->ground_at(p.x, p.z));
  if (p.y < g - HARD_FLOOR_DEPTH) {
    set_global_position({p.x, g + HARD_FLOOR_LIFT, p.z});
    vel.y = 0.0f;
    ++hard_floor_fixes;
  }
}

}  // namespace jz
