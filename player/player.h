#pragma once
// The player character. The game root links it to the world and the HUD after creation.
#include "engine/physics/character_body.h"

namespace jz {

class World;
class HUD;

class Player : public eng::CharacterBody {
 public:
  World* world = nullptr;
  HUD* hud = nullptr;

  // Dresses the body in skin colour idx (0 to 5).
  void set_skin(int idx);
};

}  // namespace jz
