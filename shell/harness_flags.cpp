/*
 * Tests the arguments against the table, stopping at the first match.
 */
#include "shell/harness_flags.h"

namespace jz {

bool has_harness_flag(const eng::Args& args) {
  for (std::string_view flag : HARNESS_FLAGS)
    if (args.has(flag)) return true;
  return false;
}

}  // namespace jz
