#pragma once
// One maker per kind of asset. Each writes the file at `path` (absolute) and returns false,
// after logging why, when it cannot. Makers share no state, so they run on any thread.

#include <string>
#include <string_view>
#include <vector>

namespace jz::assetgen {

bool make_sky(const std::string& path);
bool make_texture(std::string_view name, const std::string& path);
bool make_label(std::string_view key, const std::string& path);
bool make_icon(std::string_view name, const std::string& path);
bool make_picture(std::string_view name, const std::string& path);
bool make_bust(std::string_view body, const std::string& path);
bool make_body(std::string_view name, const std::string& path);
bool make_body_texture(std::string_view name, const std::string& path);
bool make_clip(std::string_view name, const std::string& path);
bool make_sound(std::string_view name, const std::string& path);
// A sound's samples (mono, 44.1 kHz, -1 to 1) before they are written; empty for an unknown name.
std::vector<float> sound_samples(std::string_view name);

// The UI font, read by the label maker; set once before any maker runs.
void set_font_file(const std::string& path);

}  // namespace jz::assetgen
