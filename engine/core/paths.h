#pragma once
// Where the game reads its assets and writes its saved state and capture outputs.

#include <string>
#include <string_view>

namespace eng {

// Folder holding the game's ui/ and assets/: found above the executable, else the source tree.
std::string project_root();
std::string asset_path(std::string_view rel);

std::string user_data_dir();   // $XDG_DATA_HOME/jazira or ~/.local/share/jazira (not created)
std::string save_file_path();  // user_data_dir()/save.cfg

// Capture outputs live under $JAZIRA_WORKSPACE, default /workspace.
std::string workspace_dir();
std::string shots_dir();
std::string clip_log_path();
std::string perf_log_path();

// Creates the folder and its parents; true when it exists afterwards.
bool ensure_dir(const std::string& path);
// Appends text and a newline, creating the file (and its folder) when missing.
bool append_line(const std::string& path, std::string_view text);

}  // namespace eng
