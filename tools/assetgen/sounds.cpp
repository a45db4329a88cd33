// Every sound of the game, synthesised: noise bursts shaped by filters and envelopes for the
// steps, hits and ambience, tone sweeps for the calls, chimes and taps. Mono 16-bit WAV files
// at 44.1 kHz; the same bytes on every run (each sound seeds its own noise).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "tools/assetgen/makers.h"

namespace jz::assetgen {

namespace {

constexpr int RATE = 44100;
constexpr float TAU = 6.2831853f;
using Samples = std::vector<float>;

// A small deterministic noise source (xorshift), -1 to 1.
struct Noise {
  uint32_t s;
  // Xorshift maps zero to zero, so a zero seed would give a constant -1 for ever; it is replaced
  // by 1.
  explicit Noise(uint32_t seed) : s(seed ? seed : 1u) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
  }
};

int frames(float seconds) { return int(seconds * RATE); }

// Attack-decay envelope: rises over a seconds, then falls exponentially with time constant d.
float env(float t, float a, float d) { return t < a ? t / a : std::exp(-(t - a) / d); }

// One-pole low-pass of noise at cutoff hz, the noise burst all hits are made of.
Samples noise_burst(uint32_t seed, float seconds, float cutoff, float a, float d) {
  Noise n(seed);
  Samples out(frames(seconds));
  // Turns the cutoff into a per-sample step: 900 Hz gives k = 1 - exp(-0.128), about 0.12. It does
  // not exceed 1 for a positive cutoff, so y moves toward each noise value without overshooting
  // it.
  const float k = 1.0f - std::exp(-TAU * cutoff / RATE);
  float y = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    y += k * (n.next() - y);
    out[i] = y * env(float(i) / RATE, a, d);
  }
  return out;
}

// A tone sliding from f0 to f1 with a vibrato, times the envelope; harmonics add body.
Samples tone(float seconds, float f0, float f1, float a, float d, int harmonics = 3, float vibrato = 0.0f) {
  Samples out(frames(seconds));
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / RATE, u = t / seconds;
    const float f = (f0 + (f1 - f0) * u) * (1.0f + vibrato * std::sin(TAU * 6.0f * t));
    // The phase is summed sample by sample because f keeps changing; sin(TAU * f * t) would bend a
    // slide to the wrong pitch. The harmonics below multiply this one phase, so they follow the
    // slide and the vibrato, at strengths 1, 1/4, 1/9 and so on.
    phase += TAU * f / RATE;
    float v = 0.0f;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / float(h * h);
    out[i] = v * env(t, a, d);
  }
  return out;
}

// Two sounds laid over one another, the second starting at `at` seconds.
Samples layered(Samples base, const Samples& s, float at, float gain = 1.0f);

// Mixes s into the target in place, padding it with silence when s runs past its end, so an empty
// buffer is a valid start. The time must not be negative: the cast to size_t would turn it into a
// huge offset.
Samples& add(Samples& to, const Samples& s, float at, float gain = 1.0f) {
  const size_t start = size_t(frames(at));
  if (to.size() < start + s.size()) to.resize(start + s.size(), 0.0f);
  for (size_t i = 0; i < s.size(); ++i) to[start + i] += s[i] * gain;
  return to;
}

Samples layered(Samples base, const Samples& s, float at, float gain) {
  add(base, s, at, gain);
  return base;
}

// Loops fade their last quarter second into their first, so the seam is inaudible.
Samples seamless(Samples s) {
  const size_t fade = size_t(frames(0.25f));
  // Below two fade lengths the head and tail would overlap, so such a sound is returned as it
  // came.
  if (s.size() < 2 * fade) return s;
  for (size_t i = 0; i < fade; ++i) {
    const float w = float(i) / fade;
    // At i = 0 the weight is all on the first tail sample, which is the one that followed the last
    // sample kept, so playback wraps without a jump. The tail is then cut off: 6.25 s in gives 6.0
    // s out.
    s[i] = s[i] * w + s[s.size() - fade + i] * (1.0f - w);
  }
  s.resize(s.size() - fade);
  return s;
}

Samples step(uint32_t seed, float cutoff, float decay, float grit) {
  // A dull body and a shorter, brighter layer start together, the second scaled by grit. For 900
  // Hz and a 0.05 s decay, the second gets 3600 Hz and 0.02 s. Its seed differs so that the layers
  // are not the same noise filtered twice.
  return layered(noise_burst(seed, 0.22f, cutoff, 0.004f, decay),
                 noise_burst(seed + 1, 0.12f, cutoff * 4.0f, 0.002f, decay * 0.4f), 0.0f, grit);
}

