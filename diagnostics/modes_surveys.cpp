// World surveys: the island's land, coast and biome shares (--island), biomes at known points
// and rings with the best map-tile spots (--biomecheck), broken heights and mesh normals in the
// running game (--normals), and the HUD's distance readout at known distances (--disttest).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/image_rect.h"
#include "engine/ui/label.h"
#include "hud/hud.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "terrain/mesh_audit.h"
#include "world/world.h"

namespace jz {

namespace {

using Counts = std::array<int, BIOME_COUNT>;

// Position in the text is the biome code, so a zero count is still printed and later numbers keep
// their place.
std::string counts_text(const Counts& c) {
  std::string out;
  for (int i = 0; i < BIOME_COUNT; ++i) out += (i ? "," : "") + std::to_string(c[i]);
  return out;
}

// The y of a dvec2 holds world z throughout these surveys; height is logged separately.
std::string point_text(glm::dvec2 p, int digits = 0) {
  return "(" + eng::fixed(p.x, digits) + "," + eng::fixed(p.y, digits) + ")";
}

// ---- island survey ----

void island_grid(const World& w) {
  // Samples 41 x 41 = 1681 points, 47.5 m apart, reaching 950 m from the origin on both axes.
  int land = 0, ocean = 0;
  // The infinities let the first land height replace both limits. h_min has to be declared first,
  // as h_max is made from it.
  double h_min = std::numeric_limits<double>::infinity(), h_max = -h_min;
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j) {
      const double x = i * 47.5, z = j * 47.5;
      if (w.biome_at(x, z) == B_OCEAN) {
        ++ocean;
        continue;
      }
      ++land;
      const double h = w.height_at(x, z);
      h_min = std::min(h_min, h);
      h_max = std::max(h_max, h);
    }
  const int total = land + ocean;
  eng::log("ISLAND grid_pts=", total, " land=", land, " ocean=", ocean,
           " land_frac=", eng::fixed(double(land) / total, 3), " h_min=", eng::fixed(land ? h_min : 0.0, 1),
           " h_max=", eng::fixed(land ? h_max : 0.0, 1));
}

// Walks outward along 180 rays, 2 degrees apart, and takes the first ocean sample as the coast.
// The radius is therefore good to one 5 m step, and land beyond that first water is not seen.
void island_coast(const World& w) {
  constexpr int RAYS = 180;
  int unclosed = 0;
  double r_min = std::numeric_limits<double>::infinity(), r_max = 0.0;
  for (int k = 0; k < RAYS; ++k) {
    const double a = k * 2.0 * M_PI / RAYS;
    bool closed = false;
    for (double r = 60.0; r < 1500.0; r += 5.0) {
      if (w.biome_at(r * std::cos(a), r * std::sin(a)) != B_OCEAN) continue;
      closed = true;
      r_min = std::min(r_min, r);
      r_max = std::max(r_max, r);
      break;
    }
    // A ray that meets no ocean up to 1495 m counts as unclosed and leaves both radii as they
    // were.
    unclosed += !closed;
  }
  // With no coast found r_min is still infinite, which std::lround cannot turn into an integer.
  if (unclosed == RAYS) r_min = r_max = 0.0;
  // mean_r is the midpoint of the two extremes: radii of 700 and 900 give 800, however the other
  // rays fall.
  eng::log("ISLAND coast rays=", RAYS, " unclosed=", unclosed, " r_min=", std::lround(r_min),
           " r_max=", std::lround(r_max), " mean_r=", std::lround((r_min + r_max) / 2.0));
}

// Counts 81 x 81 = 6561 points, 22 m apart. The clamp keeps an unexpected biome code inside the
// array by adding it to the nearest end.
void island_census(const World& w) {
  Counts c{};
  for (int i = -40; i <= 40; ++i)
    for (int j = -40; j <= 40; ++j) ++c[std::clamp(w.biome_at(i * 22.0, j * 22.0), 0, BIOME_COUNT - 1)];
  eng::log("ISLAND biomes(ocean,forest,plains,desert,snow)=", counts_text(c));
}

// ---- biome check ----

struct SurveyPoint {
  const char* name;
  glm::dvec2 at;
};
constexpr SurveyPoint SURVEY_POINTS[] = {{"forest", {-257, -450}},
                                         {"desert", {-130, 30}},
                                         {"plains", {-418, 321}},
                                         {"snow", {562, -321}},
                                         {"spawn", {0, 0}}};

constexpr int HEADINGS = 16;
// About a sixteenth of a turn in radians: the last heading is 15 * 0.393 = 5.895, one step short
// of the full circle.
constexpr double HEADING_STEP = 0.393;
// Metres ahead of the candidate point. Five distances make 5 the best possible score.
constexpr double TILE_REACH[] = {12, 24, 40, 60, 85};

struct TileSpot {
  int score;
  glm::dvec2 at;
  double heading;
};

// How many of the points along the heading share the code.
int heading_score(const World& w, glm::dvec2 p, double heading, int code) {
  // Heading 0 looks along -z and a quarter turn looks along -x, the way the orbit camera looks at
  // an equal yaw.
  int score = 0;
  for (double d : TILE_REACH)
    score += w.biome_at(p.x - d * std::sin(heading), p.y - d * std::cos(heading)) == code;
  return score;
}

// Every ring candidate of the code with its best heading, best first.
std::vector<TileSpot> tile_spots(const World& w, int code) {
  // Tries 19 rings, from 70 m to 880 m, with 16 points on each, and keeps those that stand on the
  // wanted biome themselves.
  std::vector<TileSpot> spots;
  for (double r = 70.0; r <= 880.0; r += 45.0)
    for (int k = 0; k < HEADINGS; ++k) {
      const glm::dvec2 p(r * std::cos(k * HEADING_STEP), r * std::sin(k * HEADING_STEP));
      if (w.biome_at(p.x, p.y) != code) continue;
      // The score of -1 is below any real one, so heading 0 always replaces it. Later headings
      // must beat the best, so a tie keeps the smallest heading.
      TileSpot best{-1, p, 0.0};
      for (int h = 0; h < HEADINGS; ++h) {
        const int s = heading_score(w, p, h * HEADING_STEP, code);
        if (s > best.score) best = {s, p, h * HEADING_STEP};
      }
      spots.push_back(best);
    }
  // The stable sort leaves equal scores in the order they were found, inner rings first, so the
  // log repeats from run to run on the same world.
  std::stable_sort(spots.begin(), spots.end(),
                   [](const TileSpot& a, const TileSpot& b) { return a.score > b.score; });
  return spots;
}

// ---- in-game normals ----

constexpr size_t MIN_NORMALS = 400;
// Limits the detail lines only; the totals still take in every flagged mesh.
constexpr int NORM_LINES = 12;

// Returns a borrowed pointer that the node's instance keeps alive, or null for a node that draws
// no mesh.
const eng::Mesh* mesh_of(eng::Node* n) {
  if (auto* mi = dynamic_cast<eng::MeshInstance*>(n); mi && mi->mesh) return mi->mesh.get();
  if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n); mm && mm->multimesh && mm->multimesh->mesh)
    return mm->multimesh->mesh.get();
  return nullptr;
}

