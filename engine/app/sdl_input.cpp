#include "engine/app/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/screen.h"

namespace eng {

static_assert(key::LSHIFT == SDLK_LSHIFT && key::RCTRL == SDLK_RCTRL && key::UP == SDLK_UP &&
              key::SPACE == SDLK_SPACE && key::F == SDLK_f && key::ESCAPE == SDLK_ESCAPE &&
              key::AC_BACK == SDLK_AC_BACK);

namespace {

// SDL reports every finger of every touch device; the game numbers fingers from 0 in the
// order they went down, reusing the lowest free number.
int finger_index(SDL_FingerID id, bool down, bool up) {
  static std::vector<SDL_FingerID> slots;  // slot i holds the finger with index i; -1 is free
  auto it = std::find(slots.begin(), slots.end(), id);
  if (it == slots.end()) {
    if (!down) return 0;  // a finger we never saw go down
    it = std::find(slots.begin(), slots.end(), SDL_FingerID(-1));
    if (it == slots.end()) it = slots.insert(slots.end(), id);
    *it = id;
  }
  const int index = static_cast<int>(it - slots.begin());
  if (up) *it = -1;
  return index;
}

// Mouse positions come in window points; the UI maps drawable pixels (they differ on HiDPI).
glm::vec2 points_to_pixels(Uint32 window_id, int x, int y, glm::vec2 drawable) {
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetWindowFromID(window_id)) SDL_GetWindowSize(win, &w, &h);
  if (w <= 0 || h <= 0) return glm::vec2(x, y);
  return glm::vec2(x, y) * drawable / glm::vec2(w, h);
}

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

}  // namespace

std::optional<InputEvent> translate(const SDL_Event& e, int window_w, int window_h) {
  set_window_size(window_w, window_h);
  const glm::vec2 win(window_w, window_h);
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      const bool down = e.type == SDL_FINGERDOWN;
      return touch_event(finger_index(e.tfinger.fingerId, down, !down),
                         glm::vec2(e.tfinger.x, e.tfinger.y) * win, down);
    }
    case SDL_FINGERMOTION:
      return touch_drag_event(finger_index(e.tfinger.fingerId, false, false),
                              glm::vec2(e.tfinger.x, e.tfinger.y) * win,
                              glm::vec2(e.tfinger.dx, e.tfinger.dy) * win);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = mouse_button(e.button.button);
      if (b == 0) return std::nullopt;
      // A press emulated from a touch is delivered too: the HUD's twin filter swallows it.
      return mouse_button_event(b, points_to_pixels(e.button.windowID, e.button.x, e.button.y, win),
                                e.type == SDL_MOUSEBUTTONDOWN);
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.y == 0) return std::nullopt;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      return mouse_button_event(e.wheel.y > 0 ? 4 : 5, points_to_pixels(e.wheel.windowID, x, y, win), true);
    }
    case SDL_MOUSEMOTION: {
      const glm::vec2 p = points_to_pixels(e.motion.windowID, e.motion.x, e.motion.y, win);
      return mouse_motion_event(p, p - points_to_pixels(e.motion.windowID, e.motion.x - e.motion.xrel,
                                                        e.motion.y - e.motion.yrel, win));
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent ev = key_event(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      Input::apply(ev);
      return ev;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return std::nullopt;
      return InputEvent{.type = InputEvent::Type::FocusLost};
    case SDL_APP_WILLENTERBACKGROUND:
      return InputEvent{.type = InputEvent::Type::FocusLost};
    default:
      return std::nullopt;
  }
}

}  // namespace eng
