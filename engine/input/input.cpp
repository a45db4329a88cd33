/*
 * Keeps one process-wide set of the keycodes that are down, and builds and injects events. An
 * injected event goes through apply(), which changes the set for key events alone, before the tree
 * dispatches it, so a handler that polls is_key_pressed() sees the new state. The builders leave
 * fields they do not set at their InputEvent defaults.
 */
#include "engine/input/input.h"

#include <unordered_set>

#include "engine/scene/scene_tree.h"

namespace eng {

namespace {
std::unordered_set<int>& held_keys() {
  static std::unordered_set<int> keys;
  return keys;
}
}  // namespace

bool Input::is_key_pressed(int keycode) { return held_keys().count(keycode) != 0; }

// A set, not a count: repeated presses of a key leave one entry, which a single release removes.
// Releasing a key that is not held does nothing.
void Input::set_key_pressed(int keycode, bool down) {
  if (down)
    held_keys().insert(keycode);
  else
    held_keys().erase(keycode);
}

void Input::apply(const InputEvent& ev) {
  if (ev.type == InputEvent::Type::Key) set_key_pressed(ev.key, ev.pressed);
}

// Nodes get no release events from this; only the polled state changes.
void Input::release_all() { held_keys().clear(); }

void inject(SceneTree& tree, InputEvent ev) {
  ev.synthetic = true;
  // An event that was already handled once can be injected again and starts unhandled.
  ev.handled = false;
  Input::apply(ev);
  tree.dispatch_input(ev);
}

InputEvent touch_event(int index, glm::vec2 window_pos, bool pressed) {
  InputEvent ev;
  ev.type = pressed ? InputEvent::Type::TouchPress : InputEvent::Type::TouchRelease;
  ev.index = index;
  ev.position = window_pos;
  ev.pressed = pressed;
  return ev;
}

InputEvent touch_drag_event(int index, glm::vec2 window_pos, glm::vec2 relative) {
  InputEvent ev;
  ev.type = InputEvent::Type::TouchDrag;
  ev.index = index;
  ev.position = window_pos;
  ev.relative = relative;
  ev.pressed = true;
  return ev;
}

InputEvent mouse_button_event(int button, glm::vec2 window_pos, bool pressed) {
  InputEvent ev;
  ev.type = InputEvent::Type::MouseButton;
  ev.button = button;
  ev.position = window_pos;
  ev.pressed = pressed;
  return ev;
}

InputEvent mouse_motion_event(glm::vec2 window_pos, glm::vec2 relative) {
  InputEvent ev;
  ev.type = InputEvent::Type::MouseMotion;
  ev.position = window_pos;
  ev.relative = relative;
  return ev;
}

InputEvent key_event(int keycode, bool pressed, bool echo) {
  InputEvent ev;
  ev.type = InputEvent::Type::Key;
  ev.key = keycode;
  ev.pressed = pressed;
  ev.echo = echo;
  return ev;
}

InputEvent pad_button_event(int button, bool pressed) {
  InputEvent ev;
  ev.type = InputEvent::Type::PadButton;
  ev.control = button;
  ev.pressed = pressed;
  return ev;
}

InputEvent pad_axis_event(int axis, float value) {
  InputEvent ev;
  ev.type = InputEvent::Type::PadAxis;
  ev.control = axis;
  ev.value = value;
  return ev;
}

}  // namespace eng