// Tests 451 x 451 = 203401 heights, 4 m apart, from -900 to 900 on both axes.
void height_field_check(const World& w) {
  int tested = 0, nonfinite = 0;
  glm::dvec2 first(0.0);
  double h_min = std::numeric_limits<double>::infinity(), h_max = -h_min;
  for (int i = 0; i <= 450; ++i)
    for (int j = 0; j <= 450; ++j) {
      const double x = -900.0 + 4.0 * i, z = -900.0 + 4.0 * j;
      const double h = w.height_at(x, z);
      ++tested;
      if (!std::isfinite(h)) {
        // The old count is compared, so only the first bad point is stored. Skipping the rest of
        // the loop keeps NaN and infinity out of the limits.
        if (nonfinite++ == 0) first = {x, z};
        continue;
      }
      h_min = std::min(h_min, h);
      h_max = std::max(h_max, h);
    }
  eng::log("HFIELD tested=", tested, " nonfinite=", nonfinite,
           " first=", nonfinite ? point_text(first) : std::string("none"), " min=", eng::fixed(h_min, 2),
           " max=", eng::fixed(h_max, 2));
}

void mesh_normals_check(eng::SceneTree& tree) {
  MeshAudit sum;
  int flagged = 0;
  tree.root()->walk([&](eng::Node* n) {
    const eng::Mesh* mesh = mesh_of(n);
    // The surface count is tested before surface 0 is read. Meshes whose first surface has fewer
    // than 400 normals are passed over, whatever their other surfaces hold.
    if (!mesh || mesh->surface_count() == 0 || mesh->surface_arrays(0).normals.size() < MIN_NORMALS) return;
    MeshAudit a;
    audit_mesh(*mesh, a);
    if (!a.broken()) return;
    // The counter rises for each broken mesh, printed or not: 20 broken meshes give 12 lines and
    // flagged=20.
    if (flagged++ < NORM_LINES)
      eng::log("NORM mesh=", n->name(), " verts=", a.total, " zero_n=", a.zero_n, " nan_n=", a.nan_n,
               " zero_t=", a.zero_t);
    sum.zero_n += a.zero_n;
    sum.nan_n += a.nan_n;
    sum.zero_t += a.zero_t;
  });
  eng::log("NORM_TOTALS zero_normals=", sum.zero_n, " nan_normals=", sum.nan_n, " zero_tangents=", sum.zero_t,
           " flagged=", flagged);
}

