#include <array>
#include <utility>

#include "diagnostics/modes.h"

namespace jz {

ModeFn find_mode(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, ModeFn>, 15> TABLE = {{
      {"run", &run_tour},
      {"run_horizon", &run_horizon},
      {"run_persist", &run_persist},
      {"run_buttons", &run_buttons},
      {"run_press1", &run_press1},
      {"run_dbl", &run_dbl},
      {"run_audit", &run_audit},
      {"run_cliptest", &run_cliptest},
      {"run_jump", &run_jump},
      {"run_collide", &run_collide},
      {"run_stress", &run_stress},
      {"run_chop", &run_chop},
      {"run_chopshot", &run_chopshot},
      {"run_shoptest", &run_shoptest},
      {"run_perf", &run_perf},
  }};
  for (const auto& [n, fn] : TABLE)
    if (n == name) return fn;
  return nullptr;
}

}  // namespace jz
