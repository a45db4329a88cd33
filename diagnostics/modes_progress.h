#pragma once
// Progress checks: what a player gathers, sells and buys survives a quit or a kill.
#include "engine/core/task.h"

namespace jz {

class Shots;

// --progress=play gathers, sells and buys through the shop's buttons, then taps exit;
// --progress=hold changes the counts and waits to be killed; --progress reports what loaded.
eng::Task<> run_progress(Shots& s);

}  // namespace jz
