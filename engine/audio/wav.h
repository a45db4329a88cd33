#pragma once
// Reading the game's sound files: RIFF WAVE, 16-bit PCM, mono or stereo (mixed down), 44.1 kHz.
#include <memory>
#include <string>

#include "engine/audio/mixer.h"

namespace eng {

// The sound in the file, or null after a log line when it is missing or not in that format.
std::shared_ptr<const Sound> load_wav(const std::string& path);
// The sound assets/sounds/<name>.wav, loaded once and kept; null (logged once) when missing.
std::shared_ptr<const Sound> sound_asset(const std::string& name);

}  // namespace eng
