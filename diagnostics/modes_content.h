#pragma once
// Capture modes of the world's content: felling a tree by direct chops and by attacks.
#include <memory>

#include "engine/core/task.h"

namespace jz {

class Shots;
struct TreeRecord;

// --chop: direct chops through the world, the magnet wait, then attacks on a second tree.
eng::Task<> run_chop(Shots& s);
// --chopshot: the tree before, fallen and collected, in three captures.
eng::Task<> run_chopshot(Shots& s);

// The live tree nearest the player (or to skip one tree, the nearest other), or null.
std::shared_ptr<TreeRecord> _nearest_tree(Shots& s, const TreeRecord* other_than = nullptr);

}  // namespace jz
