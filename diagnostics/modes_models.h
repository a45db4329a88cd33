#pragma once
// The model plates: each procedural model alone on a grey backdrop with its Arabic name and its
// triangle and node counts (--plates: beasts and the tree species; --birds; --houses).
#include <string_view>

#include "engine/core/task.h"

namespace jz {

class Shots;

eng::Task<> run_plates(Shots& s);
eng::Task<> run_birds(Shots& s);
eng::Task<> run_houses(Shots& s);

// Marks the running process for a mode: true the first time, false once the mark is there,
// so that a harness attached again later in the same process does not repeat the mode.
bool mark_process(std::string_view mode);

}  // namespace jz