Samples call(float f0, float f1, float seconds, float vibrato, int harmonics, int repeats, float gap) {
  Samples out;
  // A gap shorter than the tone makes the repeats overlap: three goat tones of 0.25 s spaced 0.22
  // s apart last 0.69 s.
  for (int r = 0; r < repeats; ++r)
    add(out, tone(seconds, f0, f1, 0.03f, seconds * 0.5f, harmonics, vibrato), r * gap);
  return out;
}

Samples ambience_wind() {
  Noise n(71);
  Samples out(frames(6.25f));
  float y = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / RATE;
    // Stays within 0.1 to 1, so the cutoff below moves between 250 and 700 Hz. Both sines repeat
    // within 6 s, the length left by seamless(), so the gust is at the same point in the head and
    // tail being blended. Other periods would need a matching buffer length.
    const float gust = 0.55f + 0.45f * std::sin(TAU * t / 6.0f) * std::sin(TAU * t / 2.0f + 1.0f);
    const float k = 1.0f - std::exp(-TAU * (200.0f + 500.0f * gust) / RATE);
    y += k * (n.next() - y);
    out[i] = y * gust * 1.6f;
  }
  return seamless(out);
}

Samples ambience_birds() {
  Samples out(frames(6.25f), 0.0f);
  Noise n(5);
  for (int i = 0; i < 9; ++i) {
    // The noise shifts each start by up to 0.2 s either way. The earliest is 0.1 s, and the last
    // chirp ends by about 5.65 s, before the tail that seamless() cuts, so add() does not lengthen
    // the loop.
    const float at = 0.3f + i * 0.62f + 0.2f * n.next();
    const float f = 2600.0f + 900.0f * n.next();
    add(out, tone(0.09f, f, f * 1.3f, 0.01f, 0.03f, 1), at, 0.35f);
    add(out, tone(0.07f, f * 1.2f, f * 0.9f, 0.01f, 0.025f, 1), at + 0.12f, 0.3f);
  }
  return seamless(out);
}

Samples ambience_surf() {
  Noise n(33);
  Samples out(frames(6.25f));
  float y = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / RATE;
    // A 3 s swell fits twice into the 6 s loop; squaring it makes the quiet stretches longer than
    // the peaks.
    const float swell = std::pow(0.5f + 0.5f * std::sin(TAU * t / 3.0f - 1.5f), 2.0f);
    y += 0.06f * (n.next() - y);
    out[i] = y * (0.25f + 1.4f * swell);
  }
  return seamless(out);
}

