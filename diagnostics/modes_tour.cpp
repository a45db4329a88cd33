// The main screenshot tour: play from the spawn through chopping, animals, the shop,
// crafting, weapons, emotes, the biomes, the sea and the air, ending with the sink test.
#include <cmath>
#include <numbers>

#include "creatures/animal.h"
#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "hud/hud.h"
#include "player/player.h"
#include "terrain/records.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double CHOP_STAND_OFF = 1.6;
constexpr double CHOP_CAM_SIDE = 0.55;  // the tree beside the player, not behind it
constexpr int CHOP_MAX_SWINGS = 8;
constexpr double CHOP_HIT_WAIT = 0.25;  // from a swing's start until its hit has landed
constexpr double WALK_LIMIT_S = 30.0;
constexpr double WALK_STEP_S = 0.05;

// Sets the view and applies it at once with a step of about one frame, so a shot need not wait for
// the next camera update.
void set_camera(Player& p, double yaw, double pitch, double dist) {
  p.cam_yaw = float(yaw);
  p.cam_pitch = float(pitch);
  p.cam_dist = float(dist);
  p.cam_hold = 0.7f;
  p._update_camera(0.016);
}

// The yaw that turns a model's front from the player toward a point.
double yaw_toward(const Player& p, glm::vec3 target) {
  // A model faces -z at yaw 0, hence the two minus signs: a target straight along -z gives 0, one
  // along +x gives -90 degrees.
  glm::vec3 d = target - p.global_position();
  return std::atan2(-d.x, -d.z);
}

std::string owned_table(const HUD& h) {
  std::string out = "{";
  // The string starts as one brace, so a size above 1 means an entry is already there and a comma
  // is due before the next.
  for (const auto& [k, v] : h.owned) out += (out.size() > 1 ? ", " : "") + k + ": " + eng::boolword(v);
  return out + "}";
}

Animal* nearest_animal(World& w, glm::vec3 from) {
  Animal* best = nullptr;
  float best_d = 0.0f;
  for (const auto& h : w.population.animals) {
    Animal* a = h.get();
    // A handle that yields null is passed over, as are dead animals; with none left the result is
    // null, which the caller has to test.
    if (!a || !a->alive) continue;
    float d = glm::distance(a->global_position(), from);
    if (!best || d < best_d) best = a, best_d = d;
  }
  return best;
}

// Equips a weapon through the HUD, lets the carry pose settle, captures.
eng::Task<> equip_and_shoot(Shots& s, HUD& h, const char* key, double wait, const char* name) {
  h.equip(key);
  co_await s._w(wait);
  co_await s.shot(name);
}

float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Walks (running) toward the tree until the player stands CHOP_STAND_OFF from it; a walk that
// stalls or takes too long ends with the player put there.
eng::Task<> walk_into_reach(Shots& s, Player& p, const TreeRecord& tree) {
  const glm::vec3 from = p.global_position();
  p.set_run(true, false);
  double stalled = 0.0;
  for (double t = 0.0; t < WALK_LIMIT_S && flat_distance(p.global_position(), tree.pos) > CHOP_STAND_OFF;
       t += WALK_STEP_S) {
    glm::vec3 d = tree.pos - p.global_position();
    glm::vec2 dir = glm::normalize(glm::vec2(d.x, d.z));
    float y = p.cam_yaw;
    // Turns a world direction into move input relative to the camera. At yaw 0 a tree along -z has
    // dir (0, -1), which gives (0, 1), full forward. It is worked out anew each step, so the walk
    // corrects its own course.
    p.set_move(dir.x * std::cos(y) - dir.y * std::sin(y), -dir.x * std::sin(y) - dir.y * std::cos(y));
    const glm::vec3 before = p.global_position();
    co_await s._w(WALK_STEP_S);
    // Less than 0.02 m in a step is under 0.4 m/s. Only an unbroken run of such steps adds up; one
    // faster step resets it, and about a second of standing ends the walk.
    stalled = flat_distance(p.global_position(), before) < 0.02 ? stalled + WALK_STEP_S : 0.0;
    if (stalled > 1.0) break;
  }
  p.set_move(0.0f, 0.0f);
  p.set_run(false, false);
  // The slack of 0.3 m accepts a walk that the trunk stopped just short of the mark, up to 1.9 m
  // from the tree.
  const bool walked = flat_distance(p.global_position(), tree.pos) <= CHOP_STAND_OFF + 0.3;
  if (!walked) {
    // Puts the player on the side it came from. The caller walks only when the tree is out of
    // reach, so the two points are apart and the vector can be normalised.
    glm::vec2 away = glm::normalize(glm::vec2(from.x - tree.pos.x, from.z - tree.pos.z));
    s.place(tree.pos.x + away.x * CHOP_STAND_OFF, tree.pos.z + away.y * CHOP_STAND_OFF);
    co_await s._w(0.5);
  }
  eng::log("TOUR walk_to_tree from=", eng::fixed(flat_distance(from, tree.pos), 1),
           " to=", eng::fixed(flat_distance(p.global_position(), tree.pos), 2),
           " walked=", eng::boolword(walked));
}

