/*
 * Keeps a list of voices in starting order and adds them into one stereo buffer on request. Voices
 * share their samples and hold their own position, gain and pan; play, set_gain and stop edit the
 * list, while mix moves positions and gains and drops finished one-shots. There is no locking, so
 * all calls must come from one thread.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Gain glides by at most this much per frame: about 5 ms from silence to full.
constexpr float GAIN_STEP = 1.0f / 220.0f;
}  // namespace

Mixer& mixer() {
  static Mixer m;
  return m;
}

int Mixer::play(std::shared_ptr<const Sound> sound, float gain, float pan, bool loop) {
  if (!sound || sound->samples.empty()) return 0;
  if (static_cast<int>(voices_.size()) >= MAX_VOICES) {
    // Voices are appended and erased in order, so the first one that does not loop is the oldest.
    // If all 32 loop, the new sound is refused.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (oldest == voices_.end()) return 0;
    voices_.erase(oldest);
  }
  Voice v;
  v.id = next_id_++;
  v.sound = std::move(sound);
  // Gain starts at its target, so a new voice begins at full level without a glide.
  v.gain = v.target = std::max(0.0f, gain);
  // Equal-power pan: -1 all left, 1 all right.
  const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  // The factor of root two makes the centre neutral: pan 0 gives a quarter of pi and 1.0 on both
  // sides, while pan -1 gives about 1.414 left and 0 right.
  v.left = std::cos(a) * 1.41421356f;
  v.right = std::sin(a) * 1.41421356f;
  v.loop = loop;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

// An unknown id changes nothing. A gain of 0 silences the voice but does not end it; it keeps its
// place in the list.
void Mixer::set_gain(int voice, float gain) {
  for (Voice& v : voices_)
    if (v.id == voice) v.target = std::max(0.0f, gain);
}

void Mixer::stop(int voice) {
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; }),
      voices_.end());
}

bool Mixer::is_playing(int voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

std::vector<std::pair<std::string, float>> Mixer::voices() const {
  std::vector<std::pair<std::string, float>> out;
  // Reports the gain being glided to, not the momentary one.
  for (const Voice& v : voices_) out.emplace_back(v.sound->name, v.target);
  return out;
}

void Mixer::mix(float* stereo, int frames) {
  std::fill(stereo, stereo + 2 * size_t(frames), 0.0f);
  const float master = std::clamp(volume, 0.0f, 1.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.sound->samples;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= s.size()) {
        if (!v.loop) break;
        v.pos = 0;
      }
      // The clamp lets the last step land exactly on the target: from 0.5 to 0.502 it adds 0.002,
      // not the full step of about 0.0045.
      if (v.gain != v.target) v.gain += std::clamp(v.target - v.gain, -GAIN_STEP, GAIN_STEP);
      const float x = s[v.pos++] * v.gain * master;
      stereo[2 * i] += x * v.left;
      stereo[2 * i + 1] += x * v.right;
    }
  }
  // A one-shot whose last sample was just used goes now, so is_playing is false straight after
  // this call.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.pos >= v.sound->samples.size(); }),
                voices_.end());
  // A soft limit keeps many loud voices from wrapping: tanh above 0.8.
  for (int i = 0; i < 2 * frames; ++i) {
    // Beyond 0.8 the curve bends towards 1 without a jump: a sum of 1.0 comes out near 0.952.
    const float x = stereo[i];
    if (std::fabs(x) > 0.8f)
      stereo[i] = std::copysign(0.8f + 0.2f * std::tanh((std::fabs(x) - 0.8f) / 0.2f), x);
  }
  frames_mixed_ += uint64_t(frames);
}

float peak_of(const float* samples, size_t count) {
  float p = 0.0f;
  for (size_t i = 0; i < count; ++i) p = std::max(p, std::fabs(samples[i]));
  return p;
}

}  // namespace eng
