/*
 * Turns WAVE files into mono float sounds for the mixer. load_wav reads the whole file into
 * memory, walks its chunks to find the format and the samples, and converts only after both have
 * been checked. sound_asset puts a name-keyed cache in front of it, which lives as long as the
 * process and is not locked.
 */
#include "engine/audio/wav.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace eng {

namespace {

// The top byte is widened before the shift because shifting it as an int could reach the sign bit.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

struct Format {
  uint16_t code = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
};

}  // namespace

std::shared_ptr<const Sound> load_wav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    log("AUDIO missing sound ", path);
    return nullptr;
  }
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    log("AUDIO bad_wav ", path, " not a RIFF WAVE file");
    return nullptr;
  }
  Format fmt;
  const uint8_t* data = nullptr;
  size_t data_bytes = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = u32(b.data() + at + 4);
    const uint8_t* body = b.data() + at + 8;
    // The loop condition guarantees at + 8 fits, so this subtraction cannot wrap; adding size to
    // at is done only after this check.
    if (size > b.size() - at - 8) break;  // a chunk running past the end: stop reading
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      fmt = {u16(body), u16(body + 2), u16(body + 14), u32(body + 4)};
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      data = body;
      data_bytes = size;
    }
    // Chunks are padded to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  // Checked after the walk, so the two chunks may come in either order; if one is repeated, the
  // last counts.
  if (fmt.code != 1 || fmt.bits != 16 || (fmt.channels != 1 && fmt.channels != 2) || fmt.rate != MIX_RATE ||
      !data) {
    log("AUDIO bad_wav ", path, " format=", fmt.code, " bits=", fmt.bits, " channels=", fmt.channels,
        " rate=", fmt.rate, " data=", data ? "yes" : "no");
    return nullptr;
  }
  auto s = std::make_shared<Sound>();
  // Integer division drops an incomplete last frame: 10 bytes of stereo make 2 frames.
  const size_t frames = data_bytes / (2 * fmt.channels);
  s->samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float v = 0.0f;
    // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0; the channels are then
    // averaged, which keeps the result in range.
    for (int c = 0; c < fmt.channels; ++c) v += int16_t(u16(data + 2 * (i * fmt.channels + c))) / 32768.0f;
    s->samples[i] = v / fmt.channels;
  }
  return s;
}

std::shared_ptr<const Sound> sound_asset(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const Sound>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const Sound> s = load_wav(asset_path("assets/sounds/" + name + ".wav"));
  if (s) {
    // The loaded sound is const and has no name yet, so a copy is made to carry the name that
    // Mixer::voices reports.
    auto named = std::make_shared<Sound>(*s);
    named->name = name;
    s = named;
  }
  cache[name] = s;  // a missing sound is logged once and stays silent
  return s;
}

}  // namespace eng
