// Progress runs of --persist: gathering, selling, buying and crafting through the real buttons,
// a swing at the marked tree, a quit through the exit button, a run left to be killed, and
// the report of what the next start loaded.
#include "diagnostics/modes_progress.h"

#include <cmath>
#include <string>

#include "content/forest.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

std::string progress_line(const HUD& h) {
  return "wood=" + std::to_string(h.wood) + " stone=" + std::to_string(h.stone) +
         " money=" + std::to_string(h.money) + " weapons=" + weapons_text(h.owned) +
         " weapon=" + h.weapon_equipped;
}

// Taps the zone's control; false (and the program ended) when there is none.
eng::Task<bool> tap_zone(Shots& s, HUD& h, const std::string& id) {
  eng::Control* c = h._zone_node(id);
  if (!c || !c->is_visible_in_tree()) {
    s.end_missing("PROGRESS no visible " + id + " zone");
    co_return false;
  }
  co_await s._tap_at(eng::screen_to_window(c->rect().centre()));
  co_await s._w(0.15);
  co_return true;
}

// A swing at the marked tree from where the ring shows it, captured as the ring, the hit's
// flash with its chips and health bar.
eng::Task<> strike_marked_tree(Shots& s, Player& p, HUD& h) {
  const glm::vec3 at = p.global_position();
  std::shared_ptr<TreeRecord> tree = s._nearest_tree({at.x, at.z});
  if (!tree) {
    eng::log("PROGRESS no tree to strike");
    co_return;
  }
  s.place(tree->pos.x + 1.7, tree->pos.z);
  p.facing_y = float(M_PI / 2);  // toward -x, the tree
  p.cam_yaw = float(M_PI / 2) + 0.55f;
  p.cam_pitch = -0.2f;
  p.cam_dist = 4.5f;
  p.cam_hold = 5.0f;
  co_await s._w(0.8);
  eng::log("PROGRESS marked=", h.target_kind.empty() ? "none" : h.target_kind, " hp=", tree->hp);
  co_await s.shot("marks_ring");
  p.attack();
  co_await s._w(0.22);
  co_await s.shot("marks_hit");
  eng::log("PROGRESS struck hp=", tree->hp, " bar=", eng::boolword(h.target_bar->visible));
}

eng::Task<> play(Shots& s, World& w, Player& p, HUD& h) {
  // Picked-up drops arrive as the world posts them.
  w.events.post(Collected{"wood", 12});
  w.events.post(Collected{"stone", 2});
  co_await s._w(0.2);
  const char* taps[] = {"shop",      "sell_wood", "sell_wood",  "sell_wood",
                        "sell_wood", "sell_wood", "buy_sword_w"};
  for (const char* id : taps) {
    const bool ok = co_await tap_zone(s, h, id);
    if (!ok) co_return;
  }
  co_await s._w(0.3);
  co_await s.shot("shop_prices");
  for (const char* id : {"tab_craft", "craft_sword"}) {
    const bool ok = co_await tap_zone(s, h, id);
    if (!ok) co_return;
  }
  co_await s._w(0.2);
  co_await s.shot("shop_craft");
  eng::log("PROGRESS played ", progress_line(h));
  const bool closed = co_await tap_zone(s, h, "close_shop");
  if (!closed) co_return;
  co_await strike_marked_tree(s, p, h);
  const bool map = co_await tap_zone(s, h, "map");
  if (!map) co_return;
  co_await s.shot("map_full");
  eng::log("PROGRESS map open=", eng::boolword(h.panels["map"]->visible),
           " drawn=", eng::boolword(h.map_texture != nullptr));
  const bool map_closed = co_await tap_zone(s, h, "close_map");
  if (!map_closed) co_return;
  eng::log("PROGRESS quitting writes=", h.save_writes);
  co_await tap_zone(s, h, "exit");  // the exit button quits; leaving the tree writes the rest
}

eng::Task<> hold(Shots& s, World& w, HUD& h) {
  w.events.post(Collected{"wood", 3});
  co_await s._w(0.1);
  w.events.post(Collected{"wood", 2});
  h.add_money(40);
  co_await s._w(0.1);
  eng::log("PROGRESS changed ", progress_line(h), " writes=", h.save_writes);
  co_await s._w(120.0);  // the test kills the run meanwhile
  eng::log("PROGRESS hold not killed");
  s.end(1);
}

}  // namespace

bool is_progress_run(std::string_view how) { return how == "play" || how == "hold" || how == "report"; }

eng::Task<> run_progress(Shots& s) {
  const Cast cast = co_await s.open("PROGRESS", {.world = true, .player = true, .hud = true}, 1.5);
  if (!cast) co_return;
  const std::string how = s.args().value("persist").value_or("");
  if (how == "play") {
    co_await play(s, *cast.world, *cast.player, *cast.hud);
  } else if (how == "hold") {
    co_await hold(s, *cast.world, *cast.hud);
  } else {
    eng::log("PROGRESS loaded ", progress_line(*cast.hud), " hand=", cast.player->weapon);
    s.end();
  }
}

}  // namespace jz
