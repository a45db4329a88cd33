// Touch and key routing: zone lookup, the twin-press filter, the press running the zone's
// action (with and without a dialog open), the joystick, the look drag and the run band.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "player/player.h"

namespace jz {

namespace {

struct BandLook {
  glm::vec4 label_tint;
  glm::vec4 border;
};
constexpr BandLook RUN_BANDS[3] = {
    {{0.86f, 0.93f, 1.0f, 0.95f}, {1.0f, 0.85f, 0.45f, 0.55f}},
    {{1.0f, 0.88f, 0.62f, 1.0f}, {1.0f, 0.8f, 0.45f, 0.85f}},
    {{1.0f, 0.74f, 0.36f, 1.0f}, {1.0f, 0.66f, 0.34f, 0.95f}},
};

}  // namespace

int64_t HUD::_now_ms() const { return clock_ms ? clock_ms() : eng::ticks_msec(); }

const Zone* HUD::_zone_hit(glm::vec2 pos) const {
  for (auto it = zones.rbegin(); it != zones.rend(); ++it) {
    const eng::Control* c = it->node.get();
    if (!c || !c->is_visible_in_tree()) continue;
    if (c->has_point(pos)) return &*it;
  }
  return nullptr;
}

std::string HUD::_zone_at(glm::vec2 pos) const {
  const Zone* z = _zone_hit(pos);
  return z ? z->id : "";
}

void HUD::_close_all() {
  for (auto& [id, p] : panels) p->visible = false;
}

void HUD::_show_panel(const std::string& id) {
  if (auto it = panels.find(id); it != panels.end()) it->second->visible = true;
}

void HUD::_open_only(const std::string& id) {
  _close_all();
  _show_panel(id);
}

void HUD::_play_emote(Emote e) {
  _close_all();
  if (player) player->play_emote(e);
}

void HUD::_press(glm::vec2 pos, int pointer) {
  const int64_t now = _now_ms();
  if (now - last_press_ms < TWIN_MS && glm::distance(pos, last_press_pos) < TWIN_PX) return;
  last_press_ms = now;
  last_press_pos = pos;

  const bool dialog = dialog_open();
  if (const Zone* z = _zone_hit(pos); z && z->acts(dialog)) {
    const ZoneAction action = z->action;  // the action may rebuild rows and so grow the zone list
    action(pos, pointer);
    return;
  }
  // Under a dialog every other press is ignored; in play it starts a look drag.
  if (dialog) return;
  look_id = pointer;
  look_last = pos;
}

void HUD::_grab_joystick(glm::vec2 pos, int pointer) {
  joy_id = pointer;
  joy_rect = joy->rect();
  joy_center = joy_rect.centre();
  _drag(pos, pointer);
}

JoyStep joystick_step(glm::vec2 pos, glm::vec2 centre, glm::vec2 pad_size) {
  const glm::vec2 half = pad_size * 0.5f - glm::vec2(JOY_MARGIN);
  glm::vec2 d = (pos - centre) / half;
  const float len = glm::length(d);
  if (len > 1.0f) d /= len;
  const glm::vec2 k = d * half * KNOB_TRAVEL;
  const float h = KNOB_SIZE / 2;
  return {d, {-h + k.x, -h + k.y, h + k.x, h + k.y}};
}

void HUD::_move_knob(glm::vec4 offsets) {
  if (auto* knob = dynamic_cast<eng::Control*>(joy->find_child("Knob")))
    knob->set_offsets(offsets.x, offsets.y, offsets.z, offsets.w);
}

void HUD::_drag(glm::vec2 pos, int pointer) {
  if (pointer == joy_id && joy_id != NO) {
    const JoyStep s = joystick_step(pos, joy_center, joy_rect.size);
    if (player) player->set_move(s.d.x, -s.d.y);
    _move_knob(s.knob_offsets);
  } else if (pointer == look_id && look_id != NO) {
    if (player) player->look_in += (pos - look_last) * (LOOK_RAD_PER_PX * float(look_percent) / 100.0f);
    look_last = pos;
  }
}

void HUD::_release(int pointer) {
  if (pointer == joy_id && joy_id != NO) {
    joy_id = NO;
    if (player) player->set_move(0.0f, 0.0f);
    _move_knob({-KNOB_SIZE / 2, -KNOB_SIZE / 2, KNOB_SIZE / 2, KNOB_SIZE / 2});
  }
  if (pointer == look_id && look_id != NO) look_id = NO;
}

void HUD::_cycle_band() {
  run_band = (run_band + 1) % 3;
  run_on = run_band > 0;
  sprint_on = run_band == 2;
  if (player) player->set_run(run_on, sprint_on);
  run_label->modulate = RUN_BANDS[run_band].label_tint;
  run_panel->border_color = RUN_BANDS[run_band].border;
}

void HUD::input(eng::InputEvent& ev) {
  using T = eng::InputEvent::Type;
  if (ev.type == T::FocusLost) return flush_save();
  if (!player) return;
  const glm::vec2 pos = eng::window_to_screen(ev.position);
  switch (ev.type) {
    case T::TouchPress:
      _press(pos, ev.index);
      break;
    case T::TouchRelease:
      _release(ev.index);
      break;
    case T::TouchDrag:
      _drag(pos, ev.index);
      break;
    case T::MouseButton:
      if (ev.button != 1) break;
      if (ev.pressed)
        _press(pos, MOUSE_POINTER);
      else
        _release(MOUSE_POINTER);
      break;
    case T::MouseMotion:
      if (look_id == MOUSE_POINTER) _drag(pos, MOUSE_POINTER);
      break;
    case T::Key:
      if (!ev.pressed || ev.echo) break;
      if (ev.key == eng::key::ESCAPE || ev.key == eng::key::AC_BACK) {
        back();
      } else if (ev.key == eng::key::F) {
        player->attack();
      } else if (ev.key == eng::key::E) {
        if (eng::Panel* shop = panels["shop"]) shop->visible = !shop->visible;
      } else if (ev.key == eng::key::R) {
        _cycle_band();
      }
      break;
    case T::FocusLost:
      break;
  }
}

}  // namespace jz