// ---- distance readout ----

struct DistCase {
  double d;
  // Expected digits are cut off, not rounded: 999.6 reads 999 and 1950.0 reads 1.9.
  const char* text;
  bool km;
};
// The readout's rule: the whole metres below 1000 m, kilometres to one decimal from there.
constexpr DistCase DIST_CASES[] = {{0.0, "0", false},      {12.5, "12", false},   {999.6, "999", false},
                                   {1000.0, "1.0", true},  {1234.0, "1.2", true}, {1950.0, "1.9", true},
                                   {25000.0, "25.0", true}};

struct DistRead {
  std::string text;
  bool km = false;
};

// The unit pictures the readout shows for metres and for kilometres, learnt from its first
// and last override cases (which must differ).
struct UnitPictures {
  // Borrowed textures, compared by address only.
  const eng::Texture* m = nullptr;
  const eng::Texture* km = nullptr;
};

const eng::Texture* unit_shown(const HUD& h) { return h.dist_unit ? h.dist_unit->texture.get() : nullptr; }

DistRead read_distance(const HUD& h, const UnitPictures& units) {
  // Without the test of units.km, a missing kilometre picture and a readout with no picture would
  // be two nulls, and would match as kilometres.
  return {h.lbl_dist ? h.lbl_dist->text : std::string(), units.km && unit_shown(h) == units.km};
}

// Logs passes as well as failures, and returns the result for the caller to add to its tally.
bool check_distance(const DistRead& got, const std::string& text, bool km, double d, const char* source) {
  const bool ok = got.text == text && got.km == km;
  eng::log("DIST ", source, " d=", eng::fixed(d, 2), " text=", got.text, " unit=", got.km ? "km" : "m",
           " expect=", text, km ? " km" : " m", " ok=", eng::boolword(ok));
  return ok;
}

}  // namespace

eng::Task<> run_island(Shots& s) {
  const Cast cast = co_await s.open("ISLAND", {.world = true}, 1.5);
  if (!cast) co_return;
  const World& w = *cast.world;
  island_grid(w);
  island_coast(w);
  island_census(w);
  eng::log("ISLAND origin biome=", w.biome_at(0, 0), " h=", eng::fixed(w.height_at(0, 0), 2), " (sea=0)");
  s.end();
}

