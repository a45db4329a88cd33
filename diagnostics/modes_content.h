#pragma once
// Capture modes of the world's content: felling a tree by direct chops and by attacks.
#include "engine/core/task.h"

namespace jz {

class Shots;

// --chop: direct chops through the world, the magnet wait, then attacks on a second tree.
eng::Task<> run_chop(Shots& s);
// --chopshot: the tree before, fallen and collected, in three captures.
eng::Task<> run_chopshot(Shots& s);

}  // namespace jz
