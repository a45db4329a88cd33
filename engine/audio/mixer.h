#pragma once
// The game's sound mixer: mono sounds played as voices with a gain and a pan, looped or once,
// summed into stereo float frames at 44.1 kHz. Runs on the game's thread; the audio device
// (audio_out.h) is fed from it once a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Sound {
  std::string name;
  std::vector<float> samples;  // mono, MIX_RATE, -1 to 1
};

inline constexpr int MIX_RATE = 44100;

class Mixer {
 public:
  static constexpr int MAX_VOICES = 32;

  // Starts a voice and returns its id (never 0); 0 when the sound is missing or empty. With
  // every voice busy the oldest one-shot voice makes room.
  int play(std::shared_ptr<const Sound> sound, float gain = 1.0f, float pan = 0.0f, bool loop = false);
  // A voice's gain glides to the new value over a few milliseconds (no clicks).
  void set_gain(int voice, float gain);
  void stop(int voice);
  bool is_playing(int voice) const;
  int playing() const { return static_cast<int>(voices_.size()); }
  // The playing sounds' names and gains, oldest first.
  std::vector<std::pair<std::string, float>> voices() const;
  void stop_all() { voices_.clear(); }

  // Writes frames stereo frames (left, right interleaved) and advances every voice.
  void mix(float* stereo, int frames);
  uint64_t frames_mixed() const { return frames_mixed_; }

  float volume = 1.0f;  // master volume, 0 to 1

 private:
  struct Voice {
    int id = 0;
    std::shared_ptr<const Sound> sound;
    size_t pos = 0;
    float gain = 1.0f, target = 1.0f;
    float left = 1.0f, right = 1.0f;
    bool loop = false;
  };
  std::vector<Voice> voices_;
  int next_id_ = 1;
  uint64_t frames_mixed_ = 0;
};

// The process-wide mixer the game plays into.
Mixer& mixer();

// Peak of the absolute sample values of interleaved frames, for checks and logs.
float peak_of(const float* samples, size_t count);

}  // namespace eng
