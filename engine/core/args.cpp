/*
 * Holds the command line as a list of strings and searches it on each query. Lookups by key share
 * one matcher and differ in the direction they scan; number builds on the first match. The
 * process-wide list is empty until set_process_args replaces it.
 */
#include "engine/core/args.h"

#include <charconv>
#include <cmath>

namespace eng {

Args::Args(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
}

Args::Args(std::vector<std::string> args) : args_(std::move(args)) {}

bool Args::has(std::string_view flag) const {
  for (const auto& a : args_)
    if (a == flag) return true;
  return false;
}

// The text after "key=" when arg has that form.
static std::optional<std::string> value_of(std::string_view arg, std::string_view key) {
  // The length test comes first so that arg[key.size()] exists. With key "--shots", "--shots=3"
  // gives "3", "--shots=" gives an empty string and "--shots2=3" does not match.
  if (arg.size() > key.size() && arg.substr(0, key.size()) == key && arg[key.size()] == '=')
    return std::string(arg.substr(key.size() + 1));
  return std::nullopt;
}

std::optional<std::string> Args::value(std::string_view key) const {
  for (const auto& a : args_)
    if (auto v = value_of(a, key)) return v;
  return std::nullopt;
}

std::optional<std::string> Args::last_value(std::string_view key) const {
  for (auto it = args_.rbegin(); it != args_.rend(); ++it)
    if (auto v = value_of(*it, key)) return v;
  return std::nullopt;
}

double Args::number(std::string_view key, double def) const {
  auto v = value(key);
  if (!v) return def;
  std::string_view text = *v;
  // from_chars does not accept a leading plus, so it is removed first.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be used up, so "3x" gives def; from_chars does read "inf", which the
  // finite test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(out))
    return def;
  return out;
}

Args& process_args() {
  static Args args;
  return args;
}

void set_process_args(Args args) { process_args() = std::move(args); }

}  // namespace eng
