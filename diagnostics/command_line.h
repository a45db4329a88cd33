#pragma once
// The command line as a whole: the options beside the mode flags, the usage text, and the
// arguments that no part of the game reads.
#include <string>
#include <vector>

#include "engine/core/args.h"

namespace jz {

// "--" arguments that are neither a mode flag nor an option (a key=value option by its key).
std::vector<std::string> unknown_flags(const eng::Args& args);

// What --help prints: the options, then every mode flag in dispatch order.
std::string usage_text();

}  // namespace jz
