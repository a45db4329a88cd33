#pragma once
// One line per event on stdout: eng::log("CHUNK ", key, " built ms=", fixed(ms, 1)).

#include <concepts>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace eng {

// v rounded to `digits` decimals; a rounded zero never carries a minus sign.
std::string fixed(double v, int digits);
std::string boolword(bool b);  // "True" / "False"

namespace detail {
void append_part(std::string& out, std::string_view s);
void append_part(std::string& out, double v);  // shortest text that reads back the same
void append_part(std::string& out, float v);
void append_part(std::string& out, long long v);
void append_part(std::string& out, unsigned long long v);
void append_part(std::string& out, const glm::vec2& v);
void append_part(std::string& out, const glm::vec3& v);
void append_part(std::string& out, const glm::dvec2& v);
void append_part(std::string& out, const glm::dvec3& v);

template <class T>
void append_any(std::string& out, const T& part) {
  if constexpr (std::same_as<T, bool>) {
    append_part(out, std::string_view(boolword(part)));
  } else if constexpr (std::same_as<T, char>) {
    out += part;
  } else if constexpr (std::signed_integral<T>) {
    append_part(out, static_cast<long long>(part));
  } else if constexpr (std::unsigned_integral<T>) {
    append_part(out, static_cast<unsigned long long>(part));
  } else if constexpr (std::convertible_to<const T&, std::string_view>) {
    append_part(out, std::string_view(part));
  } else {
    append_part(out, part);
  }
}

// Writes the whole line with one call so lines from different threads never interleave.
void write_line(const std::string& line);
}  // namespace detail

template <class... A>
void log(const A&... parts) {
  std::string line;
  (detail::append_any(line, parts), ...);
  line += '\n';
  detail::write_line(line);
}

}  // namespace eng
