#pragma once
// Sound modes.
#include "engine/core/task.h"

namespace jz {

class Shots;

eng::Task<> run_chopsound(Shots& s);

}  // namespace jz
