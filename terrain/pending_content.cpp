// Content the world hands its chunks and its set-up to: trees, rocks, animals, the village,
// the shop, drops and house lamps. Until content/ and creatures/ define these, the world
// builds none of it, which is also what a chunk outside their biomes gets.
#include "engine/core/log.h"
#include "terrain/world.h"

namespace jz {

std::shared_ptr<eng::Mesh> World::_build_card_tree(int) { return nullptr; }
std::shared_ptr<eng::Material> World::_shadow_mat() { return nullptr; }
void World::_build_shop() { eng::log("WREADY shop not built yet"); }
void World::_build_village() { eng::log("WREADY village not built yet"); }
void World::_update_lamps() {}
void World::_tick_drops(double) {}
void World::_make_trees(ChunkRecord&, int, int) {}
void World::_spawn_animals(ChunkRecord&, int, int) {}
void World::_spawn_rocks(ChunkRecord&, int, int) {}

}  // namespace jz
