// The world's set-up, its per-frame order, chunk streaming and the memory check.
#include "terrain/world.h"

namespace jz {

World::World() = default;
World::~World() = default;

}  // namespace jz
