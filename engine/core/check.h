#pragma once
// JZ_CHECK(cond, parts...): a precondition that holds in every build, NDEBUG or not. When cond
// is false it writes "CHECK failed <file>:<line>: <cond>: <parts>" to standard error and aborts,
// so a caller's fault shows where it starts instead of being hidden by a silent guard.
// Input from outside (files, arguments) is not checked this way: it gets a log line and a fallback.
#include <string>

#include "engine/core/log.h"

namespace eng::detail {

[[noreturn]] void check_failed(const char* file, int line, const char* condition, const std::string& message);

template <class... A>
std::string join_parts(const A&... parts) {
  std::string text;
  (append_any(text, parts), ...);
  return text;
}

}  // namespace eng::detail

#define JZ_CHECK(cond, ...)                                                                           \
  do {                                                                                                \
    if (!(cond)) [[unlikely]]                                                                         \
      ::eng::detail::check_failed(__FILE__, __LINE__, #cond, ::eng::detail::join_parts(__VA_ARGS__)); \
  } while (0)
