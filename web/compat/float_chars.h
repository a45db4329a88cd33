#pragma once
// emscripten 3.1.6's libc++ (LLVM 14) has std::from_chars and std::to_chars for integers
// only; the game also reads and writes floating-point text with them. This adds the double
// and float forms for the browser build (force-included by web/web.cmake). from_chars keeps
// its rules (no leading space or '+', no hex, the value untouched on failure); to_chars
// writes the shortest text that reads back the same, fixed or scientific, whichever is shorter.
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
namespace std {

inline from_chars_result jz_from_chars_double(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r'))
    return {first, errc::invalid_argument};
  // "0x..." reads as the 0 before the x, as from_chars does in the general format.
  std::string text(first, last);
  const size_t sign = static_cast<size_t>(p - first);
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
    text.resize(sign + 1);
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return jz_from_chars_double(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  double d = 0.0;
  from_chars_result r = jz_from_chars_double(first, last, d);
  if (r.ec == errc() && (d > 3.4028234663852886e38 || d < -3.4028234663852886e38))
    return {r.ptr, errc::result_out_of_range};
  if (r.ec == errc()) value = static_cast<float>(d);
  return r;
}

// Shortest round-trip text of v with `digits` significant digits at most.
template <class F>
to_chars_result jz_to_chars_shortest(char* first, char* last, F v, int digits) {
  char sci[40];
  int p = 1;
  for (; p < digits; ++p) {
    std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(v));
    if (static_cast<F>(std::strtod(sci, nullptr)) == v) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(v));
  std::string text = sci;
  if (v == v && v - v == 0) {  // finite: weigh the fixed form against the scientific one
    const size_t e = text.find('e');
    const int exp = std::atoi(text.c_str() + e + 1);
    std::string mant = text.substr(0, e), sign;
    if (mant[0] == '-') {
      sign = "-";
      mant.erase(0, 1);
    }
    std::string ds = mant.substr(0, 1) + (mant.size() > 2 ? mant.substr(2) : "");
    while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
    std::string fixed;
    if (exp < 0) {
      fixed = "0." + std::string(size_t(-exp - 1), '0') + ds;
    } else if (size_t(exp) + 1 >= ds.size()) {
      fixed = ds + std::string(size_t(exp) + 1 - ds.size(), '0');
    } else {
      fixed = ds.substr(0, size_t(exp) + 1) + "." + ds.substr(size_t(exp) + 1);
    }
    char e_part[8];
    std::snprintf(e_part, sizeof e_part, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    const std::string scientific = (ds.size() > 1 ? ds.substr(0, 1) + "." + ds.substr(1) : ds) + e_part;
    text = sign + (fixed.size() <= scientific.size() ? fixed : scientific);
  }
  if (text.size() > size_t(last - first)) return {last, errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc()};
}

inline to_chars_result to_chars(char* first, char* last, double v) {
  return jz_to_chars_shortest(first, last, v, 17);
}
inline to_chars_result to_chars(char* first, char* last, float v) {
  return jz_to_chars_shortest(first, last, v, 9);
}

}  // namespace std
#endif
#endif
