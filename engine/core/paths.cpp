/*
 * Builds the paths the game reads and writes, and offers two small file helpers. One process-wide
 * AppPaths supplies the names; user and workspace paths are put together from it and the
 * environment at each call, so a later set_app_paths changes later results. The project root is
 * instead searched for once and kept. Building a path creates nothing on disk; append_line makes
 * the folder it needs through ensure_dir.
 */
#include "engine/core/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace eng {

namespace {

AppPaths& current_paths() {
  static AppPaths paths;
  return paths;
}

bool is_dir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b" gives "a", "/a" gives "/" and a bare name gives ".".
std::string parent_of(const std::string& p) {
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string find_project_root() {
  char buf[4096];
  // readlink writes no terminator, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    std::string dir = parent_of(std::string(buf, static_cast<size_t>(n)));
    for (;;) {
      if (is_file(dir + "/CMakeLists.txt") && is_dir(dir + "/engine")) return dir;
      // "/" is its own parent, so without this stop the climb would never end.
      if (dir == "/") break;
      dir = parent_of(dir);
    }
  }
  return ENG_SOURCE_ROOT;
}

std::string home_dir() {
  std::string home = env_or_empty("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

std::string project_root() {
  static const std::string root = find_project_root();
  return root;
}

std::string asset_path(std::string_view rel) { return project_root() + "/" + std::string(rel); }

void set_app_paths(AppPaths paths) { current_paths() = std::move(paths); }
const AppPaths& app_paths() { return current_paths(); }

std::string user_data_dir() {
  const std::string& folder = app_paths().app_folder;
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  std::string xdg = env_or_empty("XDG_DATA_HOME");
  if (!xdg.empty() && xdg[0] == '/') return xdg + "/" + folder;
  return home_dir() + "/.local/share/" + folder;
}

std::string save_file_path() { return user_data_dir() + "/" + app_paths().save_file; }

std::string workspace_dir() {
  std::string ws = env_or_empty(app_paths().workspace_env.c_str());
  return ws.empty() ? app_paths().workspace_default : ws;
}

std::string shots_dir() { return workspace_dir() + "/" + app_paths().shots_folder; }
std::string clip_log_path() { return workspace_dir() + "/" + app_paths().clip_log; }
std::string perf_log_path() { return workspace_dir() + "/" + app_paths().perf_log; }

bool ensure_dir(const std::string& path) {
  if (path.empty()) return false;
  if (is_dir(path)) return true;
  std::string parent = parent_of(path);
  if (parent != path && !ensure_dir(parent)) return false;
  // Another process may create the folder after the check above, so EEXIST is accepted if the path
  // is now a folder.
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return is_dir(path);
  return false;
}

bool append_line(const std::string& path, std::string_view text) {
  // The result can be ignored: without the folder the open below fails and logs it.
  ensure_dir(parent_of(path));
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("APPEND failed ", path);
    return false;
  }
  std::string line(text);
  line += '\n';
  // One write so concurrent appenders never split a line.
  ssize_t n = write(fd, line.data(), line.size());
  // Closed before the count is judged, so a short write does not leak the descriptor.
  const bool closed = close(fd) == 0;
  if (n != static_cast<ssize_t>(line.size()) || !closed) {
    log("APPEND failed ", path);
    return false;
  }
  return true;
}

}  // namespace eng