const std::map<std::string_view, std::function<Samples()>>& recipes() {
  // Built once, on the first call. The keys are views of string literals, which outlive the map; a
  // key made from a temporary string would dangle. Each lookup result synthesises its sound afresh
  // when called.
  static const std::map<std::string_view, std::function<Samples()>> r = {
      {"step_grass", [] { return step(11, 900.0f, 0.05f, 0.35f); }},
      {"step_sand", [] { return step(12, 2200.0f, 0.07f, 0.6f); }},
      {"step_snow", [] { return step(13, 1400.0f, 0.09f, 0.9f); }},
      {"step_wood",
       [] {
         return layered(tone(0.18f, 190.0f, 150.0f, 0.002f, 0.04f, 4),
                        noise_burst(14, 0.05f, 3000.0f, 0.001f, 0.01f), 0.0f, 0.5f);
       }},
      {"swing", [] { return noise_burst(21, 0.3f, 1800.0f, 0.12f, 0.05f); }},
      {"chop",
       [] {
         return layered(tone(0.35f, 240.0f, 170.0f, 0.002f, 0.08f, 5),
                        noise_burst(22, 0.2f, 3500.0f, 0.001f, 0.03f), 0.0f, 0.8f);
       }},
      {"fell",
       [] {
         Samples s = noise_burst(23, 0.9f, 900.0f, 0.3f, 0.25f);
         // The impact starts at 0.75 s, while the 0.9 s noise is still dying away, and add()
         // extends the sound to 1.55 s.
         add(s, tone(0.8f, 120.0f, 60.0f, 0.005f, 0.25f, 5), 0.75f, 1.1f);
         add(s, noise_burst(24, 0.7f, 500.0f, 0.005f, 0.2f), 0.75f, 1.2f);
         return s;
       }},
      {"rock_break",
       [] {
         Samples s = noise_burst(25, 0.6f, 2600.0f, 0.001f, 0.09f);
         for (int i = 0; i < 4; ++i)
           add(s, noise_burst(26 + i, 0.1f, 4000.0f, 0.001f, 0.02f), 0.06f + 0.07f * i, 0.6f);
         return s;
       }},
      {"collect",
       [] {
         return layered(tone(0.15f, 880.0f, 880.0f, 0.005f, 0.05f, 2),
                        tone(0.25f, 1320.0f, 1320.0f, 0.005f, 0.08f, 2), 0.08f);
       }},
      {"coins",
       [] {
         Samples s;
         for (int i = 0; i < 4; ++i)
           add(s, tone(0.2f, 2100.0f + 240.0f * i, 2050.0f + 240.0f * i, 0.001f, 0.05f, 3), 0.06f * i, 0.6f);
         return s;
       }},
      {"call_sheep", [] { return call(320.0f, 300.0f, 0.7f, 0.08f, 6, 1, 0.0f); }},
      {"call_goat", [] { return call(420.0f, 380.0f, 0.25f, 0.12f, 6, 3, 0.22f); }},
      {"call_cow", [] { return call(150.0f, 120.0f, 1.2f, 0.02f, 8, 1, 0.0f); }},
      {"call_chicken", [] { return call(900.0f, 1100.0f, 0.12f, 0.05f, 4, 4, 0.15f); }},
      {"call_camel", [] { return call(110.0f, 160.0f, 0.9f, 0.1f, 8, 1, 0.0f); }},
      {"hurt",
       [] {
         return layered(tone(0.35f, 420.0f, 260.0f, 0.01f, 0.1f, 5),
                        noise_burst(41, 0.15f, 1200.0f, 0.002f, 0.04f), 0.0f, 0.6f);
       }},
      {"swim",
       [] {
         return layered(noise_burst(42, 0.6f, 700.0f, 0.15f, 0.15f),
                        noise_burst(43, 0.3f, 2000.0f, 0.05f, 0.06f), 0.2f, 0.4f);
       }},
      {"ui_tap", [] { return tone(0.06f, 1500.0f, 1300.0f, 0.001f, 0.015f, 2); }},
      {"toast",
       [] {
         return layered(tone(0.2f, 660.0f, 660.0f, 0.005f, 0.06f, 2),
                        tone(0.3f, 990.0f, 990.0f, 0.005f, 0.1f, 2), 0.1f);
       }},
      {"amb_wind", ambience_wind},
      {"amb_birds", ambience_birds},
      {"amb_surf", ambience_surf},
  };
  return r;
}

// Scales the loudest sample to peak, so every sound leaves the mixer the same headroom.
void normalise(Samples& s, float peak) {
  // Layers may sum past 1 before this point, since only the final scale matters: gains in the
  // recipes set the balance between layers, not the final loudness. Silence is left alone, which
  // avoids dividing by zero.
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0.0f)
    for (float& v : s) v *= peak / m;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void put16(std::ofstream& f, uint16_t v) { f.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& f, uint32_t v) {
  put16(f, uint16_t(v & 0xffff));
  put16(f, uint16_t(v >> 16));
}

bool write_wav(const std::string& path, const Samples& s) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  const uint32_t bytes = uint32_t(s.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. One second of sound gives 88200 + 36.
  put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, RATE);
  // Byte rate, bytes per frame and bits per sample must agree with each other and with the 2 bytes
  // per sample counted above.
  put32(f, RATE * 2);
  put16(f, 2);
  put16(f, 16);
  f.write("data", 4);
  put32(f, bytes);
  // Clamping comes before the conversion so that a loud sample flattens rather than wrapping to
  // the opposite sign. A peak of 0.8 is stored as 26214.
  for (float v : s) put16(f, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
  return bool(f);
}

}  // namespace

Samples sound_samples(std::string_view name) {
  auto it = recipes().find(name);
  // An empty result stands for an unknown name; make_sound() relies on that to report it.
  if (it == recipes().end()) return {};
  Samples s = it->second();
  normalise(s, name.substr(0, 4) == "amb_" ? 0.5f : 0.8f);
  return s;
}

bool make_sound(std::string_view name, const std::string& path) {
  const Samples s = sound_samples(name);
  if (s.empty()) {
    eng::log("ASSETGEN no recipe for sound ", name);
    return false;
  }
  if (!write_wav(path, s)) {
    eng::log("ASSETGEN cannot write ", path);
    return false;
  }
  return true;
}

}  // namespace jz::assetgen
