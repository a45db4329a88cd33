#pragma once
// Progress checks: what a player gathers, sells and buys survives a quit or a kill.
#include <string_view>

#include "engine/core/task.h"

namespace jz {

class Shots;

// Runs of --persist: persist=play gathers, sells and buys through the shop's buttons, then taps
// exit; persist=hold changes the counts and waits to be killed; persist=report prints what loaded.
bool is_progress_run(std::string_view how);
eng::Task<> run_progress(Shots& s);

}  // namespace jz
