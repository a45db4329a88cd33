/*
 * Forwards the HUD's requests to the player and the world through small free functions that accept
 * a null pointer: a command then does nothing and a query returns a neutral value. Operations that
 * the other class may lack go through the call_ templates, which either make the call or hand a
 * text to missing. The world half exists twice, and the presence of world/world.h at compile time
 * picks the version that forwards or the one that only reports.
 */
#include "hud/links.h"

#include <set>

#include "engine/core/log.h"
#include "player/player.h"
#if __has_include("world/world.h")
#include "world/world.h"
#define JZ_HAVE_WORLD 1
#endif

namespace jz {

namespace {

// insert reports true only for a text not yet in the set, so an operation requested every frame
// still leaves a single log line per run.
void missing(const char* what) {
  static std::set<std::string> said;
  if (said.insert(what).second) eng::log("HUD not_done ", what);
}

// Calls through a template so that an operation the other class lacks is found at compile
// time and reported at run time instead of breaking the build.
template <class P>
void call_attack(P* p) {
  // The test has to sit in a template: there the branch not taken is dropped for the given P,
  // while in a plain function a missing member would still be an error.
  if constexpr (requires { p->attack(); })
    p->attack();
  else
    missing("player.attack (no swing)");
}

template <class P>
void call_equip(P* p, const std::string& w) {
  if constexpr (requires { p->equip(w); })
    p->equip(w);
  else
    missing("player.equip (weapon not shown in hand)");
}

template <class P>
bool call_on_floor(P* p) {
  if constexpr (requires { p->is_on_floor(); })
    return p->is_on_floor();
  else
    return false;
}

template <class W>
std::string call_biome(W* w, float x, float z) {
  // The conversion is part of the test, so a biome_key_ar whose result cannot become a std::string
  // counts as absent too.
  if constexpr (requires { std::string(w->biome_key_ar(x, z)); })
    return std::string(w->biome_key_ar(x, z));
  else {
    missing("world.biome_key_ar (biome label stays)");
    return "biome_forest";
  }
}

template <class W>
void call_spawn_animal(W* w, const std::string& kind) {
  if constexpr (requires { w->spawn_animal_near(kind); })
    w->spawn_animal_near(kind);
  else
    missing("world.spawn_animal_near (bought animal not placed)");
}

template <class W>
void call_spawn_car(W* w) {
  if constexpr (requires { w->spawn_car_near(); })
    w->spawn_car_near();
  else
    missing("world.spawn_car_near (bought car not placed)");
}

}  // namespace

void player_attack(Player* p) {
  if (p) call_attack(p);
}
void player_jump(Player* p) {
  if (p) p->jump();
}
void player_set_stance(Player* p, int n) {
  if (p) p->set_stance(n);
}
void player_play_emote(Player* p, int n) {
  if (p) p->play_emote(n);
}
void player_set_move(Player* p, float x, float y) {
  if (p) p->set_move(x, y);
}
void player_add_look(Player* p, glm::vec2 turn) {
  if (p) p->look_in += turn;
}
void player_set_skin(Player* p, int idx) {
  if (p) p->set_skin(idx);
}
void player_set_body(Player* p, const std::string& path) {
  if (p) p->set_body(path);
}
void player_equip(Player* p, const std::string& weapon) {
  if (p) call_equip(p, weapon);
}
float player_hp(Player* p) { return p ? p->hp : 0.0f; }
glm::vec3 player_position(Player* p) { return p ? p->global_position() : glm::vec3(0.0f); }

PlayerState player_state(Player* p) {
  if (!p) return {};
  // Filled by position, so the order must follow the fields of PlayerState: stance, emote,
  // attacking, on_floor, vy.
  return {p->stance, p->emote, p->attacking, call_on_floor(p), p->vel.y};
}

#ifdef JZ_HAVE_WORLD
std::string world_biome_key(World* w, float x, float z) { return w ? call_biome(w, x, z) : "biome_forest"; }
void world_spawn_animal_near(World* w, const std::string& kind) {
  if (w) call_spawn_animal(w, kind);
}
void world_spawn_car_near(World* w) {
  if (w) call_spawn_car(w);
}
#else
// World is only a declared name in this branch, so the pointer can be tested but nothing can be
// called through it.
std::string world_biome_key(World* w, float, float) {
  if (w) missing("world.biome_key_ar (biome label stays)");
  return "biome_forest";
}
void world_spawn_animal_near(World* w, const std::string&) {
  if (w) missing("world.spawn_animal_near (bought animal not placed)");
}
void world_spawn_car_near(World* w) {
  if (w) missing("world.spawn_car_near (bought car not placed)");
}
#endif

}  // namespace jz
