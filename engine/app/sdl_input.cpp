/*
 * Turns SDL events into engine events and remembers what is held, so that it can be let go later.
 * translate updates the finger tracker, the mouse flag and the set of pad buttons as events pass
 * through. lost_fingers, release_all and the removal of a pad use that record to build releases
 * for which SDL sent no event. The results are only returned; the caller hands them to the scene.
 */
#include "engine/app/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"

namespace eng {

// Key codes pass from SDL to key_event unconverted, so the engine's constants must equal SDL's.
// These samples stop the build if they drift apart.
static_assert(key::LSHIFT == SDLK_LSHIFT && key::RCTRL == SDLK_RCTRL && key::UP == SDLK_UP &&
              key::SPACE == SDLK_SPACE && key::F == SDLK_f && key::ESCAPE == SDLK_ESCAPE &&
              key::AC_BACK == SDLK_AC_BACK);
// Pad buttons and axes also pass through by number, and pad_releases counts up to pad::AXES to
// reach each axis.
static_assert(pad::A == SDL_CONTROLLER_BUTTON_A && pad::START == SDL_CONTROLLER_BUTTON_START &&
              pad::RIGHT_SHOULDER == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              pad::DPAD_RIGHT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              pad::RIGHT_Y == SDL_CONTROLLER_AXIS_RIGHTY &&
              pad::TRIGGER_RIGHT == SDL_CONTROLLER_AXIS_TRIGGERRIGHT && pad::AXES == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Mouse positions come in window points; the UI maps drawable pixels (they differ on HiDPI).
glm::vec2 points_to_pixels(Uint32 window_id, int x, int y, glm::vec2 drawable) {
  // The size stays 0 when the window is not found, and the point is then returned unscaled instead
  // of divided by zero. With an 800x600 window and 1600x1200 pixels, (100, 50) becomes (200, 100).
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetWindowFromID(window_id)) SDL_GetWindowSize(win, &w, &h);
  if (w <= 0 || h <= 0) return glm::vec2(x, y);
  return glm::vec2(x, y) * drawable / glm::vec2(w, h);
}

// SDL numbers the middle button 2 and the right one 3; here they are swapped. Other buttons give
// 0, which translate drops, so side buttons cannot be mistaken for the wheel's 4 and 5.
int mouse_button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

FingerKey finger_key(const SDL_TouchFingerEvent& f) { return {f.touchId, f.fingerId}; }

// The range of Sint16 is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
float axis_value(Sint16 v) { return std::clamp(v / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::vector<InputEvent> SdlInput::translate(const SDL_Event& e, int window_w, int window_h) {
  set_window_size(window_w, window_h);
  const glm::vec2 win(window_w, window_h);
  switch (e.type) {
    case SDL_FINGERDOWN:
      return {
          touch_event(fingers_.down(finger_key(e.tfinger)), glm::vec2(e.tfinger.x, e.tfinger.y) * win, true)};
    case SDL_FINGERUP: {
      const std::optional<int> i = fingers_.up(finger_key(e.tfinger));
      if (!i) return {};  // a finger we never saw go down
      return {touch_event(*i, glm::vec2(e.tfinger.x, e.tfinger.y) * win, false)};
    }
    case SDL_FINGERMOTION: {
      const std::optional<int> i = fingers_.find(finger_key(e.tfinger));
      if (!i) return {};
      return {touch_drag_event(*i, glm::vec2(e.tfinger.x, e.tfinger.y) * win,
                               glm::vec2(e.tfinger.dx, e.tfinger.dy) * win)};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL sends the mouse press it emulates from a touch before the finger-down itself.
      if (e.button.which == SDL_TOUCH_MOUSEID) return {};
      const int b = mouse_button(e.button.button);
      if (b == 0) return {};
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Kept for release_all, which sends a release for this button only while it is down.
      if (b == 1) mouse_down_ = down;
      return {mouse_button_event(b, points_to_pixels(e.button.windowID, e.button.x, e.button.y, win), down)};
    }
    case SDL_MOUSEWHEEL: {
      // A wheel turn becomes a single press of button 4 (up) or 5 (down), however large y is, and
      // no release follows. Sideways scrolling has y = 0 and is dropped.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return {};
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      return {mouse_button_event(e.wheel.y > 0 ? 4 : 5, points_to_pixels(e.wheel.windowID, x, y, win), true)};
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return {};
      const glm::vec2 p = points_to_pixels(e.motion.windowID, e.motion.x, e.motion.y, win);
      // The previous position is scaled as well before subtracting, so the movement is in pixels
      // like the position.
      return {mouse_motion_event(p, p - points_to_pixels(e.motion.windowID, e.motion.x - e.motion.xrel,
                                                         e.motion.y - e.motion.yrel, win))};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent ev = key_event(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      // Applied before the event is returned, so a handler that polls the keys already sees this
      // change.
      Input::apply(ev);
      return {ev};
    }
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival SDL puts a device index in which, but on removal an instance id; pads_ is keyed
      // by the latter.
      return pad_added(e.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED:
      return pad_removed(e.cdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (down)
        pad_buttons_down_.insert(e.cbutton.button);
      else
        pad_buttons_down_.erase(e.cbutton.button);
      return {pad_button_event(e.cbutton.button, down)};
    }
    case SDL_CONTROLLERAXISMOTION:
      return {pad_axis_event(e.caxis.axis, axis_value(e.caxis.value))};
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return {};
      return {InputEvent{.type = InputEvent::Type::FocusLost}};
    case SDL_APP_WILLENTERBACKGROUND:
      return {InputEvent{.type = InputEvent::Type::FocusLost}};
    default:
      return {};
  }
}

FingersDown sdl_fingers_down() {
  FingersDown out;
  for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
    const SDL_TouchID device = SDL_GetTouchDevice(d);
    // Creates the entry even when the device has no finger down. lost_fingers needs that empty
    // list to release the device's fingers, because a device without an entry is skipped.
    std::vector<int64_t>& down = out[device];
    for (int f = 0; f < SDL_GetNumTouchFingers(device); ++f)
      if (const SDL_Finger* finger = SDL_GetTouchFinger(device, f)) down.push_back(finger->id);
  }
  return out;
}

std::vector<InputEvent> SdlInput::lost_fingers(const FingersDown& down) {
  std::vector<InputEvent> out;
  if (fingers_.held() == 0) return out;
  for (const auto& [device, fingers] : down) {
    for (int i : fingers_.drop_missing(device, fingers)) {
      log("INPUT finger_lost index=", i);
      // The finger's last position is not known here, so the release carries (0, 0).
      out.push_back(touch_event(i, {0, 0}, false));
    }
  }
  return out;
}

std::vector<InputEvent> SdlInput::release_all() {
  std::vector<InputEvent> out;
  for (int i : fingers_.drop_all()) out.push_back(touch_event(i, {0, 0}, false));
  if (mouse_down_) {
    // Cleared so that a second call does not release the button again.
    mouse_down_ = false;
    out.push_back(mouse_button_event(1, {0, 0}, false));
  }
  std::vector<InputEvent> pad = pad_releases();
  out.insert(out.end(), pad.begin(), pad.end());
  // The events above tell the scene; this resets the polled state, which they do not touch.
  Input::release_all();
  return out;
}

std::vector<InputEvent> SdlInput::pad_added(int device_index) {
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) {
    log("GAMEPAD open_failed index=", device_index, " ", SDL_GetError());
    return {};
  }
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL counts the opens of a controller, so closing here undoes only the second one and the
  // stored pointer stays valid.
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);  // opened twice: SDL reports pads present at start-up again
    return {};
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  log("GAMEPAD connected id=", id, " name=", name ? name : "unknown");
  return {};
}

std::vector<InputEvent> SdlInput::pad_removed(int instance_id) {
  auto it = pads_.find(instance_id);
  // Also covers a pad that failed to open and so was never stored.
  if (it == pads_.end()) return {};
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  log("GAMEPAD disconnected id=", instance_id);
  return pad_releases();  // a pad unplugged mid-press lets go of what it held
}

std::vector<InputEvent> SdlInput::pad_releases() {
  std::vector<InputEvent> out;
  for (int b : pad_buttons_down_) out.push_back(pad_button_event(b, false));
  pad_buttons_down_.clear();
  // Axis positions are not recorded, so each axis is sent back to 0 whether it had moved or not.
  // With two buttons held and SDL's six axes, that makes eight events.
  for (int a = 0; a < pad::AXES; ++a) out.push_back(pad_axis_event(a, 0.0f));
  return out;
}

}  // namespace eng