// The chop seen from behind the player's shoulder, the tree beside it: the swing, the fall
// (the tree is struck until it falls) and the wood it leaves.
eng::Task<> chop_at_spawn(Shots& s, Player& p) {
  // The shared pointer keeps the record usable across the waits, even if the world lets go of the
  // tree.
  std::shared_ptr<TreeRecord> tree = s._nearest_tree({p.global_position().x, p.global_position().z});
  if (tree) {
    if (flat_distance(p.global_position(), tree->pos) > p._weapon_stats().reach)
      co_await walk_into_reach(s, p, *tree);
    p.facing_y = float(yaw_toward(p, tree->pos));
    // The orbit camera sits at (sin yaw, cos yaw) from the player: yaw = facing is behind it.
    set_camera(p, p.facing_y + CHOP_CAM_SIDE, -0.12, 5.6);
  } else {
    eng::log("NO_TREE");
  }
  co_await s._w(0.5);
  p.attack();
  co_await s._w(0.14);
  co_await s.shot("03_chopping");
  // Swings 0.6 s apart until the tree falls; each hit lands part-way into its swing.
  int swings = 1;
  co_await s._w(CHOP_HIT_WAIT);
  // Waiting 0.35 s before a swing and 0.25 s after it makes the 0.6 s period, and alive is tested
  // only once the hit has had time to land; tested sooner, a felled tree would get one more swing.
  // At most eight swings are made, the first included.
  while (swings < CHOP_MAX_SWINGS && tree && tree->alive) {
    co_await s._w(0.6 - CHOP_HIT_WAIT);
    p.attack();
    ++swings;
    co_await s._w(CHOP_HIT_WAIT);
  }
  // The log tips over for 0.7 s; the wood hovers a moment before it flies to the player.
  co_await s._w(0.1);
  co_await s.shot("04_tree_falling");
  co_await s._w(0.2);
  co_await s.shot("05_wood_drops");
  eng::log("TOUR chop swings=", swings, " felled=", eng::boolword(tree && !tree->alive));
}

eng::Task<> animal_views(Shots& s, World& w, Player& p) {
  if (Animal* a = nearest_animal(w, p.global_position())) {
    // Stops the animal where it is, so that it is still there when the shot is taken 1.2 s after
    // the player is placed.
    a->speed = 0.0;
    a->change_t = 90.0;
    a->dir = glm::vec3(0.0f);
    glm::vec3 at = a->global_position();
    s.place(at.x + 4.5, at.z + 4.5);
    // Yaw toward the animal puts the camera behind the player; the extra 0.62, about 36 degrees,
    // moves it aside so the body does not cover the animal.
    set_camera(p, yaw_toward(p, at) + 0.62, -0.16, 4.6);
    eng::log("ANIMAL ", a->kind, " ", at);
    co_await s._w(1.2);
    co_await s.shot("15_animals");
  } else {
    eng::log("NO_ANIMAL");
  }
  s.place(0.0, -6.0);
  set_camera(p, 0.0, -0.06, 6.5);
  p.facing_y = 0.0f;
  co_await s._w(1.2);
  co_await s.shot("17_shop_building");
}

eng::Task<> panels(Shots& s, HUD& h) {
  for (const char* panel : {"shop", "settings"}) {
    h._close_all();
    h._show_panel(panel);
    co_await s._w(0.5);
    co_await s.shot(std::string(panel) == "shop" ? "18_shop_panel" : "19_settings");
    h._close_all();
  }
}

