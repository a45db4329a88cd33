#include <array>
#include <utility>

#include "diagnostics/modes.h"

namespace jz {

ModeFn find_mode(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, ModeFn>, 1> TABLE = {{
      {"run_horizon", &run_horizon},
  }};
  for (const auto& [n, fn] : TABLE)
    if (n == name) return fn;
  return nullptr;
}

}  // namespace jz
