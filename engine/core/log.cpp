/*
 * Turns values into text and writes finished lines to stdout. The log template picks an
 * append_part overload for each part, all of them adding to one string, and write_line sends it
 * out.
 */
#include "engine/core/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

std::string fixed(double v, int digits) {
  if (digits < 0) digits = 0;
  // Named here because the C library may print a sign on nan.
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  std::string s(buf, n > 0 ? static_cast<size_t>(n) : 0);
  // Only a text made of nothing but sign, zeros and point loses its minus: -0.001 at 2 digits
  // becomes "0.00", while "-0.01" stays.
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string boolword(bool b) { return b ? "True" : "False"; }

namespace detail {

void append_part(std::string& out, std::string_view s) { out.append(s); }

// A template so that a float is converted as a float: 0.1f prints "0.1", where widening to double
// first would print 0.10000000149011612.
template <class F>
static void append_float(std::string& out, F v) {
  if (v == 0) {  // also folds -0 into "0"
    out += '0';
    return;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void append_part(std::string& out, double v) { append_float(out, v); }
void append_part(std::string& out, float v) { append_float(out, v); }
void append_part(std::string& out, long long v) { out += std::to_string(v); }
void append_part(std::string& out, unsigned long long v) { out += std::to_string(v); }

// Vectors have two decimals per component, as in "(1.00, -2.50)".
template <class V>
static void append_vec(std::string& out, const V& v) {
  out += '(';
  for (int i = 0; i < V::length(); ++i) {
    if (i) out += ", ";
    out += fixed(v[i], 2);
  }
  out += ')';
}

void append_part(std::string& out, const glm::vec2& v) { append_vec(out, v); }
void append_part(std::string& out, const glm::vec3& v) { append_vec(out, v); }
void append_part(std::string& out, const glm::dvec2& v) { append_vec(out, v); }
void append_part(std::string& out, const glm::dvec3& v) { append_vec(out, v); }

void write_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushing each line gets it out even if the process aborts next.
  std::fflush(stdout);
}

}  // namespace detail
}  // namespace eng
