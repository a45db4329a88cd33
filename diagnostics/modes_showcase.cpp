// Showcase tours: the character from the side, dancing, in every skin, walking, under the play
// camera, swimming and lit by the sun; the village houses and the start maps; the cinematic
// walk; and the whole-game verify views.
#include <cmath>
#include <numbers>
#include <string>

#include "content/village.h"
#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double STEP_S = 0.05;
constexpr double EMOTE_FRONT_YAW = 0.3;

// Sets the orbit camera and holds it there against the swing behind a moving player.
void hold_camera(Player& p, double yaw, double pitch, double dist) {
  p.cam_yaw = float(yaw);
  p.cam_pitch = float(pitch);
  p.cam_dist = float(dist);
  p.cam_hold = CAM_HOLD_SECONDS;
}

// The orbit camera sits at (sin yaw, cos yaw) from the player: yaw = facing looks over its back,
// facing + pi at its face, facing + pi / 2 at its side.
double behind(const Player& p) { return p.facing_y; }
double in_front(const Player& p) { return p.facing_y + PI; }
double beside(const Player& p) { return p.facing_y + PI / 2; }

// Camera-relative move input for a world direction (x, z).
void move_toward(Player& p, glm::vec2 d) {
  const float y = p.cam_yaw;
  p.set_move(d.x * std::cos(y) - d.y * std::sin(y), -d.x * std::sin(y) - d.y * std::cos(y));
}

// Moves the player along the world direction for the time, renewing the camera hold each step
// when held (the camera then stays where it was put while the player walks on).
eng::Task<> move_for(Shots& s, Player& p, glm::vec2 world_dir, double seconds, bool hold) {
  for (double t = 0.0; t < seconds; t += STEP_S) {
    move_toward(p, world_dir);
    if (hold) p.cam_hold = CAM_HOLD_SECONDS;
    co_await s._w(STEP_S);
  }
}

// The world direction the player faces at the origin (facing 0).
constexpr glm::vec2 AHEAD{0.0f, -1.0f};

std::string xz_text(glm::vec3 q) { return eng::fixed(q.x, 1) + "," + eng::fixed(q.z, 1); }

double flat_speed(const Player& p) { return glm::length(glm::vec2(p.vel.x, p.vel.z)); }

// Places the player on open ground at the origin, facing -z, and lets it land.
eng::Task<> stand_at_origin(Shots& s, Player& p) {
  s.place(0.0, 0.0);
  p.facing_y = 0.0f;
  co_await s._w(0.8);
}

// ---- verify ----

std::string material_text(const eng::Material* m) {
  if (!m) return "none";
  const char* cull = m->cull == eng::Material::Cull::Back    ? "back"
                     : m->cull == eng::Material::Cull::Front ? "front"
                                                             : "off";
  const char* tr = m->transparency == eng::Material::Transparency::Opaque         ? "opaque"
                   : m->transparency == eng::Material::Transparency::AlphaScissor ? "scissor"
                   : m->transparency == eng::Material::Transparency::Blend        ? "blend"
                                                                                  : "add";
  glm::vec4 c(1.0f);
  if (auto* sm = dynamic_cast<const eng::StandardMaterial*>(m)) c = sm->albedo_color;
  return "col=(" + eng::fixed(c.r, 2) + "," + eng::fixed(c.g, 2) + "," + eng::fixed(c.b, 2) +
         ") alpha=" + eng::fixed(c.a, 2) + " transparency=" + tr + " cull=" + cull;
}

void log_surfaces(Player& p) {
  int meshes = 0, surfaces = 0;
  size_t verts = 0, indices = 0;
  if (p.model)
    p.model->walk([&](eng::Node* n) {
      auto* mi = dynamic_cast<eng::MeshInstance*>(n);
      if (!mi || !mi->mesh) return;
      ++meshes;
      for (size_t i = 0; i < mi->mesh->surface_count(); ++i) {
        const eng::MeshArrays& a = mi->mesh->surface_arrays(i);
        const eng::Material* m =
            mi->material_override ? mi->material_override.get() : mi->mesh->surface_material(i).get();
        eng::log("SURF mesh=", mi->name(), " surf=", i, " ", material_text(m), " verts=", a.vertex_count(),
                 " indices=", a.index_count());
        ++surfaces;
        verts += a.vertex_count();
        indices += a.index_count();
      }
    });
  eng::log("SURF_TOTAL meshes=", meshes, " surfaces=", surfaces, " verts=", verts, " indices=", indices);
}

