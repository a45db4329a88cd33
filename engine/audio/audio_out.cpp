/*
 * Feeds the default SDL device by queueing rather than by callback, so mixing happens inside pump
 * on the caller's thread. Voices move forward only by the frames pump asks for, and without a
 * device pump returns before mixing.
 */
#include "engine/audio/audio_out.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

AudioOut::~AudioOut() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioOut::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("AUDIO no_device init_failed ", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, got{};
  want.freq = MIX_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // The final 0 allows no format changes, so SDL converts where needed and the byte arithmetic in
  // pump can count on stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device_) {
    log("AUDIO no_device ", SDL_GetError());
    return false;
  }
  // SDL opens devices paused, so playback must be started here.
  SDL_PauseAudioDevice(device_, 0);
  log("AUDIO open driver=", SDL_GetCurrentAudioDriver(), " rate=", got.freq, " channels=", int(got.channels));
  return true;
}

void AudioOut::pump(Mixer& m, double lead_seconds) {
  if (!device_) return;
  const int frame_bytes = 2 * sizeof(float);
  const int queued = int(SDL_GetQueuedAudioSize(device_) / frame_bytes);
  // Only the shortfall is mixed: a lead of 0.05 s is 2205 frames, so with 1500 queued this asks
  // for 705.
  const int want = int(lead_seconds * MIX_RATE) - queued;
  if (want <= 0) return;
  buffer_.resize(size_t(want) * 2);
  m.mix(buffer_.data(), want);
  if (SDL_QueueAudio(device_, buffer_.data(), Uint32(want * frame_bytes)) != 0)
    log("AUDIO queue_failed ", SDL_GetError());
}

// A paused device drains nothing, so pump fills the lead once and then leaves the voices where
// they are.
void AudioOut::set_paused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace eng
