#pragma once
// One input event: a touch, a mouse button or motion, a key, a gamepad button or stick, the
// window closing, or the window losing focus.
#include <glm/glm.hpp>

namespace eng {

struct InputEvent {
  enum class Type {
    TouchPress,
    TouchRelease,
    TouchDrag,
    MouseButton,
    MouseMotion,
    Key,
    PadButton,
    PadAxis,
    Close,
    FocusLost
  };
  Type type = Type::Key;
  int index = 0;             // touch: finger index
  glm::vec2 position{0.0f};  // window pixels
  glm::vec2 relative{0.0f};  // drag and motion: movement since the last event
  bool pressed = false;      // touch press, mouse button down, key down
  int button = 0;            // mouse: 1 left, 2 right, 3 middle, 4 and 5 wheel
  int key = 0;               // SDL keycode
  bool echo = false;         // key repeat
  int control = 0;           // gamepad: button or axis (eng::pad)
  float value = 0.0f;        // gamepad axis: -1 to 1 (triggers 0 to 1)
  bool synthetic = false;    // injected, not from the device
  bool handled = false;
};

}  // namespace eng
