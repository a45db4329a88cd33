#pragma once
// The capture modes that are built, found by name ("run", "run_horizon", ...).
#include <string_view>

#include "engine/core/task.h"

namespace jz {

class Shots;
using ModeFn = eng::Task<> (*)(Shots&);

// Null for a mode that is not built yet.
ModeFn find_mode(std::string_view name);

// Sky and fog study: the horizon under the gradient sky and each panorama mode.
eng::Task<> run_horizon(Shots& s);

}  // namespace jz
