#pragma once
// The polled input state (keys held down) and the injection of synthetic events.
#include "engine/input/input_event.h"

namespace eng {

class SceneTree;

// Key codes are SDL keycodes; the ones the game polls are named here.
namespace key {
constexpr int A = 'a', D = 'd', E = 'e', F = 'f', R = 'r', S = 's', W = 'w', SPACE = ' ', ESCAPE = 27;
constexpr int RIGHT = (1 << 30) | 79, LEFT = (1 << 30) | 80, DOWN = (1 << 30) | 81, UP = (1 << 30) | 82;
constexpr int AC_BACK = (1 << 30) | 270;  // the phone's back gesture
constexpr int LCTRL = (1 << 30) | 224, LSHIFT = (1 << 30) | 225, RCTRL = (1 << 30) | 228,
              RSHIFT = (1 << 30) | 229;
}  // namespace key

// Gamepad buttons and axes, numbered as SDL's game controller numbers them.
namespace pad {
constexpr int A = 0, B = 1, X = 2, Y = 3, BACK = 4, START = 6, LEFT_SHOULDER = 9, RIGHT_SHOULDER = 10,
              DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14;
constexpr int LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, RIGHT_Y = 3, TRIGGER_LEFT = 4, TRIGGER_RIGHT = 5;
constexpr int AXES = 6;
}  // namespace pad

class Input {
 public:
  static bool is_key_pressed(int keycode);
  static void set_key_pressed(int keycode, bool down);
  // Updates the key state from a key event (other events leave it alone).
  static void apply(const InputEvent& ev);
  static void release_all();
};

// Delivers a synthetic event (marked `synthetic`) to the tree as a device event would be:
// key state first, then every node's input() in tree order until one handles it.
void inject(SceneTree& tree, InputEvent ev);

// Convenience builders for injected events (positions in window pixels).
InputEvent touch_event(int index, glm::vec2 window_pos, bool pressed);
InputEvent touch_drag_event(int index, glm::vec2 window_pos, glm::vec2 relative);
InputEvent mouse_button_event(int button, glm::vec2 window_pos, bool pressed);
InputEvent mouse_motion_event(glm::vec2 window_pos, glm::vec2 relative);
InputEvent key_event(int keycode, bool pressed, bool echo = false);
InputEvent pad_button_event(int button, bool pressed);
InputEvent pad_axis_event(int axis, float value);

}  // namespace eng
