// Chopping modes: fell a forest tree by the world's own chop and by the player's attacks,
// printing hit points and wood as they change.

#include <cmath>
#include <limits>

#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr double FOREST_X = 520.0, FOREST_Z = 380.0;
constexpr double DIRECT_REACH = 3.0;
constexpr double DIRECT_POWER = 2.2;
constexpr int DIRECT_CHOPS = 10;
constexpr int CHOP_ATTACKS = 8;
constexpr int SHOT_ATTACKS = 4;
constexpr double STAND_OFF = 1.6;

int wood_of(Shots& s) { return s.hud() ? s.hud()->wood : 0; }

double dist_to(Shots& s, const TreeRecord& t) { return glm::distance(s.player()->global_position(), t.pos); }

// Turns the player's facing toward the tree; returns the facing yaw.
float face(Player& p, const TreeRecord& t) {
  glm::vec3 d = t.pos - p.global_position();
  p.facing_y = std::atan2(-d.x, -d.z);
  return p.facing_y;
}

// One swing of the player's current weapon; its hit lands part-way through the swing.
void attack(Shots& s) { s.player()->attack(); }

std::shared_ptr<TreeRecord> nearest_tree_to_player(Shots& s) {
  glm::vec3 p = s.player()->global_position();
  return s._nearest_tree({p.x, p.z});
}

// The live tree nearest the player other than the given one, or null.
std::shared_ptr<TreeRecord> nearest_other_tree(Shots& s, const TreeRecord& other) {
  std::shared_ptr<TreeRecord> best;
  double best_d = std::numeric_limits<double>::max();
  for (const auto& t : s.world()->forest.trees) {
    if (!t->alive || t.get() == &other) continue;
    double d = dist_to(s, *t);
    if (d < best_d) best_d = d, best = t;
  }
  return best;
}

// Teleports to STAND_OFF west of the tree, lets the player settle and turns it to the tree.
eng::Task<> stand_beside(Shots& s, const TreeRecord& t) {
  co_await s._teleport(t.pos.x - STAND_OFF, t.pos.z);
  co_await s._w(0.8);
  face(*s.player(), t);
}

std::string weapon_of(Shots& s) { return s.player()->weapon.empty() ? "hands" : s.player()->weapon; }

}  // namespace

eng::Task<> run_chop(Shots& s) {
  const Cast cast = co_await s.open("CHOP", {.world = true, .player = true});
  if (!cast) co_return;
  World* w = cast.world;
  Player* p = cast.player;
  co_await s._teleport(FOREST_X, FOREST_Z);
  co_await s._w(1.0);
  std::shared_ptr<TreeRecord> tree = nearest_tree_to_player(s);
  if (!tree) {
    s.end_missing("CHOP no tree found, trees=" + std::to_string(w->forest.trees.size()));
    co_return;
  }
  eng::log("CHOP nearest dist=", eng::fixed(dist_to(s, *tree), 2), " hp=", eng::fixed(tree->hp, 2),
           " s=", eng::fixed(tree->s, 3), " wood=", wood_of(s));
  // The forest spot's nearest tree is out of reach: the direct chops are taken beside it.
  co_await stand_beside(s, *tree);
  eng::log("CHOP direct_from dist=", eng::fixed(dist_to(s, *tree), 2));

  for (int i = 0; i < DIRECT_CHOPS; ++i) {
    glm::vec3 from = p->global_position();
    HitTarget hit = w->chop(from, tree->pos - from, DIRECT_REACH, DIRECT_POWER);
    eng::log("CHOP direct ", i, " hit=", eng::boolword(bool(hit)), " hp=", eng::fixed(tree->hp, 2),
             " alive=", eng::boolword(tree->alive), " wood=", wood_of(s), " drops=", w->drops.list().size());
    co_await s._w(0.15);
  }
  co_await s._w(1.6);
  eng::log("CHOP after_magnet_wait wood=", wood_of(s), " drops=", w->drops.list().size());

  std::shared_ptr<TreeRecord> second = nearest_other_tree(s, *tree);
  if (second) {
    co_await stand_beside(s, *second);
    eng::log("CHOP target2 dist=", eng::fixed(dist_to(s, *second), 2), " hp=", eng::fixed(second->hp, 2));
    for (int i = 0; i < CHOP_ATTACKS; ++i) {
      attack(s);
      co_await s._w(1.3);
      eng::log("CHOP attack ", i, " hp=", eng::fixed(second->hp, 2), " alive=", eng::boolword(second->alive),
               " wood=", wood_of(s), " weapon=", weapon_of(s));
    }
  } else {
    eng::log("CHOP target2 none");
  }
  eng::log("CHOP_DONE");
  s.end();
}

eng::Task<> run_chopshot(Shots& s) {
  const Cast cast = co_await s.open("CHOPSHOT", {.world = true, .player = true});
  if (!cast) co_return;
  World* w = cast.world;
  Player* p = cast.player;
  co_await s._teleport(FOREST_X, FOREST_Z);
  co_await s._w(1.2);
  if (HUD* h = s.hud()) h->set_wood(0);
  std::shared_ptr<TreeRecord> tree = nearest_tree_to_player(s);
  if (!tree) {
    s.end_missing("CHOPSHOT no tree");
    co_return;
  }
  co_await s._teleport(tree->pos.x - 1.9, tree->pos.z);
  co_await s._w(0.8);
  // Behind the player: the orbit camera sits at (sin yaw, cos yaw) from the character, so the
  // yaw that looks along the facing is the facing itself.
  p->cam_yaw = face(*p, *tree);
  p->cam_pitch = -0.12f;
  p->cam_dist = 4.2f;
  co_await s._w(0.6);
  co_await s.shot("chop_0_before");
  for (int i = 0; i < SHOT_ATTACKS; ++i) {
    attack(s);
    co_await s._w(1.0);
    eng::log("CHOPSHOT punch ", i, " hp=", eng::fixed(tree->hp, 2), " wood=", wood_of(s));
  }
  co_await s._w(0.3);
  co_await s.shot("chop_1_fallen");
  co_await s._w(1.6);
  eng::log("CHOPSHOT final wood=", wood_of(s), " drops=", w->drops.list().size());
  co_await s.shot("chop_2_collected");
  eng::log("CHOPSHOT_DONE");
  s.end();
}

}  // namespace jz
