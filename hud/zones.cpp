// Touch, mouse, key and gamepad routing: zone lookup, the twin-press filter, the press running
// the zone's action (with and without a dialog open), the joystick, the look drag, the run band
// and the gamepad's sticks, buttons and row focus in the dialogs.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "player/player.h"

namespace jz {

namespace {

// Turns input events into player movement, looking, zone actions and dialog changes. Touch and
// mouse presses go through _press, which drops twins and then either runs the action of the zone
// hit or claims the pointer for looking; drags and releases are matched to joy_id and look_id by
// pointer, with NO meaning unclaimed. The gamepad skips the pointer claims: its sticks share one
// dead zone, and in a dialog its buttons move a focus whose control is run through the same zone
// lookup. RUN_BANDS is indexed by run_band.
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

// The twin radius is measured in window pixels, as a finger sees it, not on the design screen.
bool is_twin_distance(glm::vec2 a, glm::vec2 b) {
  return glm::distance(a, b) * eng::current_screen_transform().scale < TWIN_PX;
}

glm::vec2 stick_with_dead_zone(glm::vec2 raw) {
  const float len = glm::length(raw);
  if (len <= PAD_DEAD_ZONE) return glm::vec2(0.0f);
  const float scaled = std::min(1.0f, (len - PAD_DEAD_ZONE) / (1.0f - PAD_DEAD_ZONE));
  return raw / len * scaled;
}

int64_t HUD::_now_ms() const { return clock_ms ? clock_ms() : eng::ticks_msec(); }

// Searches from the back, so where zones overlap the one added last wins. The result points into
// the zone list and must not be used once that list may have changed.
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

// An unknown id leaves every panel closed, because _show_panel ignores it.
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
  // A dropped twin returns before the time and position are stored, so the window counts from the
  // last accepted press and a burst of repeats cannot extend it.
  if (now - last_press_ms < TWIN_MS && is_twin_distance(pos, last_press_pos)) return;
  last_press_ms = now;
  last_press_pos = pos;

  const bool dialog = dialog_open();
  if (const Zone* z = _zone_hit(pos); z && z->acts(dialog)) {
    const ZoneAction action = z->action;  // the action may rebuild rows and so grow the zone list
    // The id is read before the action runs, because z may no longer be valid afterwards.
    if (z->id != "joy") sound.ui("ui_tap");
    action(pos, pointer);
    return;
  }
  // Under a dialog every other press is ignored; in play it starts a look drag.
  if (dialog) return;
  // A newer press takes the look over from an older pointer, whose later drags and release then no
  // longer match.
  look_id = pointer;
  look_last = pos;
}

// The pad's rectangle is stored at the grab and serves the whole drag. The closing _drag makes the
// knob and the player respond to the press itself, before the finger moves.
void HUD::_grab_joystick(glm::vec2 pos, int pointer) {
  joy_id = pointer;
  joy_rect = joy->rect();
  joy_center = joy_rect.centre();
  _drag(pos, pointer);
}

// Divides the finger's offset by the usable half size and cuts it to the unit circle. With half
// sizes of 100 after the margin, a finger 150 to the right gives 1.5, cut to d = (1, 0), and the
// knob moves 100 * KNOB_TRAVEL. The pad must be wider and taller than twice JOY_MARGIN.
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
    // Screen y grows downward, so it is negated: pushing the stick up gives a positive second
    // value.
    if (player) player->set_move(s.d.x, -s.d.y);
    _move_knob(s.knob_offsets);
  } else if (pointer == look_id && look_id != NO) {
    // Turns by the movement since the last event, which is why look_last is stored each time. A
    // look_percent of 50 halves the speed.
    if (player) player->look_in += (pos - look_last) * (LOOK_RAD_PER_PX * float(look_percent) / 100.0f);
    look_last = pos;
  }
}

void HUD::_release(int pointer) {
  if (pointer == joy_id && joy_id != NO) {
    joy_id = NO;
    // Without this the player would keep the last direction after the finger lifts.
    if (player) player->set_move(0.0f, 0.0f);
    _move_knob({-KNOB_SIZE / 2, -KNOB_SIZE / 2, KNOB_SIZE / 2, KNOB_SIZE / 2});
  }
  if (pointer == look_id && look_id != NO) look_id = NO;
}

// Steps through 0 (both flags off), 1 (run) and 2 (run and sprint), then back to 0. The modulus
// must match the length of RUN_BANDS.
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
  // Both saving events come before the player check, so they work without a player; the gamepad
  // handlers below rely on that check.
  if (ev.type == T::FocusLost) return flush_save();
  if (ev.type == T::Close) return save_state();  // the window is closing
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
      // A held button drags whatever the mouse holds: the look or the joystick.
      if (look_id == MOUSE_POINTER || joy_id == MOUSE_POINTER) _drag(pos, MOUSE_POINTER);
      break;
    case T::Key:
      // Key repeats are skipped, so holding a key does not toggle the shop or cycle the band over
      // and over.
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
    case T::PadAxis:
      _pad_axis(ev.control, ev.value);
      break;
    case T::PadButton:
      if (ev.pressed) _pad_button(ev.control);
      break;
    case T::Close:
    case T::FocusLost:
      break;
  }
}

