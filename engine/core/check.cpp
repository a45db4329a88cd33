#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace eng::detail {

void check_failed(const char* file, int line, const char* condition, const std::string& message) {
  std::fflush(stdout);  // what the program printed so far comes first
  std::fprintf(stderr, "CHECK failed %s:%d: %s: %s\n", file, line, condition, message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace eng::detail