eng::Task<> animal_lineup(Shots& s, World& w, Player& p) {
  s.place(40.0, 40.0, 1.4);
  co_await s._w(0.6);
  glm::vec3 at = p.global_position();
  const char* kinds[] = {"sheep", "goat", "cow", "chicken", "camel"};
  for (int i = 0; i < 5; ++i) {
    auto a = std::make_unique<Animal>();
    a->setup(kinds[i], &w.population);
    // A row 9 m along -z, in front of a camera at yaw 0: the x offsets run from -5 to 5.4 in steps
    // of 2.6.
    float x = at.x - 5.0f + 2.6f * i, z = at.z - 9.0f;
    a->set_position({x, float(w.ground_at(x, z)), z});
    a->set_rotation({0.0f, float(PI), 0.0f});
    a->speed = 0.0;
    a->change_t = 999.0;
    // The world takes ownership; the population list gets only a handle, made from the returned
    // pointer because a is empty after the move.
    Animal* raw = w.add(std::move(a));
    w.population.animals.push_back(raw->handle<Animal>());
  }
  set_camera(p, 0.0, -0.1, 6.0);
  co_await s._w(1.0);
  co_await s.shot("16_animal_lineup");
}

eng::Task<> crafting_and_weapons(Shots& s, Player& p, HUD& h) {
  h.set_wood(7);
  h.set_stone(4);
  co_await s._w(0.3);
  co_await s.shot("23_slots_items");
  h.set_wood(24);
  co_await s._w(0.2);
  h._close_all();
  h._show_panel("shop");
  co_await s._w(0.4);
  co_await s.shot("06_craft_panel");
  for (const char* k : {"sword", "spear", "pickaxe"}) h.craft_weapon(k);
  co_await s._w(0.3);
  h._close_all();
  set_camera(p, 3.55, p.cam_pitch, 3.8);
  co_await equip_and_shoot(s, h, "sword", 0.6, "07_sword_equipped");
  co_await equip_and_shoot(s, h, "spear", 0.6, "08_spear_equipped");
  co_await equip_and_shoot(s, h, "pickaxe", 0.6, "09_pickaxe_equipped");

  h.equip("sword");
  // No more money is added later in the tour, so the knife, mace and bow are bought out of this
  // sum too.
  h.add_money(1200);
  for (const char* k : {"sword_w", "sword_s", "spear_w", "spear_s", "axe_w", "axe_s"}) {
    h._buy(k);
    co_await s._w(0.15);
  }
  s.lg("WEAPONS owned=" + owned_table(h) + " weapon=" + p.weapon);
  h.equip("axe_w");
  const WeaponStats& stats = p._weapon_stats();
  s.lg("STATS reach=" + eng::fixed(stats.reach, 2) + " damage=" + eng::fixed(stats.dmg, 2));
  if (std::shared_ptr<TreeRecord> tree = s._nearest_tree({p.global_position().x, p.global_position().z})) {
    // Stands 1.6 m to the +x side of the tree, where yaw_toward would give a quarter turn, hence
    // the PI / 2.
    s.place(tree->pos.x + 1.6, tree->pos.z);
    p.facing_y = float(PI / 2);
    for (int i = 0; i < 6; ++i) {
      p.attack();
      co_await s._w(0.8);
    }
    s.lg("AXE_CHOP tree_alive=" + eng::boolword(tree->alive));
  }
  set_camera(p, 3.55, p.cam_pitch, p.cam_dist);
  co_await s._w(0.5);
  co_await s.shot("27_axe_equipped");
  co_await equip_and_shoot(s, h, "sword_s", 0.5, "28_stone_sword");

  for (const char* k : {"knife", "mace", "bow"}) {
    h._buy(k);
    co_await s._w(0.15);
  }
  s.lg("NEWWEAPONS owned=" + owned_table(h));
  co_await equip_and_shoot(s, h, "knife", 0.5, "29_knife_equipped");
  co_await equip_and_shoot(s, h, "mace", 0.5, "30_mace_equipped");
  h.equip("bow");
  set_camera(p, 1.95, p.cam_pitch, p.cam_dist);
  co_await s._w(0.6);
  co_await s.shot("31a_bow_idle");
  set_camera(p, 3.55, p.cam_pitch, p.cam_dist);
  co_await s._w(0.4);
  p.attack();
  co_await s._w(0.25);
  co_await s.shot("31_bow_shot");
  s.lg("BOW reach=" + eng::fixed(p._weapon_stats().reach, 2) + " arrows=" + std::to_string(p.arrows.size()));
}