void HUD::_pad_axis(int axis, float value) {
  if (axis < 0 || axis >= eng::pad::AXES) return;
  // An event carries one axis, so the values are stored and the stick is rebuilt from both. The
  // right stick is only stored here; _pad_look applies it.
  pad_axes[axis] = value;
  if (axis == eng::pad::LEFT_X || axis == eng::pad::LEFT_Y) {
    if (joy_id != NO) return;  // a thumb on the touch joystick steers
    const glm::vec2 d = stick_with_dead_zone({pad_axes[eng::pad::LEFT_X], pad_axes[eng::pad::LEFT_Y]});
    player->set_move(d.x, -d.y);
  }
}

// Applies the stored stick as a turning rate times dt, so a stick held still keeps turning without
// new events. It also hides the focus ring once the dialog closes or the focused control stops
// being a target.
void HUD::_pad_look(double dt) {
  const glm::vec2 d = stick_with_dead_zone({pad_axes[eng::pad::RIGHT_X], pad_axes[eng::pad::RIGHT_Y]});
  if (player && !dialog_open()) player->look_in += d * float(PAD_LOOK_RAD_PER_S * dt);
  if (pad_ring) pad_ring->visible = dialog_open() && _pad_focus_node() != nullptr;
}

void HUD::_pad_button(int button) {
  namespace pad = eng::pad;
  if (button == pad::START) {
    if (eng::Panel* shop = panels["shop"]) shop->visible = !shop->visible;
    return;
  }
  if (dialog_open()) {
    if (button == pad::DPAD_UP || button == pad::DPAD_LEFT) _pad_focus_step(-1);
    if (button == pad::DPAD_DOWN || button == pad::DPAD_RIGHT) _pad_focus_step(1);
    if (button == pad::B) _close_all();
    if (button == pad::A) {
      if (eng::Control* c = _pad_focus_node()) _run_zone_at(c->rect().centre(), PAD_POINTER);
    }
    // Ends the dialog case here, so the same buttons do not also jump, attack or start an emote.
    return;
  }
  switch (button) {
    case pad::A:
      player->jump();
      break;
    case pad::X:
      player->attack();
      break;
    case pad::Y:
      _cycle_band();
      break;
    case pad::DPAD_LEFT:
      _play_emote(Emote::dance);
      break;
    case pad::DPAD_UP:
      _play_emote(Emote::wave);
      break;
    case pad::DPAD_RIGHT:
      _play_emote(Emote::clap);
      break;
    default:
      break;
  }
}

// The controls a gamepad can reach in the open dialogs, top to bottom, left to right.
std::vector<eng::Control*> HUD::_pad_targets() const {
  std::vector<eng::Control*> out;
  for (const Zone& z : zones) {
    eng::Control* c = z.node.get();
    if (c && z.acts(true) && c->is_visible_in_tree() && z.id != "joy") out.push_back(c);
  }
  // Rows are compared by exact y. Controls at the same position keep their order in the zone list.
  std::stable_sort(out.begin(), out.end(), [](eng::Control* a, eng::Control* b) {
    const glm::vec2 pa = a->rect().position, pb = b->rect().position;
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
  });
  return out;
}

// Checks the stored focus against the current targets, so a control that has since been hidden or
// removed counts as no focus.
eng::Control* HUD::_pad_focus_node() const {
  for (eng::Control* c : _pad_targets())
    if (c == pad_focus.get()) return c;
  return nullptr;
}

void HUD::_pad_focus_step(int step) {
  const std::vector<eng::Control*> targets = _pad_targets();
  if (targets.empty()) return;
  auto it = std::find(targets.begin(), targets.end(), pad_focus.get());
  // With no focus, the start is chosen so that a step down lands on the first target and a step up
  // on the last. With 4 targets, -1 + 1 + 4 gives 0 and 0 - 1 + 4 gives 3. Adding the size keeps
  // the remainder from going negative.
  int i = it == targets.end() ? (step > 0 ? -1 : 0) : int(it - targets.begin());
  i = (i + step + int(targets.size())) % int(targets.size());
  pad_focus = targets[i]->handle<eng::Control>();
  if (!pad_ring) {
    pad_ring = _panel(root, glm::vec4(0.0f), 10.0f, glm::vec4(1.0f, 0.85f, 0.45f, 1.0f));
    pad_ring->border_width = 4.0f;
  }
  const eng::Rect r = targets[i]->rect();
  _place(pad_ring, 0, 0, 0, 0, r.position.x - 6, r.position.y - 6, r.end().x + 6, r.end().y + 6);
  pad_ring->visible = true;
}

// Unlike _press it has no twin filter, tap sound or look drag, so quick repeated gamepad presses
// all count. The action is copied first for the same reason as there.
void HUD::_run_zone_at(glm::vec2 pos, int pointer) {
  if (const Zone* z = _zone_hit(pos); z && z->acts(dialog_open())) {
    const ZoneAction action = z->action;
    action(pos, pointer);
  }
}

}  // namespace jz