eng::Task<> run_biomecheck(Shots& s) {
  const Cast cast = co_await s.open("BIOMECHECK", {.world = true}, 2.0);
  if (!cast) co_return;
  const World& w = *cast.world;
  for (const SurveyPoint& p : SURVEY_POINTS)
    eng::log("BIOME ", p.name, " at ", point_text(p.at), " -> ", w.biome_key_ar(p.at.x, p.at.y),
             " code=", w.biome_at(p.at.x, p.at.y), " h=", eng::fixed(w.height_at(p.at.x, p.at.y), 1));
  // Each of the 16 rings gets 33 samples, the last at 32 * 0.196 = 6.272 radians, almost back at
  // the first.
  for (double r = 40.0; r <= 940.0; r += 60.0) {
    Counts c{};
    for (int k = 0; k * 0.196 < 6.28; ++k)
      ++c[std::clamp(w.biome_at(r * std::cos(k * 0.196), r * std::sin(k * 0.196)), 0, BIOME_COUNT - 1)];
    eng::log("RING ", std::lround(r), " counts=", counts_text(c));
  }
  // Relies on the land biome codes running without a gap from B_FOREST to B_SNOW.
  for (int code = B_FOREST; code <= B_SNOW; ++code) {
    const std::vector<TileSpot> spots = tile_spots(w, code);
    std::string line = "TILEBEST code=" + std::to_string(code);
    // Up to three spots are written as score@(x,z)/heading.
    for (size_t i = 0; i < spots.size() && i < 3; ++i)
      line += " " + std::to_string(spots[i].score) + "@" + point_text(spots[i].at) + "/" +
              eng::fixed(spots[i].heading, 2);
    if (spots.empty()) line += " none";
    eng::log(line);
  }
  s.end();
}

eng::Task<> run_normals(Shots& s) {
  const Cast cast = co_await s.open("NORMALS", {.world = true});
  if (!cast) co_return;
  height_field_check(*cast.world);
  mesh_normals_check(*s.tree());
  eng::log("NORMALS_DONE");
  s.end();
}

eng::Task<> run_disttest(Shots& s) {
  const Cast cast = co_await s.open("DISTTEST", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  HUD& h = *cast.hud;
  Player& p = *cast.player;
  UnitPictures units;
  h.dist_override = DIST_CASES[0].d;
  // The HUD needs time to take up the new override before its picture is read; the same wait
  // follows each later change.
  co_await s._w(0.1);
  units.m = unit_shown(h);
  h.dist_override = std::end(DIST_CASES)[-1].d;
  co_await s._w(0.1);
  units.km = unit_shown(h);
  eng::log("DIST units m=", eng::boolword(units.m), " km=", eng::boolword(units.km),
           " differ=", eng::boolword(units.m != units.km));
  // The unit pictures count as the first case. With seven overrides and three player positions the
  // total is 11.
  int ok = units.m && units.km && units.m != units.km, cases = 1;
  for (const DistCase& c : DIST_CASES) {
    h.dist_override = c.d;
    co_await s._w(0.1);
    ok += check_distance(read_distance(h, units), c.text, c.km, c.d, "override");
    ++cases;
  }
  // Without the override the readout follows the player's distance from the origin.
  h.dist_override = -1.0;
  // The distances are 0, 500 and about 644 m, all below 1000, so metres are expected each time.
  for (glm::dvec2 at : {glm::dvec2(0.0, 0.0), glm::dvec2(300.0, 400.0), glm::dvec2(-520.0, 380.0)}) {
    co_await s._teleport(at.x, at.y);
    co_await s._w(0.1);
    const DistRead got = read_distance(h, units);  // read before the frame moves the player on
    const glm::vec3 q = p.global_position();
    // Worked out from where the player really stands, which may differ from the teleport target.
    // Flooring gives the whole metres shown: 644.05 becomes 644.
    const double d = std::sqrt(double(q.x) * q.x + double(q.z) * q.z);
    ok += check_distance(got, std::to_string(std::lround(std::floor(d))), false, d, "player");
    ++cases;
  }
  co_await s.shot("disttest_player");
  eng::log("DISTTEST ok=", ok, "/", cases);
  eng::log("DISTTEST_DONE");
  // A single failed case turns the result passed to end from 0 into 1.
  s.end(ok == cases ? 0 : 1);
}

}  // namespace jz
