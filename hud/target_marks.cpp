// Target marks: a ring on the live tree, rock or animal the next swing would strike (the
// world's own aim, from the player's swing point), a flash and a few chips on a hit, a small
// health bar over a struck target for a few seconds, and a fading ring on a miss.
#include <algorithm>
#include <cmath>

#include "engine/core/rng.h"
#include "engine/render/nodes.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

// Keeps three panels that are built once and hidden, and on each update moves, tints and shows
// them over points in the world. show_hit and show_miss store a world point and start a countdown;
// show_hit also spawns the chips. _update_target_marks runs the countdowns down and projects the
// stored points again, so a mark stays on its place in the world while the camera turns.
// _build_target_marks must run first, since the update uses its panels directly.
constexpr glm::vec4 RING_BORDER{1.0f, 0.86f, 0.3f, 0.95f};
constexpr glm::vec4 BAR_BACK{0.1f, 0.05f, 0.05f, 0.85f};
constexpr glm::vec4 BAR_FILL{0.35f, 0.9f, 0.3f, 1.0f};
constexpr glm::vec4 MISS_BORDER{0.9f, 0.92f, 0.95f, 0.9f};
constexpr float RING_PX_AT_1M = 230.0f;  // ring half size one metre from the camera
constexpr float RING_MIN = 22.0f, RING_MAX = 120.0f;
constexpr float FLASH_T = 0.25f;
constexpr float BAR_T = 3.0f;
constexpr float BAR_HALF_W = 64.0f, BAR_HALF_H = 10.0f;
constexpr float MISS_T = 0.35f;
constexpr int CHIPS_PER_HIT = 6;
constexpr float CHIP_T = 0.6f;
constexpr float CHIP_SPEED = 2.6f;  // m/s
constexpr float CHIP_GRAVITY = 9.0f;
constexpr float CHIP_HALF = 9.0f;

glm::vec4 chip_colour(const std::string& kind) {
  if (kind == "stone") return {0.62f, 0.62f, 0.6f, 1.0f};
  if (kind == "animal") return {0.97f, 0.95f, 0.9f, 1.0f};  // feathers and tufts
  return {0.55f, 0.36f, 0.18f, 1.0f};
}

// Size falls with depth as a real object's would: 46 px at 5 m, while 11.5 px at 20 m is raised to
// 22. The floor of 0.1 keeps a zero or negative depth from dividing badly; such a point gets the
// 120 px maximum.
float ring_half(float depth) { return std::clamp(RING_PX_AT_1M / std::max(depth, 0.1f), RING_MIN, RING_MAX); }

}  // namespace

void HUD::_build_target_marks() {
  target_ring = _panel(root, glm::vec4(1, 1, 1, 0), 0.0f, RING_BORDER);
  target_ring->border_width = 4.0f;
  target_ring->visible = false;
  target_bar = _panel(root, BAR_BACK, 4.0f, glm::vec4(0, 0, 0, 0.6f));
  target_fill = _panel(target_bar, BAR_FILL, 3.0f, glm::vec4(0));
  target_fill->border_width = 0.0f;
  _place(target_fill, 0, 0, 1, 1, 2, 2, -2, -2);
  target_bar->visible = false;
  miss_ring = _panel(root, glm::vec4(1, 1, 1, 0), 0.0f, MISS_BORDER);
  miss_ring->border_width = 3.0f;
  miss_ring->visible = false;
}

// Returns design-screen x and y with the camera depth in z. With no player or camera z is -1,
// which _mark_at treats as behind the camera and hides.
glm::vec3 HUD::_screen_of(glm::vec3 p) const {
  if (!player || !player->cam) return glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::ivec2 win = eng::window_size();
  const glm::vec3 w = player->cam->unproject_position(p, glm::vec2(win));
  return glm::vec3(eng::window_to_screen(glm::vec2(w)), w.z);
}

// Overwrites the control's visibility from the depth, so a caller with another reason to hide it
// must apply that afterwards. A positive lift moves the control up, as screen y grows downward.
void HUD::_mark_at(eng::Control* c, glm::vec3 s, float half_w, float half_h, float lift) {
  c->visible = s.z > 0.0f;
  _place(c, 0, 0, 0, 0, s.x - half_w, s.y - lift - half_h, s.x + half_w, s.y - lift + half_h);
}

