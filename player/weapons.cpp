// Equipping a weapon, the timeline of one swing with its single hit through the world's
// chop, the landed hit posted for the HUD, and the arrows a bow looses.
#include "player/weapons.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "player/body_tables.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

// Carries an attack from its start to its result. attack() turns the player and starts the timer,
// _advance_swing() moves it on and calls _do_hit() once, and _pose_swing() turns the same progress
// into a pose. Statistics are looked up from the current key at each use, so a weapon changed in
// mid-swing takes effect at once. The hit is settled by the world's chop as the arrow is loosed;
// the flying arrow is only drawn.
constexpr std::string_view AXE = "axe";
constexpr std::string_view PICKAXE = "pickaxe";
constexpr std::string_view BOW = "bow";
constexpr glm::vec3 ARROW_COLOUR{0.42f, 0.28f, 0.14f};
constexpr float ARROW_ROUGHNESS = 0.9f;

// The axe has no row in WEAPONS, so it is swapped for the pickaxe before the search. An empty base
// matches the first row and so counts as known; null means no row matched.
const WeaponStats* stats_row(std::string_view base) {
  if (base == AXE) base = PICKAXE;
  for (const WeaponStats& w : WEAPONS)
    if (w.base == base) return &w;
  return nullptr;
}

}  // namespace

const WeaponStats& weapon_stats(std::string_view key) {
  const WeaponStats* row = stats_row(weapon_base(key));
  return row ? *row : WEAPONS[0];
}

// For "sword_s" with base "sword", the part from index 6 is "s". The result may point into key, so
// key must outlive it.
std::string_view weapon_variant(std::string_view key) {
  std::string_view base = weapon_base(key);
  return base.size() < key.size() ? key.substr(base.size() + 1) : std::string_view("w");
}

bool weapon_known(std::string_view key) { return stats_row(weapon_base(key)) != nullptr; }

// The two straight pieces meet at SWING_RAISED. Halfway through the wind-up, at p 0.175, the angle
// is -0.95; at the hit, p 0.45, it is about -1.66.
float swing_angle(double p) {
  if (p < SWING_WIND_UP) return SWING_START + (SWING_RAISED - SWING_START) * float(p / SWING_WIND_UP);
  return SWING_RAISED + (SWING_FOLLOW - SWING_RAISED) * float((p - SWING_WIND_UP) / (1.0 - SWING_WIND_UP));
}

const WeaponStats& Player::_weapon_stats() const { return weapon_stats(weapon); }

std::string_view Player::_weapon_base() const { return weapon_base(weapon); }

void Player::equip(const std::string& w) {
  weapon = w;
  if (!weapon_known(w))
    eng::log("WEAPON unknown key=", w, " base=", std::string(weapon_base(w)),
             " fights bare-handed, shaft only");
  _equip_mesh(w);
}

glm::vec3 Player::swing_origin() const { return global_position() + glm::vec3(0.0f, HIT_LIFT, 0.0f); }

glm::vec3 Player::swing_dir() const { return {-std::sin(facing_y), 0.0f, -std::cos(facing_y)}; }

void Player::attack() {
  // A call during a swing is ignored, so it neither restarts the timer nor grants a second hit.
  if (attacking) return;
  if (world) {
    const HitTarget t =
        world->aim(swing_origin(), swing_dir(), _weapon_stats().reach, std::cos(glm::radians(AUTO_FACE_DEG)));
    const glm::vec3 to = t.point - swing_origin();
    // The inverse of swing_dir(): a target toward +x gives -pi/2, whose direction is +x again. A
    // target almost straight above or below has no usable heading, so the facing is kept.
    if (t && glm::length(glm::vec2(to.x, to.z)) > 0.05f) facing_y = std::atan2(-to.x, -to.z);
  }
  attacking = true;
  attack_t = 0.0;
  attack_done = false;
}

