#pragma once
// Capture modes of the animals' side of the game: the shop's animal and car purchases, and
// the whole-game performance check with forty herd animals.
#include "engine/core/task.h"

namespace jz {

class Shots;

// --shoptest: the shop's pages, a bought camel and a bought car, in six captures.
eng::Task<> run_shoptest(Shots& s);
// --perf: frame times with the house lamps on and off, then before and after forty
// animals, a capture of the herd, the meshes in a patch of the screen, and perf_out.txt.
eng::Task<> run_perf(Shots& s);

}  // namespace jz
