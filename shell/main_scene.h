#pragma once
// The game scene's root: builds the environment and sun, the world, the player and the
// HUD in a fixed order, links them, and attaches the capture harness in harness mode.
#include "engine/core/args.h"
#include "engine/scene/node.h"

namespace jz {

class World;
class Player;
class HUD;

class Main : public eng::Node {
 public:
  explicit Main(eng::Args args);

  World* world = nullptr;
  Player* player = nullptr;
  HUD* hud = nullptr;
  bool shots_mode = false;

  const eng::Args& args() const { return args_; }
  void set_sky_mode(int mode);

 protected:
  void ready() override;

 private:
  eng::Args args_;
};

}  // namespace jz
