#pragma once
// Where the game reads its assets and writes its saved state and capture outputs.

#include <string>
#include <string_view>

namespace eng {

// Folder holding the game's ui/ and assets/: found above the executable, else the source tree.
std::string project_root();
std::string asset_path(std::string_view rel);

// The names a game gives its folders and files. The defaults are neutral; a game sets its
// own once at start-up, before anything asks for a path.
struct AppPaths {
  std::string app_folder = "app";  // under the user data folder
  std::string save_file = "save.ini";
  std::string workspace_env = "APP_WORKSPACE";  // names the capture outputs' base folder
  std::string workspace_default = "/workspace";
  std::string shots_folder = "captures";  // under the workspace
  std::string clip_log = "log.txt";
  std::string perf_log = "perf.txt";
};
void set_app_paths(AppPaths paths);
const AppPaths& app_paths();

std::string user_data_dir();   // $XDG_DATA_HOME/<app_folder> or ~/.local/share/<app_folder> (not created)
std::string save_file_path();  // user_data_dir()/<save_file>

// Capture outputs live under $<workspace_env>, else workspace_default.
std::string workspace_dir();
std::string shots_dir();
std::string clip_log_path();
std::string perf_log_path();

// Creates the folder and its parents; true when it exists afterwards.
bool ensure_dir(const std::string& path);
// Appends text and a newline, creating the file (and its folder) when missing.
bool append_line(const std::string& path, std::string_view text);

}  // namespace eng
