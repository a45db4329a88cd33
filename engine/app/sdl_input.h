#pragma once
// SDL events turned into engine input events. Finger positions arrive normalised and are
// scaled to window pixels; key events keep the polled key state current. Each finger is
// tracked by its device and id from down to up; the mouse events SDL emulates from a touch
// are dropped, the finger events stand for them. Game controllers are opened as they are
// plugged in and released when they go.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/input/fingers.h"
#include "engine/input/input_event.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

// The fingers each touch device reports down, by device.
using FingersDown = std::map<int64_t, std::vector<int64_t>>;
FingersDown sdl_fingers_down();

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The engine events for an SDL event (none for events the game does not read).
  // Also records the window size for the UI's screen mapping.
  std::vector<InputEvent> translate(const SDL_Event& e, int window_w, int window_h);
  // Releases for the fingers a touch device no longer reports down (their finger-up was
  // lost); run once a frame after the events with what the devices report. Fingers of a
  // device not in the report are left alone.
  std::vector<InputEvent> lost_fingers(const FingersDown& down);
  // Releases for every finger, the mouse button, the gamepad's buttons and sticks (the
  // window lost focus).
  std::vector<InputEvent> release_all();

  int fingers_down() const { return fingers_.held(); }
  int gamepads() const { return static_cast<int>(pads_.size()); }

 private:
  std::vector<InputEvent> pad_added(int device_index);
  std::vector<InputEvent> pad_removed(int instance_id);
  std::vector<InputEvent> pad_releases();

  FingerTracker fingers_;
  bool mouse_down_ = false;
  std::map<int, _SDL_GameController*> pads_;  // by instance id
  std::set<int> pad_buttons_down_;
};

}  // namespace eng
