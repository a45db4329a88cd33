#pragma once
// The game scene's root: builds the environment and sun, the world, the player and the
// HUD in a fixed order, links them, and in harness mode lets the program attach its harness.
#include <functional>

#include "engine/core/args.h"
#include "engine/scene/node.h"

namespace jz {

class World;
class Player;
class HUD;

class Main;
// Adds the capture harness under the root; given only in harness mode.
using AttachHarness = std::function<void(Main&)>;

class Main : public eng::Node {
 public:
  explicit Main(eng::Args args, AttachHarness attach_harness = {});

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
  AttachHarness attach_harness_;
};

}  // namespace jz
