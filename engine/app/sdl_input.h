#pragma once
// SDL events turned into engine input events. Finger positions arrive normalised and are
// scaled to window pixels; key events keep the polled key state current.
#include <optional>

#include "engine/input/input_event.h"

union SDL_Event;

namespace eng {

// The engine event for an SDL event, or nothing for events the game does not read.
// Also records the window size for the UI's screen mapping.
std::optional<InputEvent> translate(const SDL_Event& e, int window_w, int window_h);

}  // namespace eng
