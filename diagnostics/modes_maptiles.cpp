// Map tile views (--maptiles): for each land biome the most open spot of the island, the
// heading with the most of that biome ahead and the fewest props in the way, three captures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/maptiles.h"
#include "diagnostics/modes_lobby.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "hud/hud.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "world/world.h"

namespace jz {

namespace {

// Sample distances in metres. For openness, only 10 and 25 can count as walls, as _open_score
// ignores rises farther than 30.
constexpr double OPEN_DIST[4] = {10, 25, 50, 90};
constexpr double AHEAD_CODE[5] = {12, 24, 40, 60, 85};
constexpr double AHEAD_DROP[4] = {15, 30, 60, 100};
constexpr double NEAR_CODE[3] = {6, 10, 14};
constexpr double RAY_DIST[3] = {9, 16, 26};
constexpr double RAY_SPREAD[5] = {-0.3, -0.15, 0.0, 0.15, 0.3};
constexpr int BEST_HEADINGS = 8;
constexpr double EYE_UP = 1.7;
constexpr double PROP_ABOVE = 0.7;

// Heading 0 points along +z and a quarter turn along +x; the vector's y holds the world's z.
glm::dvec2 along(glm::dvec2 p, double heading, double d) {
  return p + d * glm::dvec2(std::sin(heading), std::cos(heading));
}

struct MapTileKey {
  const char* key;
  int code;
};
constexpr MapTileKey MAP_TILE_KEYS[4] = {
    {"forest", B_FOREST}, {"plains", B_PLAINS}, {"desert", B_DESERT}, {"snow", B_SNOW}};

std::string point_text(glm::dvec2 p) { return "(" + eng::fixed(p.x, 1) + ", " + eng::fixed(p.y, 1) + ")"; }

}  // namespace

// Rates a spot from 64 samples, 16 directions by 4 distances, with 10 as the best possible score.
// With 56 flat, 48 of the same biome and 4 walls it is 5.25 + 3 - 0.5 = 7.75. Ground below 6 gets
// -999, which still beats the -1e9 that _find_point starts from, so a biome with only low ground
// yields a spot.
double _open_score(const World& w, glm::dvec2 p) {
  const double h0 = w.height_at(p.x, p.y);
  if (h0 < 6.0) return -999.0;
  const int code = w.biome_at(p.x, p.y);
  int flat = 0, same = 0, wall = 0, n = 0;
  for (int k = 0; k < 16; ++k) {
    const double a = k * 0.3927;
    for (double d : OPEN_DIST) {
      const glm::dvec2 q = p + d * glm::dvec2(std::cos(a), std::sin(a));
      const double h = w.height_at(q.x, q.y);
      flat += std::fabs(h - h0) < 4.0;
      same += w.biome_at(q.x, q.y) == code;
      wall += d <= 30.0 && h > h0 + 3.0;
      ++n;
    }
  }
  return 6.0 * flat / n + 4.0 * same / n - 8.0 * wall / n;
}

// Searches a 30 m grid, then 25 points at 10 m spacing around the winner. Ties keep the earlier
// point. If the grid has no match, the second pass runs around the origin, and a score of -1e9
// means that neither found the biome.
OpenSpot _find_point(const World& w, int code) {
  OpenSpot best{{0.0, 0.0}, -1e9};
  for (int x = -940; x <= 940; x += 30)
    for (int z = -940; z <= 940; z += 30) {
      if (w.biome_at(x, z) != code) continue;
      const double s = _open_score(w, {x, z});
      if (s > best.score) best = {{x, z}, s};
    }
  // Copied because best can move during the second pass, while the grid has to stay around the
  // first winner.
  const glm::dvec2 centre = best.at;
  for (int dx = -20; dx <= 20; dx += 10)
    for (int dz = -20; dz <= 20; dz += 10) {
      const glm::dvec2 q = centre + glm::dvec2(dx, dz);
      if (w.biome_at(q.x, q.y) != code) continue;
      const double s = _open_score(w, q);
      if (s > best.score) best = {q, s};
    }
  return best;
}

// Scores 33 headings, 0.196 rad apart, from -8 to 12.6: up to 5 for the biome ahead, up to 4 for
// falling ground and up to 3.6 for the biome close by.
std::vector<Heading> score_headings(const World& w, glm::dvec2 p, double player_y, int code) {
  std::vector<Heading> out;
  for (int k = 0;; ++k) {
    const double a = k * 0.196;
    if (!(a < 6.283)) break;
    double s = 0.0;
    for (double d : AHEAD_CODE) {
      const glm::dvec2 q = along(p, a, d);
      s += w.biome_at(q.x, q.y) == code;
    }
    for (double d : AHEAD_DROP) {
      const glm::dvec2 q = along(p, a, d);
      const double g = w.ground_at(q.x, q.y);
      // With the player at height 10, ground at 7 adds 1, ground at 9 changes nothing and ground
      // at 14 takes 2 away, so rising ground costs more than a drop gains.
      if (g < player_y - 2.0) s += 1.0;
      if (g > player_y + 3.0) s -= 2.0;
    }
    for (double turn : {0.0, -0.35, 0.35})
      for (double d : NEAR_CODE) {
        const glm::dvec2 q = along(p, a + turn, d);
        if (w.biome_at(q.x, q.y) == code) s += 0.4;
      }
    out.push_back({a, s});
  }
  // Best first, as run_maptiles tries only the front of the list; the stable sort keeps equal
  // scores in order of angle, so the result is repeatable.
  std::stable_sort(out.begin(), out.end(),
                   [](const Heading& l, const Heading& r) { return l.score > r.score; });
  return out;
}

namespace {

// Casts 15 rays from eye height to points on the terrain and returns how many are blocked, not how
// many props there are: one wide prop can stop several.
int count_obstacles(eng::PhysicsWorld& physics, const World& w, const Player& p, double heading) {
  const glm::vec3 pos = p.global_position();
  const glm::vec3 eye = pos + glm::vec3(0.0f, float(EYE_UP), 0.0f);
  int n = 0;
  for (double spread : RAY_SPREAD)
    for (double d : RAY_DIST) {
      const glm::dvec2 q = along({pos.x, pos.z}, heading + spread, d);
      const glm::vec3 to(float(q.x), float(w.height_at(q.x, q.y)), float(q.y));
      const eng::RayHit hit = physics.intersect_ray(eye, to, {.exclude = {&p}, .mask = RAY_ALL_LAYERS});
      // Rays end at ground level, so hits on the terrain are expected. Only a hit more than 0.7
      // above the ground below it counts as a prop.
      if (hit.hit && hit.position.y > w.height_at(hit.position.x, hit.position.z) + PROP_ABOVE) ++n;
    }
  return n;
}

void hide_actor(Shots& s) {
  if (HUD* h = s.hud()) h->visible = false;
  if (Player* p = s.player()) {
    // The casts give the pointers one common type for the list; null ones are skipped.
    for (eng::Node* n : {static_cast<eng::Node*>(p->model), static_cast<eng::Node*>(p->shadow_blob),
                         static_cast<eng::Node*>(p->contact), static_cast<eng::Node*>(p->shadow_proxy)})
      if (n) n->visible = false;
  }
}

}  // namespace

eng::Task<> run_maptiles(Shots& s) {
  const Cast cast = co_await s.open("MAPTILES", {.world = true, .player = true});
  if (!cast) co_return;
  hide_actor(s);
  for (const MapTileKey& k : MAP_TILE_KEYS) {
    const OpenSpot spot = _find_point(*cast.world, k.code);
    eng::log("MAPTILE_POINT ", k.key, " score=", eng::fixed(spot.score, 2), " at=", point_text(spot.at));
    co_await s._teleport(spot.at.x, spot.at.y);

    // Read back after the teleport, because the drops and rays must start from where the player
    // really stands, not from the spot asked for.
    const glm::vec3 pos = cast.player->global_position();
    const glm::dvec2 here(pos.x, pos.z);
    const std::vector<Heading> headings = score_headings(*cast.world, here, pos.y, k.code);
    eng::PhysicsWorld& physics = eng::physics_world(*s.tree());
    Heading won{0.0, 0.0};
    int won_props = 999;
    // A heading has to beat -1 after the deduction. If none does, heading 0 stays and the log
    // shows 999 props.
    double best = -1.0;
    for (size_t i = 0; i < headings.size() && i < BEST_HEADINGS; ++i) {
      const int props = count_obstacles(physics, *cast.world, *cast.player, headings[i].heading);
      // Each blocked ray costs 1.5: a score of 9 with 3 blocked gives 4.5 and loses to 7 with 1
      // blocked, which gives 5.5.
      const double adjusted = headings[i].score - 1.5 * props;
      if (adjusted > best) {
        best = adjusted;
        won = headings[i];
        won_props = props;
      }
    }
    eng::log("MAPTILE_PROPS ", k.key, " remaining_props=", won_props);

    hide_actor(s);
    // A yaw of 0 looks along -z but heading 0 is +z, so half a turn is added to face the chosen
    // way.
    const float base = float(won.heading + M_PI);
    cast.player->cam_yaw = base;
    cast.player->cam_pitch = -0.16f;
    cast.player->cam_dist = 9.0f;
    co_await s._w(0.9);
    const glm::vec3 at = cast.player->global_position();
    eng::log("MAPTILE ", k.key, " at=", point_text({at.x, at.z}), " heading=", eng::fixed(won.heading, 2),
             " score=", eng::fixed(won.score, 2), " biome=", cast.world->biome_at(at.x, at.z));
    const std::string name = std::string("tile_") + k.key;
    co_await s.shot(name + "_a");
    // Both side views turn from base, not from the previous yaw, so _b and _c lie about 31.5
    // degrees to either side of _a.
    cast.player->cam_yaw = base + 0.55f;
    co_await s._w(0.4);
    co_await s.shot(name + "_b");
    cast.player->cam_yaw = base - 0.55f;
    co_await s._w(0.4);
    co_await s.shot(name + "_c");
  }
  eng::log("MAPTILES_DONE");
  s.end();
}

}  // namespace jz
