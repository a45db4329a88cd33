// Sound modes: a chop by the world's own hit with the ambience off, so that a recording of
// the audio device is silent up to the hit and carries the chop from it.
#include "diagnostics/modes_sound.h"

#include "diagnostics/shots.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {
constexpr double FOREST_X = 520.0, FOREST_Z = 380.0;
constexpr double REACH = 3.0;
constexpr double POWER = 1.0;
constexpr double FADE_S = 0.2;    // the ambience glides to silence
constexpr double SETTLE_S = 1.5;  // twice, before the hit: three seconds of silence
constexpr double TAIL_S = 1.5;    // the device writes out the chop meanwhile
}  // namespace

eng::Task<> run_chopsound(Shots& s) {
  const Cast cast = co_await s.open("CHOPSOUND", {.world = true, .player = true});
  if (!cast) co_return;
  cast.hud->sound.background = false;
  co_await s._w(FADE_S);
  eng::log("CHOPSOUND quiet at=", eng::mixer().frames_mixed());
  co_await s._teleport(FOREST_X, FOREST_Z);
  co_await s._w(SETTLE_S);
  std::shared_ptr<TreeRecord> tree =
      s._nearest_tree({cast.player->global_position().x, cast.player->global_position().z});
  if (!tree) {
    s.end_missing("CHOPSOUND no tree found");
    co_return;
  }
  // Stand beside the tree and hit it as the player's swing would at its hit moment.
  co_await s._teleport(tree->pos.x - 1.6, tree->pos.z);
  co_await s._w(SETTLE_S);
  const glm::vec3 from = cast.player->global_position();
  const HitTarget hit = cast.world->chop(from, tree->pos - from, REACH, POWER);
  if (!hit) {
    s.end_missing("CHOPSOUND no hit");
    co_return;
  }
  cast.world->events.post(HitLanded{hit.alive()});
  eng::log("CHOPSOUND hit at=", eng::mixer().frames_mixed());
  co_await s._w(TAIL_S);
  eng::log("CHOPSOUND_DONE");
  s.end(0);
}

}  // namespace jz
