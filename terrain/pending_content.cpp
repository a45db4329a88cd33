// Content the world hands its chunks to that is not built yet: animals. Until creatures/
// defines it, chunks carry no animals, which is also what a chunk outside their biomes gets.
#include "terrain/world.h"

namespace jz {

void World::_spawn_animals(ChunkRecord&, int, int) {}

}  // namespace jz