std::string camera_text(const Player& p) {
  const glm::vec3 c = p.cam ? p.cam->global_position() : glm::vec3(0.0f);
  return "yaw=" + eng::fixed(p.cam_yaw, 2) + " pitch=" + eng::fixed(p.cam_pitch, 2) +
         " dist=" + eng::fixed(p.cam_dist, 2) + " cam=(" + eng::fixed(c.x, 2) + "," + eng::fixed(c.y, 2) +
         "," + eng::fixed(c.z, 2) + ")";
}

std::string node_path(const eng::Node* n) {
  std::string path;
  for (; n; n = n->parent()) path = "/" + n->name() + path;
  return path;
}

int player_count(eng::SceneTree& tree) {
  int n = 0;
  tree.root()->walk([&](eng::Node* x) { n += dynamic_cast<Player*>(x) != nullptr; });
  return n;
}

}  // namespace

eng::Task<> run_sideshot(Shots& s) {
  const Cast cast = co_await s.open("SIDESHOT", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  co_await stand_at_origin(s, p);
  hold_camera(p, beside(p), -0.05, 3.6);
  co_await s._w(0.6);
  co_await s.shot("side_idle");
  for (const char* pace : {"walk", "run"}) {
    p.set_run(std::string(pace) == "run", false);
    co_await move_for(s, p, AHEAD, 1.2, true);
    hold_camera(p, beside(p), -0.05, 3.6);
    co_await s._w(STEP_S);
    eng::log("SIDESHOT pace=", pace, " speed=", eng::fixed(flat_speed(p), 2),
             " phase=", eng::fixed(p.walk_phase, 2));
    co_await s.shot(std::string("side_") + pace);
  }
  p.set_move(0.0f, 0.0f);
  p.set_run(false, false);
  s.lg("SIDESHOT_DONE");
  s.end();
}

eng::Task<> run_danceshot(Shots& s) {
  const Cast cast = co_await s.open("DANCESHOT", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  co_await stand_at_origin(s, p);
  const char* names[] = {"dance", "wave", "clap"};
  for (int e = 0; e < 3; ++e) {
    // An emote turns the model to a yaw of its own near 0, whatever the facing: its face
    // then looks along +z, toward a camera at yaw 0.
    hold_camera(p, EMOTE_FRONT_YAW, -0.08, 3.8);
    p.play_emote(Emote(e));
    for (double at : {0.4, 1.2}) {
      co_await s._w(at == 0.4 ? 0.4 : 0.8);
      eng::log("DANCESHOT emote=", names[e], " t=", eng::fixed(at, 1), " state=", int(p.emote));
      co_await s.shot(std::string("dance_") + names[e] + "_" + (at == 0.4 ? "a" : "b"));
    }
    p.emote = Emote::none;
    co_await s._w(0.3);
  }
  eng::log("DANCESHOT_DONE");
  s.end();
}

eng::Task<> run_skinshot(Shots& s) {
  const Cast cast = co_await s.open("SKINSHOT", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  co_await stand_at_origin(s, p);
  hold_camera(p, in_front(p) + 0.4, -0.08, 3.4);
  for (int i = 0; i < SKIN_COUNT; ++i) {
    p.set_skin(i);
    co_await s._w(0.4);
    eng::log("SKINSHOT skin=", i, " key=", SKIN_KEYS[i], " applied=", p.skin_id);
    co_await s.shot(std::string("skin_") + SKIN_KEYS[i]);
  }
  eng::log("SKINSHOT_DONE");
  s.end();
}

namespace {

// Four pictures of a walk, half a second apart, from behind (walkshot) or the side (walkside).
eng::Task<> walk_series(Shots& s, Player& p, const char* tag, const char* prefix, bool side) {
  co_await stand_at_origin(s, p);
  p.set_run(false, false);
  for (int i = 0; i < 4; ++i) {
    co_await move_for(s, p, AHEAD, 0.5, side);
    if (side) hold_camera(p, beside(p), -0.05, 4.0);
    eng::log(tag, " i=", i, " pos=", xz_text(p.global_position()), " speed=", eng::fixed(flat_speed(p), 2),
             " phase=", eng::fixed(p.walk_phase, 2), " floor=", eng::boolword(p.is_on_floor()));
    co_await s.shot(std::string(prefix) + std::to_string(i));
  }
  p.set_move(0.0f, 0.0f);
}

}  // namespace

eng::Task<> run_walkshot(Shots& s) {
  const Cast cast = co_await s.open("WALKSHOT", {.world = true, .player = true});
  if (!cast) co_return;
  hold_camera(*cast.player, behind(*cast.player) + 0.5, -0.12, 4.5);
  co_await walk_series(s, *cast.player, "WALKSHOT", "walk_", false);
  eng::log("WALKSHOT_DONE");
  s.end();
}

eng::Task<> run_walkside(Shots& s) {
  const Cast cast = co_await s.open("WALKSIDE", {.world = true, .player = true});
  if (!cast) co_return;
  hold_camera(*cast.player, beside(*cast.player), -0.05, 4.0);
  co_await walk_series(s, *cast.player, "WALKSIDE", "walkside_", true);
  eng::log("WALKSIDE_DONE");
  s.end();
}

eng::Task<> run_playcam(Shots& s) {
  const Cast cast = co_await s.open("PLAYCAM", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  co_await stand_at_origin(s, p);
  // The camera a player starts with: behind the character at the default pitch and distance.
  p.cam_yaw = float(behind(p));
  p.cam_pitch = -0.22f;
  p.cam_dist = 5.6f;
  co_await s._w(0.5);
  eng::log("PLAYCAM stand ", camera_text(p));
  co_await s.shot("playcam_stand");
  p.set_run(true, false);
  co_await move_for(s, p, glm::normalize(glm::vec2(0.3f, -1.0f)), 2.0, false);
  eng::log("PLAYCAM run ", camera_text(p), " speed=", eng::fixed(flat_speed(p), 2));
  co_await s.shot("playcam_run");
  p.set_move(0.0f, 0.0f);
  p.set_run(false, false);
  p.look_in = {0.6f, 0.15f};  // a look drag: the camera turns and tips
  co_await s._w(0.4);
  eng::log("PLAYCAM look ", camera_text(p));
  co_await s.shot("playcam_look");
  eng::log("PLAYCAM_DONE");
  s.end();
}

eng::Task<> run_swimshot(Shots& s) {
  const Cast cast = co_await s.open("SWIMSHOT", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  World& w = *cast.world;
  auto [land, water] = s._find_coast();
  co_await s._teleport(land.x, land.y);
  glm::vec2 dir(0.0f, -1.0f);
  if (water && glm::length(*water - land) > 1e-6) dir = glm::vec2(glm::normalize(*water - land));
  p.set_run(true, false);
  double walked = 0.0;
  for (; walked < 40.0 && !p.swimming; walked += STEP_S) {
    move_toward(p, dir);
    co_await s._w(STEP_S);
  }
  const bool reached = p.swimming;
  // A little way out, then a look back at the swimmer from the side.
  for (double t = 0.0; t < 1.5; t += STEP_S) {
    move_toward(p, dir);
    co_await s._w(STEP_S);
  }
  p.set_move(0.0f, 0.0f);
  p.set_run(false, false);
  hold_camera(p, beside(p), -0.18, 5.0);
  // A floating body bobs across the swim line, so the state is sampled over half a second.
  int swim_samples = 0, samples = 0;
  for (; samples < 10; ++samples) {
    co_await s._w(STEP_S);
    swim_samples += p.swimming;
  }
  const glm::vec3 q = p.global_position();
  eng::log("SWIM_SHOT swimming=", eng::boolword(swim_samples > 0),
           " swim_frac=", eng::fixed(double(swim_samples) / samples, 2),
           " reached_water=", eng::boolword(reached), " after=", eng::fixed(walked, 1), " pos=", xz_text(q),
           " y=", eng::fixed(q.y, 2), " ground=", eng::fixed(w.height_at(q.x, q.z), 2));
  co_await s.shot("swim_side");
  hold_camera(p, behind(p), -0.3, 6.0);
  co_await s._w(0.4);
  co_await s.shot("swim_behind");
  s.lg("SWIMSHOT_DONE");
  s.end();
}

eng::Task<> run_armlight(Shots& s) {
  const Cast cast = co_await s.open("ARMLIGHT", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  World& w = *cast.world;
  HUD& h = *cast.hud;
  co_await stand_at_origin(s, p);
  h.set_wood(20);
  h.craft_weapon("sword");
  h.equip("sword");
  // The camera looking with the sunlight, against it, and across it.
  const double sun_yaw = std::atan2(double(w.sun_dir.x), double(w.sun_dir.z));
  const char* names[] = {"armlight_sunlit", "armlight_backlit", "armlight_side"};
  const double yaws[] = {sun_yaw, sun_yaw + PI, sun_yaw + PI / 2};
  for (int i = 0; i < 3; ++i) {
    p.facing_y = float(yaws[i] + PI);  // the character faces the camera
    hold_camera(p, yaws[i], -0.1, 3.4);
    co_await s._w(0.6);
    eng::log("ARMLIGHT view=", names[i], " cam_yaw=", eng::fixed(yaws[i], 2), " sun=(",
             eng::fixed(w.sun_dir.x, 2), ",", eng::fixed(w.sun_dir.y, 2), ",", eng::fixed(w.sun_dir.z, 2),
             ") weapon=", p.weapon);
    co_await s.shot(names[i]);
  }
  eng::log("ARMLIGHT_DONE");
  s.lg("ARMLIGHT_DONE");
  s.end();
}

eng::Task<> run_villageshots(Shots& s) {
  const Cast cast = co_await s.open("VILLAGESHOTS", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  World& w = *cast.world;
  int i = 0;
  for (const VillageSpot& spot : VILLAGE_SPOTS) {
    // Stand 13 m out from the house, on the side away from the island's centre where no other
    // house stands, and look back at it.
    const glm::dvec2 house(spot.x, spot.z), outward = glm::normalize(house);
    const glm::dvec2 at = house + outward * 13.0;
    co_await s._teleport(at.x, at.y);
    const double yaw = std::atan2(-(house.x - at.x), -(house.y - at.y));
    p.facing_y = float(yaw);
    hold_camera(p, yaw + 0.35, -0.14, 6.5);
    co_await s._w(0.8);
    eng::log("VILLAGESHOT i=", i, " house=(", spot.x, ",", spot.z, ") from=(", eng::fixed(at.x, 1), ",",
             eng::fixed(at.y, 1), ") lamps=", w.village.house_lamps.size(),
             " pad_h=", eng::fixed(w.height_at(spot.x, spot.z), 2));
    co_await s.shot("village_" + std::to_string(i++));
  }
  eng::log("VILLAGESHOTS_DONE");
  s.end();
}

eng::Task<> run_mapshots(Shots& s) {
  const Cast cast = co_await s.open("MAPSHOTS", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  World& w = *cast.world;
  for (const char* kind : {"forest", "plains", "desert", "snow"}) {
    const glm::dvec2 at = w.start_for(kind);
    co_await s._teleport(at.x, at.y);
    // Look away from the island's centre, over the map's own ground.
    const glm::dvec2 out = glm::length(at) > 1.0 ? glm::normalize(at) : glm::dvec2(0.0, -1.0);
    p.facing_y = float(std::atan2(-out.x, -out.y));
    hold_camera(p, behind(p), -0.12, 7.0);
    co_await s._w(0.8);
    eng::log("MAPSHOT kind=", kind, " at=(", eng::fixed(at.x, 1), ",", eng::fixed(at.y, 1),
             ") biome=", biome_name(w.biome_at(at.x, at.y)), " h=", eng::fixed(w.height_at(at.x, at.y), 1));
    co_await s.shot(std::string("map_") + kind);
  }
  eng::log("MAPSHOTS_DONE");
  s.end();
}

eng::Task<> run_cine(Shots& s) {
  const double duration = s._arg_num("--duration", 60.0);
  const Cast cast = co_await s.open("CINE", {.world = true, .player = true}, 2.0);
  if (!cast) co_return;
  Player& p = *cast.player;
  const double t0 = s.tree()->game_time();
  co_await s._teleport(-257.0, -450.0);
  co_await s._w(1.0);
  p.cam_dist = 6.4f;
  p.cam_pitch = -0.12f;
  p.set_move(0.0f, 1.0f);
  co_await s._w(1.5);
  co_await s.shot("cine_a");
  double turn = 0.0;
  const double start = s.tree()->game_time();
  while (s.tree()->game_time() - start < duration) {
    turn += 0.12;
    p.facing_y += float(0.012 * std::sin(0.35 * turn));
    p.cam_yaw = p.facing_y + 0.35f;
    p.set_move(0.0f, 1.0f);
    co_await s._w(0.25);
  }
  co_await s.shot("cine_b");
  p.set_move(0.0f, 0.0f);
  const glm::vec3 q = p.global_position();
  const glm::vec3 proxy = p.shadow_proxy ? p.shadow_proxy->global_position() : glm::vec3(0.0f);
  eng::log("PROXY world_h=", p.shadow_proxy ? eng::fixed(proxy.y, 2) : std::string("none"),
           " player_y=", eng::fixed(q.y, 2), " ground=", eng::fixed(cast.world->height_at(q.x, q.z), 2),
           " visible=", eng::boolword(p.shadow_proxy && p.shadow_proxy->is_visible_in_tree()));
  eng::log("CINE_DONE seconds=", eng::fixed(s.tree()->game_time() - t0, 1));
  s.end();
}

eng::Task<> run_verify(Shots& s) {
  // Once per process: a harness attached again by a later game scene stays idle.
  static bool ran = false;
  if (ran) co_return;
  ran = true;
  const Cast cast = co_await s.open("VERIFY", {.world = true, .player = true});
  if (!cast) co_return;
  Player& p = *cast.player;
  log_surfaces(p);
  eng::log("VERIFY frame=spawn ", camera_text(p), " pos=", xz_text(p.global_position()));
  co_await s.shot("v1_spawn");
  p.cam_pitch = -0.95f;
  p.cam_dist = 1.6f;
  co_await s._w(1.5);
  eng::log("VERIFY frame=ground ", camera_text(p), " y=", eng::fixed(p.global_position().y, 2));
  eng::log("VERIFY player_path=", node_path(&p), " players=", player_count(*s.tree()),
           " model_children=", p.model ? p.model->child_count() : 0,
           " skeleton=", p.avatar_body ? "avatar" : "none",
           " avatar=", eng::boolword(p.avatar_body != nullptr));
  co_await s.shot("v2_ground");
  co_await s._teleport(10.0, -14.0);
  hold_camera(p, 0.0, -0.06, 7.5);
  co_await s._w(1.8);
  eng::log("VERIFY frame=structure ", camera_text(p));
  co_await s.shot("v3_structure");
  hold_camera(p, PI, -0.05, 3.0);
  co_await s._w(1.5);
  eng::log("VERIFY frame=close ", camera_text(p));
  co_await s.shot("v5_close");
  // Back to the lobby, which passes straight on to a new game scene (the flag is present); its
  // harness finds the mark and stays idle. From here on the old scene and this harness are gone,
  // so the rest touches only the tree.
  std::unique_ptr<eng::Node> lobby = make_lobby();
  if (!lobby) {
    s.end_missing("VERIFY no lobby scene to change to");
    co_return;
  }
  eng::SceneTree* tree = s.tree();
  const std::string dir = s.shot_dir;
  tree->change_scene(std::move(lobby));
  co_await eng::wait(3.0);
  const eng::Image lobby_frame = co_await capture_frame(dir, "v4_lobby");
  eng::log("VERIFY scene_after=", tree->current_scene() ? tree->current_scene()->name() : std::string("none"),
           " captured=", eng::boolword(!lobby_frame.empty()));
  eng::log("VERIFY_DONE");
  tree->quit(0);
}

}  // namespace jz