// The swing runs on the physics clock whether or not a body shows it, so it always ends.
void Player::_advance_swing(double delta) {
  // Cleared on every tick, so no pose lingers once the swing ends or an emote holds it.
  swing_pose_.reset();
  if (!attacking || _emote_holds(delta)) return;
  attack_t += delta;
  const double p = std::clamp(attack_t / _weapon_stats().dur, 0.0, 1.0);
  swing_pose_ = p;
  // Tested with >= because a tick can step over the mark: a 0.24 s swing at 60 ticks a second goes
  // from 0.417 to 0.486. The flag keeps later ticks from hitting again.
  if (!attack_done && p >= SWING_HIT_AT) {
    attack_done = true;
    _do_hit();
  }
  // Comes after the hit test, so one long tick that finishes the swing still lands its hit.
  if (p >= 1.0) attacking = false;
}

void Player::_pose_swing(double p) {
  if (avatar_skel) {
    // Zero at both ends and 1 at the middle, so the forearm and spine return to where they began.
    const float s = float(std::sin(M_PI * p));
    _pose_bone2("Bip01 R UpperArm", {0, 0, 1}, -1.18f, {1, 0, 0}, swing_angle(p));
    _pose_bone("Bip01 R Forearm", {1, 0, 0}, -0.35f - 0.85f * s);
    _pose_bone("Bip01 Spine1", {1, 0, 0}, -0.1f * s);
    return;
  }
  if (avatar_body || !arm_r) return;
  arm_r.rot.x = swing_angle(p);
  arm_r.rot.z = -SWING_SIDEWAYS * float(std::sin(M_PI * p));
  arm_r.apply();
}

void Player::_do_hit() {
  if (!world) return;
  const glm::vec3 f = swing_dir();
  const glm::vec3 origin = swing_origin();
  if (_weapon_base() == BOW) _spawn_arrow(origin + ARROW_AHEAD * f + glm::vec3(0.0f, ARROW_LIFT, 0.0f), f);
  const WeaponStats& s = _weapon_stats();
  HitTarget target = world->chop(origin, f, s.reach, s.dmg);
  // Health is floored at zero, so a killing blow reports a fraction of 0 and not a negative one. A
  // miss is posted at most 2.5 ahead, even for the bow's reach of 34.
  if (target)
    _post(HitLanded{target.alive(), target.point, float(std::max(0.0, target.hp()) / target.full_hp()),
                    target.kind()});
  else
    _post(Missed{origin + f * float(std::min(s.reach, 2.5))});
}

void Player::_spawn_arrow(glm::vec3 o, glm::vec3 d) {
  eng::Node* holder = parent();  // the arrow flies on its own, not with the player
  if (!holder) {
    eng::log("ARROW not loosed: the player has no parent");
    return;
  }
  auto mat = std::make_shared<eng::StandardMaterial>();
  mat->albedo_color = glm::vec4(ARROW_COLOUR, 1.0f);
  mat->roughness = ARROW_ROUGHNESS;
  auto mi = std::make_unique<eng::MeshInstance>("Arrow");
  mi->mesh = eng::make_box({ARROW_THICK, ARROW_THICK, ARROW_LENGTH});
  mi->material_override = std::move(mat);
  eng::MeshInstance* arrow = holder->add(std::move(mi));
  arrow->set_global_position(o);
  if (std::fabs(d.y) < ARROW_STEEP) arrow->look_at(o + d);
  // The holder owns the mesh and may drop it first, so a handle is kept, which _tick_arrows tests
  // before use.
  arrows.push_back({arrow->handle<eng::MeshInstance>(), d, 0.0});
}

void Player::_tick_arrows(double delta) {
  for (Arrow& a : arrows) {
    a.age += delta;
    if (eng::MeshInstance* n = a.node.get())
      n->set_global_position(n->global_position() + a.dir * (ARROW_SPEED * float(delta)));
  }
  // Drops arrows that are too old or whose node is gone; only a node that still has a parent is
  // taken out of the tree.
  std::erase_if(arrows, [](const Arrow& a) {
    if (a.age <= ARROW_LIFE && a.node) return false;
    if (eng::MeshInstance* n = a.node.get(); n && n->parent()) n->parent()->remove_child(n);
    return true;
  });
}

}  // namespace jz
