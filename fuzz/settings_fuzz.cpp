// The settings parser on arbitrary bytes: whatever it keeps must write out and read back
// to the same keys and values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::ConfigFile cfg;
  cfg.parse_text(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  const std::string text = cfg.to_text();
  eng::ConfigFile again;
  if (again.parse_text(text, "fuzz-again") != 0 || again.to_text() != text) std::abort();
  for (const std::string& s : cfg.sections())
    for (const std::string& k : cfg.keys(s)) {
      cfg.get_int_in(s, k, 0, 0, 100);
      cfg.get_string(s, k, "");
    }
  return 0;
}
