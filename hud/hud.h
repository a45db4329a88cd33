#pragma once
// The on-screen layer over the game. The game root links it after creation.
#include "engine/ui/ui_layer.h"

namespace jz {

class World;
class Player;

class HUD : public eng::UiLayer {
 public:
  Player* player = nullptr;
  World* world = nullptr;
  int skin_equipped = 0;  // read from the saved state during set-up
};

}  // namespace jz