void HUD::show_hit(glm::vec3 pos, float hp_frac, const std::string& kind) {
  hit_flash_t = FLASH_T;
  bar_frac = std::clamp(hp_frac, 0.0f, 1.0f);
  bar_point = pos;
  // A blow that leaves no health sets the timer to 0, which also removes a bar still showing from
  // an earlier hit.
  bar_t = bar_frac > 0.0f ? BAR_T : 0.0f;
  for (int i = 0; i < CHIPS_PER_HIT; ++i) {
    eng::Panel* p = _panel(root, chip_colour(kind), 2.0f, glm::vec4(0, 0, 0, 0.35f));
    p->border_width = 1.0f;
    const float a = float(eng::global_rng().uniform()) * 6.2832f;
    // Each chip leaves at 2.6 m/s sideways in a random direction; a draw from 0 to 1 gives it 1.56
    // to 4.16 m/s upward.
    const glm::vec3 v(std::cos(a) * CHIP_SPEED, CHIP_SPEED * (0.6f + float(eng::global_rng().uniform())),
                      std::sin(a) * CHIP_SPEED);
    chips.push_back({p, pos, v, CHIP_T});
  }
}

void HUD::show_miss(glm::vec3 pos) {
  miss_t = MISS_T;
  miss_point = pos;
}

void HUD::_update_target_marks(double delta) {
  const float dt = float(delta);
  const bool play = !dialog_open();
  const HitTarget aimed =
      play ? world->aim(player->swing_origin(), player->swing_dir(), player->_weapon_stats().reach)
           : HitTarget{};
  target_kind = aimed ? aimed.kind() : "";
  hit_flash_t = std::max(0.0f, hit_flash_t - dt);
  if (aimed) {
    const glm::vec3 s = _screen_of(aimed.point);
    const float h = ring_half(s.z);
    _mark_at(target_ring, s, h, h);
    target_ring->corner_radius = h;
    // Runs from 1 to 0. With 0.125 s left it is 0.5, giving a fill alpha of 0.325 and a 6 px
    // border.
    const float f = hit_flash_t / FLASH_T;  // a hit fills the ring white for a moment
    target_ring->fill = glm::vec4(1.0f, 1.0f, 1.0f, 0.65f * f);
    target_ring->border_width = 4.0f + 4.0f * f;
  } else {
    target_ring->visible = false;
  }

  bar_t = std::max(0.0f, bar_t - dt);
  if (bar_t > 0.0f && play) {
    const glm::vec3 s = _screen_of(bar_point);
    _mark_at(target_bar, s, BAR_HALF_W, BAR_HALF_H, ring_half(s.z) + 16.0f);
    // The fill has 124 px inside the 2 px insets. At a quarter health the offset is -2 - 93 = -95,
    // which leaves 31 px.
    target_fill->offset_right = -2.0f - (1.0f - bar_frac) * (2.0f * BAR_HALF_W - 4.0f);
    target_bar->modulate.a = std::min(1.0f, bar_t / 0.5f);
  } else {
    target_bar->visible = false;
  }

  miss_t = std::max(0.0f, miss_t - dt);
  if (miss_t > 0.0f && play) {
    const glm::vec3 s = _screen_of(miss_point);
    const float k = miss_t / MISS_T;
    // k falls from 1 to 0, so the ring spreads from 1.0 to 1.6 times its normal size as it fades.
    const float h = ring_half(s.z) * (1.6f - 0.6f * k);
    _mark_at(miss_ring, s, h, h);
    miss_ring->corner_radius = h;
    miss_ring->modulate.a = k;
  } else {
    miss_ring->visible = false;
  }

  // Chips keep moving and ageing under a dialog and are only hidden, so they still expire on time.
  for (Chip& c : chips) {
    c.t -= dt;
    c.vel.y -= CHIP_GRAVITY * dt;
    c.pos += c.vel * dt;
    _mark_at(c.panel, _screen_of(c.pos), CHIP_HALF, CHIP_HALF);
    c.panel->modulate.a = std::clamp(c.t / CHIP_T, 0.0f, 1.0f);
    // Has to follow _mark_at, which would otherwise set the panel visible again under a dialog.
    c.panel->visible = c.panel->visible && play;
  }
  std::erase_if(chips, [](const Chip& c) {
    if (c.t > 0.0f) return false;
    c.panel->queue_free();
    return true;
  });
}

}  // namespace jz
