// Sky and fog studies.
#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "player/player.h"
#include "shell/main_scene.h"
#include "terrain/world.h"

namespace jz {

eng::Task<> run_horizon(Shots& s) {
  co_await s._w(2.5);
  World* w = s.world();
  Player* p = s.player();
  glm::dvec2 start = w->start_xz;
  s.place(start.x, start.y);
  co_await s._w(1.0);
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
