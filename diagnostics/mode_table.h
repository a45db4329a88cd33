#pragma once
// The capture modes, declared once: the flags that attach the harness and the order in which the
// first present flag picks the mode both come from this table.
#include <span>
#include <string_view>

#include "diagnostics/modes.h"
#include "engine/core/args.h"

namespace jz {

struct Mode {
  std::string_view flag;       // the harness flag that selects the mode
  std::string_view name;       // "run", "run_jump", ...; printed when the mode starts
  ModeFn run = nullptr;        // the mode itself; every entry of the table has one
  std::string_view with = {};  // a flag that must also be present for this entry (--hudfont)
  bool limp = false;           // the 30-frame gait with a limp (--limp30)
};

// Every mode in dispatch order; the last entry, the tour on --shots, is the fallback.
std::span<const Mode> modes();

// True when any harness flag is among the arguments (whole-argument match).
bool has_harness_flag(const eng::Args& args);

// The first entry whose flags are present, else the tour.
const Mode& choose_mode(const eng::Args& args);

}  // namespace jz
