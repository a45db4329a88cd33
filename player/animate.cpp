// The animation step of every body: stance, gait swing, bob and breathing, the turn toward
// the facing, the weapon stance and arm carry, and the three emotes.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "player/body_tables.h"
#include "player/player.h"

namespace jz {

namespace {

float approach(float from, float to, double fraction) {
  return from + (to - from) * float(std::clamp(fraction, 0.0, 1.0));
}

constexpr float FOOT_TILT_MAX = 0.45f;

// "/root/Main/Player" style path of a node in its tree.
std::string node_path(const eng::Node* n) {
  std::string path;
  // Names are put in front while climbing, so the root ends up first; a null node gives an empty
  // path.
  for (; n; n = n->parent()) path = "/" + n->name() + path;
  return path;
}

}  // namespace

// Restarts the clock even if the same emote is already playing, and drops both the stance and any
// attack.
void Player::play_emote(Emote e) {
  emote = e;
  emote_t = 0.0;
  stance = Stance::standing;
  attacking = false;
}

// Tests the time as it will be after this step, so it must be asked before emote_t advances;
// otherwise delta would count twice.
bool Player::_emote_holds(double delta) const {
  return model && emote != Emote::none && emote_t + delta <= EMOTE_SECONDS;
}

// Poses the body for one step. A running emote takes over completely; otherwise the limbs come
// first, because _animate_limbs sets the body_lean and body_drop used further down.
void Player::_animate(double delta) {
  if (!model) {
    // Logged once per player, since this runs on every tick.
    if (!model_null_warned) {
      model_null_warned = true;
      eng::log("ANIMATE_NO_MODEL id=", static_cast<unsigned long long>(handle().index),
               " path=", node_path(this), " parent=", parent() ? node_path(parent()) : std::string("?"));
    }
    return;
  }
  if (emote != Emote::none) {
    const bool shown = _emote_holds(delta);
    emote_t += delta;
    if (shown) {
      _emote_anim(emote_t);
      return;
    }
    // The step on which an emote runs out falls through to the normal pose, so no step is left
    // without one.
    emote = Emote::none;
  }
  const StanceTarget& target = STANCE_TARGETS[stance_row(stance)];
  float ty = target.height, rx = target.pitch;
  float sp = glm::length(glm::vec2(vel.x, vel.z));
  // Gait strength from 0 at rest to 1 at 5.5 and above; a ground speed of 2.75 gives 0.5.
  float amp = std::clamp(sp / 5.5f, 0.0f, 1.0f);
  float sw = std::sin(walk_phase), cs = std::cos(walk_phase);

  if (avatar_skel)
    _animate_skeleton(delta, amp);
  else if (!avatar_body && leg_r)
    _animate_limbs(delta, amp, sw, cs);

  anim_t += delta;
  // Both terms repeat every half cycle, so the body bobs once per footfall. At full amp and phase
  // pi/2 they sum to -0.012 + 0.02 = 0.008.
  float bob = -0.012f * amp * (0.5f - 0.5f * std::cos(2.0f * walk_phase)) + 0.02f * amp * std::fabs(sw);
  // Breathing fades out as the gait takes over.
  float breathe = 0.012f * (1.0f - amp) * float(std::sin(1.7 * anim_t));
  rx += body_lean;

  glm::vec3 pos = model->position();
  pos.y = approach(pos.y, ty + bob + breathe - body_drop, 14.0 * delta);
  model->set_position(pos);
  model_rot.x = approach(model_rot.x, rx, 8.0 * delta);
  // Yaw is written directly because facing_y is already turned gradually in physics_process; the
  // half turn matches the one set_body gives the holder.
  model_rot.y = facing_y + float(M_PI) + 0.075f * sw * amp;
  model_rot.z = approach(model_rot.z, 0.0f, 6.0 * delta);
  model->set_rotation(model_rot);

  if (swing_pose_)
    _pose_swing(*swing_pose_);
  else if (!avatar_body && arm_r)
    _carry_right_arm(delta, amp, sw);
  // A swing pose lasts one step; if none is set before the next one, the right arm eases back to
  // its carry.
  swing_pose_.reset();
}

// Leaves out the right arm, which belongs to _carry_right_arm or the swing pose.
void Player::_animate_limbs(double delta, float amp, float sw, float cs) {
  const BodyPose& p = weapon_stance(weapon).pose;
  leg_r.rot.x = 0.46f * sw * amp + p.p0;
  leg_l.rot.x = -0.46f * sw * amp + p.p1;
  leg_r.rot.z = -p.p2;
  leg_l.rot.z = p.p2;
  body_lean = p.p3;
  body_drop = p.p4;
  // Each knee bends in the opposite half of the cycle: at phase pi with amp 1 the right is at 1.2
  // and the left at its resting 0.05.
  knee_r.rot.x = 0.05f + 1.15f * std::max(0.0f, -cs) * amp;
  knee_l.rot.x = 0.05f + 1.15f * std::max(0.0f, cs) * amp;
  arm_l.rot.x = -0.62f * sw * amp - 0.05f;
  arm_l.rot.z = 0.17f;
  elb_l.rot.x = -0.22f - 0.22f * amp * (0.5f + 0.5f * sw);
  elb_l.rot.z = 0.0f;
  // Each foot undoes 60% of the hip and knee angles above it, so this must follow them. A sum of
  // 0.5 gives -0.3; a sum of 1.0 would give -0.6 and stops at -0.45.
  foot_r.rot.x = std::clamp(-0.6f * (leg_r.rot.x + knee_r.rot.x), -FOOT_TILT_MAX, FOOT_TILT_MAX);
  foot_l.rot.x = std::clamp(-0.6f * (leg_l.rot.x + knee_l.rot.x), -FOOT_TILT_MAX, FOOT_TILT_MAX);
  for (Limb* l : {&leg_r, &leg_l, &knee_r, &knee_l, &arm_l, &elb_l, &foot_r, &foot_l}) l->apply();
}

void Player::_carry_right_arm(double delta, float amp, float sw) {
  const Carry& c = weapon_stance(weapon).carry;
  // Eased rather than set, so the arm glides back after a swing or an emote.
  arm_r.rot.x = approach(arm_r.rot.x, 0.58f * sw * amp + c.c1, 14.0 * delta);
  arm_r.rot.z = approach(arm_r.rot.z, c.c2, 10.0 * delta);
  elb_r.rot.x = approach(elb_r.rot.x, c.c3 - 0.2f * amp * (0.5f - 0.5f * sw), 14.0 * delta);
  elb_r.rot.z = approach(elb_r.rot.z, 0.0f, 10.0 * delta);
  arm_r.apply();
  elb_r.apply();
}

void Player::_emote_anim(double t) {
  const float beat = float(6.0 * t);
  const float sw = std::sin(beat), sw2 = std::sin(2.0f * beat);
  float height = 0.0f, roll = 0.0f, yaw = 0.0f;
  // Limb rotations (x, z): legs, knees, arms, elbows; right then left.
  glm::vec2 leg_rx, leg_lx, knee_rx, knee_lx, ar, al, er, el;
  // Each case has to fill all eight vectors, since they are declared without a starting value.
  // Height, roll and yaw may be left at zero.
  switch (emote) {
    case Emote::dance: {
      height = 0.07f * std::fabs(std::sin(beat)) - 0.02f;
      roll = 0.1f * std::sin(0.5f * beat);
      yaw = 0.22f * std::sin(0.5f * beat);
      leg_rx = {0.2f + 0.32f * sw, 0}, leg_lx = {0.2f - 0.32f * sw, 0};
      knee_rx = {0.14f + 0.34f * std::max(0.0f, sw), 0}, knee_lx = {0.14f + 0.34f * std::max(0.0f, -sw), 0};
      ar = {-1.85f + 0.55f * sw, -0.48f}, al = {-1.85f - 0.55f * sw, 0.48f};
      er = {-0.55f + 0.3f * sw2, 0}, el = {-0.55f - 0.3f * sw2, 0};
      break;
    }
    case Emote::wave: {
      roll = 0.02f * std::sin(0.4f * beat);
      leg_rx = {0.05f, 0}, leg_lx = {-0.05f, 0};
      knee_rx = {0.1f, 0}, knee_lx = {0.1f, 0};
      ar = {-2.95f, -0.3f}, al = {0.05f, 0.12f};
      er = {-0.15f, 0.55f * std::sin(1.4f * beat)}, el = {-0.25f, 0};
      break;
    }
    default: {  // clap
      // At cl = 0 the arms are spread to 0.32 either side; at cl = 1 they close to 0.06.
      const float cl = std::fabs(std::sin(1.6f * beat));
      height = 0.03f * cl;
      leg_rx = {0.05f, 0}, leg_lx = {-0.05f, 0};
      knee_rx = {0.12f, 0}, knee_lx = {0.12f, 0};
      ar = {-1.3f, -0.06f - 0.26f * (1.0f - cl)}, al = {-1.3f, 0.06f + 0.26f * (1.0f - cl)};
      er = {-0.95f, 0}, el = {-0.95f, 0};
      break;
    }
  }
  glm::vec3 pos = model->position();
  pos.y = height;
  model->set_position(pos);
  model_rot.y = yaw;
  model_rot.z = roll;
  model->set_rotation(model_rot);
  // Without procedural limbs the emote shows only in the height, yaw and roll set above.
  if (avatar_body || !leg_r) return;
  // Legs and knees set only their swing; arms and elbows both axes.
  leg_r.rot.x = leg_rx.x, leg_l.rot.x = leg_lx.x;
  knee_r.rot.x = knee_rx.x, knee_l.rot.x = knee_lx.x;
  arm_r.rot.x = ar.x, arm_r.rot.z = ar.y;
  arm_l.rot.x = al.x, arm_l.rot.z = al.y;
  elb_r.rot.x = er.x, elb_r.rot.z = er.y;
  elb_l.rot.x = el.x, elb_l.rot.z = el.y;
  for (Limb* l : {&leg_r, &leg_l, &knee_r, &knee_l, &arm_r, &arm_l, &elb_r, &elb_l}) l->apply();
}

}  // namespace jz
