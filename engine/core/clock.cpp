/*
 * Measures time and memory for the running process. The two everyday clocks count from one steady
 * time point taken during static set-up, so they do not jump when the system time is changed. The
 * other two functions read /proc on each call, and the start-time one falls back to the steady
 * clock when a figure is missing or makes no sense.
 */
#include "engine/core/clock.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace eng {

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point process_start = Clock::now();
}  // namespace

double now_seconds() { return std::chrono::duration<double>(Clock::now() - process_start).count(); }

int64_t ticks_msec() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - process_start).count();
}

double seconds_since_process_start() {
  std::ifstream stat_file("/proc/self/stat");
  std::ifstream uptime_file("/proc/uptime");
  std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  double uptime = 0;
  // The command name may hold spaces and parentheses, so fields are counted after the last ')'.
  auto close_paren = stat.rfind(')');
  long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (!(uptime_file >> uptime) || close_paren == std::string::npos || ticks_per_second <= 0)
    return now_seconds();
  std::istringstream fields(stat.substr(close_paren + 1));
  std::string field;
  // The first read yields field 3, so the twentieth leaves field 22 in the string.
  for (int i = 0; i < 20; ++i) fields >> field;  // fields 3..22 of stat; 22 is starttime
  unsigned long long start_ticks = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), start_ticks);
  if (ec != std::errc() || field.empty()) return now_seconds();
  // Both figures count from boot, the start in clock ticks: uptime 1000.5 s and start 99800 at 100
  // ticks per second give 1000.5 - 998 = 2.5 s.
  double since = uptime - static_cast<double>(start_ticks) / static_cast<double>(ticks_per_second);
  return since >= 0 ? since : now_seconds();
}

size_t resident_memory_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total_pages = 0, resident_pages = 0;
  // The second number is the resident size in pages, hence the multiplication by the page size:
  // 2500 pages of 4096 bytes are 10240000 bytes.
  if (!(statm >> total_pages >> resident_pages)) return 0;
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? resident_pages * static_cast<size_t>(page) : 0;
}

}  // namespace eng
