/*
 * Assembles the scene in one pass of Main::ready and links its parts through the raw pointers that
 * add() returns. The callback given to the constructor both selects harness mode and, as the last
 * step, receives the finished scene.
 */
#include "shell/main_scene.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/rng.h"
#include "engine/core/settings.h"
#include "hud/hud.h"
#include "player/player.h"
#include "shell/environment.h"
#include "world/flocks.h"
#include "world/world.h"

namespace jz {

Main::Main(eng::Args args, AttachHarness attach_harness)
    : eng::Node("Main"), args_(std::move(args)), attach_harness_(std::move(attach_harness)) {}

// The jz:: prefix picks the free function; the bare name would find this member instead.
void Main::set_sky_mode(int mode) { jz::set_sky_mode(this, mode); }

void Main::ready() {
  // Lives until ready() returns, so it spans the creation of both World and HUD.
  const eng::SharedRead save_read_once(eng::save_file_path());  // the world's and the HUD's readers
  eng::seed_global_from_clock();
  shots_mode = static_cast<bool>(attach_harness_);
  build_environment(this);

  auto w = std::make_unique<World>();
  w->set_name("World");
  world = add(std::move(w));

  auto p = std::make_unique<Player>();
  p->set_name("Player");
  player = add(std::move(p));
  player->world = world;
  world->focus.body = player->handle<eng::Object3D>();
  if (!shots_mode) add(std::make_unique<Flocks>(world));  // off in every capture mode

  eng::log("STAGE hud_before");
  auto h = std::make_unique<HUD>();
  h->set_name("HUD");
  eng::log("STAGE hud_add");
  hud = add(std::move(h));
  eng::log("STAGE hud_after");

  hud->player = player;

  eng::log("STAGE skin_before");
  // The equipped skin is read from the HUD, so this has to follow the HUD's creation.
  player->set_skin(hud->skin_equipped);
  eng::log("STAGE skin_after");

  hud->world = world;

  if (args_.has("--nohud")) {
    hud->visible = false;
    eng::log("NOHUD hud hidden");
  }

  eng::log("STAGE shots_check mode=", eng::boolword(shots_mode));
  if (shots_mode) attach_harness_(*this);
}

}  // namespace jz
