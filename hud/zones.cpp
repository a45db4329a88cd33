// Touch and key routing: zone lookup, the twin-press filter, the press dispatch with and
// without a dialog open, the joystick, the look drag and the run band.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "hud/links.h"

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

bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

// The one digit after a prefix ("emote2" -> 2), or -1.
int digit_after(const std::string& s, size_t prefix_len) {
  if (s.size() <= prefix_len || s[prefix_len] < '0' || s[prefix_len] > '9') return -1;
  return s[prefix_len] - '0';
}

}  // namespace

int64_t HUD::_now_ms() const { return clock_ms ? clock_ms() : eng::ticks_msec(); }

std::string HUD::_zone_at(glm::vec2 pos) const {
  for (auto it = zones.rbegin(); it != zones.rend(); ++it) {
    const eng::Control* c = it->node.get();
    if (!c || !c->is_visible_in_tree()) continue;
    if (c->has_point(pos)) return it->id;
  }
  return "";
}

void HUD::_close_all() {
  for (auto& [id, p] : panels) p->visible = false;
}

void HUD::_show_panel(const std::string& id) {
  if (auto it = panels.find(id); it != panels.end()) it->second->visible = true;
}

void HUD::_press(glm::vec2 pos, int id) {
  const int64_t now = _now_ms();
  if (now - last_press_ms < TWIN_MS && glm::distance(pos, last_press_pos) < TWIN_PX) return;
  last_press_ms = now;
  last_press_pos = pos;

  const std::string zid = _zone_at(pos);
  if (zid == "close_cast") {
    _close_all();
    _show_panel("settings");
    return;
  }
  if (_dialog_open()) {
    _press_dialog(zid, pos, id);
    return;
  }
  if (_press_play(zid, pos, id)) return;
  look_id = id;
  look_last = pos;
}

bool HUD::_press_dialog(const std::string& zid, glm::vec2 pos, int id) {
  if (starts_with(zid, "close_")) {
    if (auto it = panels.find(zid.substr(6)); it != panels.end()) it->second->visible = false;
  } else if (starts_with(zid, "tab_")) {
    _show_tab(zid.substr(4));
  } else if (starts_with(zid, "animal_")) {
    _buy_animal(zid.substr(7));
  } else if (zid == "buy_car") {
    _buy_car();
  } else if (zid == "sell_wood") {
    _sell_wood();
  } else if (starts_with(zid, "emote") && digit_after(zid, 5) >= 0) {
    _close_all();
    player_play_emote(player, digit_after(zid, 5));
  } else if (starts_with(zid, "buy_")) {
    _buy(zid.substr(4));
  } else if (starts_with(zid, "say") && digit_after(zid, 3) >= 0) {
    _say(zid);
  } else if (starts_with(zid, "skin") && digit_after(zid, 4) >= 0) {
    _skin_tap(digit_after(zid, 4));
  } else if (starts_with(zid, "body_pick_")) {
    const std::string n = zid.substr(10);
    if (n.empty() || !std::all_of(n.begin(), n.end(), ::isdigit)) return false;
    apply_body(std::stoi(n));
    _highlight_cast();
    show_toast("t_ok");
  } else if (zid == "cast_open") {
    _close_all();
    _show_panel("cast");
  } else if (zid == "noop") {
  } else if (zid == "joy") {
    return _press_play(zid, pos, id);
  } else {
    return false;
  }
  return true;
}

bool HUD::_press_play(const std::string& zid, glm::vec2 pos, int id) {
  if (zid == "attack") {
    player_attack(player);
  } else if (zid == "run") {
    _cycle_band();
  } else if (zid == "jump") {
    player_jump(player);
  } else if (zid == "sit") {
    player_set_stance(player, 1);
  } else if (zid == "sleep") {
    player_set_stance(player, 2);
  } else if (starts_with(zid, "emote") && digit_after(zid, 5) >= 0) {
    _close_all();
    player_play_emote(player, digit_after(zid, 5));
  } else if (zid == "shop" || zid == "settings" || zid == "tasks" || zid == "chat") {
    _close_all();
    _show_panel(zid);
  } else if (zid == "menu") {
    _close_all();
    _show_panel("settings");
  } else if (zid == "exit") {
    eng::log("HUD exit pressed");
    if (eng::SceneTree* t = tree()) t->quit(0);
  } else if (zid == "plus") {
    show_toast("t_money");
  } else if (zid == "joy") {
    joy_id = id;
    joy_rect = joy->rect();
    joy_center = joy_rect.centre();
    _drag(pos, id);
  } else {
    return false;
  }
  return true;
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

void HUD::_drag(glm::vec2 pos, int id) {
  if (id == joy_id && joy_id != NO) {
    const JoyStep s = joystick_step(pos, joy_center, joy_rect.size);
    player_set_move(player, s.d.x, -s.d.y);
    if (auto* knob = dynamic_cast<eng::Control*>(joy->find_child("Knob")))
      knob->set_offsets(s.knob_offsets.x, s.knob_offsets.y, s.knob_offsets.z, s.knob_offsets.w);
  } else if (id == look_id && look_id != NO) {
    player_add_look(player, (pos - look_last) * LOOK_RAD_PER_PX);
    look_last = pos;
  }
}

void HUD::_release(int id) {
  if (id == joy_id && joy_id != NO) {
    joy_id = NO;
    player_set_move(player, 0.0f, 0.0f);
    if (auto* knob = dynamic_cast<eng::Control*>(joy->find_child("Knob")))
      knob->set_offsets(-KNOB_SIZE / 2, -KNOB_SIZE / 2, KNOB_SIZE / 2, KNOB_SIZE / 2);
  }
  if (id == look_id && look_id != NO) look_id = NO;
}

void HUD::_cycle_band() {
  run_band = (run_band + 1) % 3;
  run_on = run_band > 0;
  sprint_on = run_band == 2;
  run_label->modulate = RUN_BANDS[run_band].label_tint;
  run_panel->border_color = RUN_BANDS[run_band].border;
}

void HUD::input(eng::InputEvent& ev) {
  if (!player) return;
  using T = eng::InputEvent::Type;
  const glm::vec2 pos = eng::window_to_screen(ev.position);
  switch (ev.type) {
    case T::TouchPress: _press(pos, ev.index); break;
    case T::TouchRelease: _release(ev.index); break;
    case T::TouchDrag: _drag(pos, ev.index); break;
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
      if (ev.key == eng::key::F) {
        player_attack(player);
      } else if (ev.key == eng::key::E) {
        if (eng::Panel* shop = panels["shop"]) shop->visible = !shop->visible;
      } else if (ev.key == eng::key::R) {
        _cycle_band();
      }
      break;
  }
}

}  // namespace jz
