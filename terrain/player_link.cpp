// The world reads the player only as a body in space.
#include "player/player.h"
#include "terrain/world.h"

namespace jz {

eng::Object3D* World::player_body() const { return player; }

}  // namespace jz