eng::Task<> shop_tabs_and_emotes(Shots& s, Player& p, HUD& h) {
  h._close_all();
  h._show_panel("shop");
  h._show_tab("weapons");
  co_await s._w(0.4);
  co_await s.shot("35_shop_weapons2");
  h._show_tab("dances");
  co_await s._w(0.4);
  co_await s.shot("36_shop_dances");
  h._close_all();

  set_camera(p, 3.55, p.cam_pitch, 3.8);
  const char* names[] = {"32_dance", "33_wave", "34_clap"};
  for (int i = 0; i < 3; ++i) {
    // The loop index is cast to Emote, so the first three enumerators must stay in the order of
    // the names above.
    p.play_emote(Emote(i));
    co_await s._w(1.1);
    co_await s.shot(names[i]);
  }
  s.lg("EMOTE state=" + std::to_string(int(p.emote)));
  p.emote = Emote::none;
  h.equip("sword");
}

eng::Task<> biomes_sea_and_air(Shots& s, Player& p) {
  glm::dvec2 desert = s._find_biome(B_DESERT);
  co_await s._teleport(desert.x, desert.y);
  set_camera(p, p.cam_yaw, -0.1, 7.5);
  co_await s.shot("10_desert");
  co_await s._snow_view(s._find_biome(B_SNOW), "11_snow_mountains");
  glm::dvec2 plains = s._find_biome(B_PLAINS);
  co_await s._teleport(plains.x, plains.y);
  co_await s.shot("12_plains");

  co_await s._teleport(560000.0, 0.0);
  set_camera(p, p.cam_yaw, -0.04, 9.0);
  co_await s.shot("13_sea");

  co_await s._teleport(0.0, 0.0);
  auto cam = std::make_unique<eng::Camera>("AerialCamera");
  cam->fov_deg = 70.0f;
  cam->far_plane = 2000.0f;
  cam->transform = eng::Transform3D::looking_at({0, 220, 260}, {0, 20, -500});
  // Ownership passes on here, and the raw pointer is used only up to queue_free. The player's
  // camera is then made current again, so the rest of the tour is seen through it.
  eng::Camera* aerial = s.add(std::move(cam));
  aerial->make_current();
  co_await s._w(0.8);
  co_await s.shot("14_world_aerial");
  aerial->queue_free();
  if (p.cam) p.cam->make_current();
}

}  // namespace

// The stages share one player, HUD and world and hand their state on, so their order matters: the
// sword equipped after the emotes, for instance, is what the player carries into the biomes. Each
// stage is awaited before the next begins, so they never overlap.
eng::Task<> run_tour(Shots& s) {
  const Cast cast = co_await s.open("SHOTS", {.world = true, .player = true, .hud = true}, 3.0);
  if (!cast) co_return;
  World* w = cast.world;
  Player* p = cast.player;
  HUD* h = cast.hud;
  s.place(0.0, 0.0);
  co_await s._w(2.0);
  glm::vec3 at = p->global_position();
  // Sets the player's resting height beside the height field's, so a player sunk into the ground
  // or floating over it at the start shows up in the log.
  eng::log("STAND y=", eng::fixed(at.y, 2), " ground=", eng::fixed(w->height_at(at.x, at.z), 2),
           " floor=", eng::boolword(p->is_on_floor()));
  set_camera(*p, 0.35, -0.18, p->cam_dist);
  co_await s._w(0.6);
  co_await s.shot("01_spawn_forest");
  set_camera(*p, 2.7, -0.02, 3.6);
  co_await s._w(0.6);
  co_await s.shot("02_character");

  co_await chop_at_spawn(s, *p);
  co_await animal_views(s, *w, *p);
  co_await panels(s, *h);
  co_await animal_lineup(s, *w, *p);
  co_await crafting_and_weapons(s, *p, *h);
  co_await shop_tabs_and_emotes(s, *p, *h);
  co_await biomes_sea_and_air(s, *p);

  co_await s._teleport(0.0, 0.0);
  co_await s._clip_test();
  eng::log("SHOTS_DONE");
  s.end();
}

}  // namespace jz
