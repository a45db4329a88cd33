// Sky and fog studies.
#include <cmath>

#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "player/player.h"
#include "shell/main_scene.h"
#include "world/world.h"

namespace jz {

eng::Task<> run_horizon(Shots& s) {
  const Cast cast = co_await s.open("HORIZON", {.world = true, .player = true});
  if (!cast) co_return;
  World* w = cast.world;
  Player* p = cast.player;
  // The plains start point, looking outward over the island toward the sea.
  glm::dvec2 start = w->start_for("plains");
  co_await s._teleport(start.x, start.y);
  p->cam_yaw = static_cast<float>(std::atan2(-start.x, -start.y));
  p->cam_pitch = -0.03f;
  p->cam_dist = 7.0f;
  p->_update_camera(0.016);
  co_await s._w(0.6);
  co_await s.shot("horizon_gradient");
  for (int mode = 0; mode <= 3; ++mode) {
    s.main->set_sky_mode(mode);
    co_await s._w(0.3);
    co_await s.shot("horizon_sky" + std::to_string(mode));
  }
  eng::log("HORIZON_DONE");
  s.end();
}

}  // namespace jz
