#pragma once
// The audio device, fed from the mixer on the game's thread: once a frame the frames the
// device has played are mixed anew and queued, keeping a short lead. With no device (or
// SDL's dummy driver failing) the game plays on in silence after one log line.
#include <cstdint>
#include <vector>

#include "engine/audio/mixer.h"

namespace eng {

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens the default device for 44.1 kHz stereo floats; false (logged) when there is none.
  bool open();
  bool is_open() const { return device_ != 0; }
  // Queues mixed frames until the device holds lead_seconds of sound.
  void pump(Mixer& m, double lead_seconds);
  // Holds or resumes playback (the game paused).
  void set_paused(bool paused);

 private:
  uint32_t device_ = 0;
  std::vector<float> buffer_;
};

}  // namespace eng
