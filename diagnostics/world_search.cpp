/*
 * Probes the world's height and biome at fixed patterns of points and picks the spot that best
 * fits each search. The functions read the world through a const reference and keep nothing
 * between calls. Ground positions are dvec2 values whose y holds the world z. find_snow_view
 * relies on los_clear to tell open sight lines from blocked ones.
 */
#include "diagnostics/world_search.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr double GRID_HALF = 900.0;  // inside the map square, where land can lie
constexpr double GRID_STEP = 30.0;
constexpr double RING_STEP = 15.0;  // rings r = 1..59 at this spacing reach 885 m
constexpr int RING_COUNT = 59;
constexpr glm::dvec2 BIOME_FALLBACK{120.0, 60.0};
constexpr glm::dvec2 COAST_FALLBACK{120.0, 60.0};

template <class F>
void each_grid_point(F&& f) {
  for (double z = -GRID_HALF; z <= GRID_HALF; z += GRID_STEP)
    for (double x = -GRID_HALF; x <= GRID_HALF; x += GRID_STEP) f(x, z);
}

bool ring_match(int biome, double h) { return biome == B_SNOW ? h > 120.0 : (h > 6.0 && h < 160.0); }

}  // namespace

glm::dvec2 find_biome(const World& w, int biome) {
  if (biome == B_SNOW) {
    int counts[BIOME_COUNT] = {};
    std::optional<glm::dvec2> best;
    double best_h = 0.0;
    each_grid_point([&](double x, double z) {
      int b = w.biome_at(x, z);
      ++counts[b];
      if (b != B_SNOW) return;
      double h = w.height_at(x, z);
      if (h > 20.0 && h < 600.0 && (!best || h > best_h)) {
        best = glm::dvec2(x, z);
        best_h = h;
      }
    });
    glm::dvec2 shown = best.value_or(glm::dvec2(0.0));
    eng::log("SNOW_FOUND ", shown, " h=", eng::fixed(best_h, 1), " counts=", counts[0], ",", counts[1], ",",
             counts[2], ",", counts[3], ",", counts[4]);
    // When no snow sample on the grid lies between 20 and 600 high, the ring search still runs; it
    // takes snow at any height above 120, even 650.
    if (best) return *best;
  }
  for (int r = 1; r <= RING_COUNT; ++r) {
    double d = r * RING_STEP;
    for (int k = 0; k < 12; ++k) {
      double a = k * std::numbers::pi / 6.0;
      double x = d * std::cos(a), z = d * std::sin(a);
      if (w.biome_at(x, z) == biome && ring_match(biome, w.height_at(x, z))) return {x, z};
    }
  }
  return BIOME_FALLBACK;
}

CoastPoints find_coast(const World& w) {
  std::optional<glm::dvec2> water;
  double best_d = 0.0;
  each_grid_point([&](double x, double z) {
    double d = std::hypot(x, z);
    // Without the !water test no sample could beat the starting best_d of 0. Distance goes before
    // height to save lookups.
    if ((!water || d < best_d) && w.height_at(x, z) < -8.0) {
      water = glm::dvec2(x, z);
      best_d = d;
    }
  });
  if (!water) return {COAST_FALLBACK, std::nullopt};
  // Water at (300, -400) is 500 out, so the step is (-7.2, 9.6), 12 long toward the centre. Water
  // at the centre itself would divide by zero.
  glm::dvec2 step = best_d > 0 ? -*water / best_d * 12.0 : glm::dvec2(0.0);
  glm::dvec2 p = *water;
  // 199 steps cover 2388 m and the farthest grid corner is 1273 m out, so the walk can pass the
  // centre and go on to the far side.
  for (int i = 0; i < 199; ++i) {
    p += step;
    if (w.height_at(p.x, p.y) > 3.0) return {p, water};
  }
  return {COAST_FALLBACK, water};
}

bool los_clear(const World& w, glm::dvec2 v, glm::dvec2 t) {
  double hv = w.height_at(v.x, v.y), ht = w.height_at(t.x, t.y);
  double dist = glm::length(t - v);
  double margin = 0.8 + 0.008 * dist;
  // Both ends are left out because the line starts and stops on the ground, where no margin can
  // exist. Level ground counts as blocked: at 100 m the margin is 1.6, and the terrain is not 1.6
  // below the line.
  for (int k = 1; k <= 15; ++k) {
    double f = k / 16.0;
    glm::dvec2 p = glm::mix(v, t, f);
    double line = hv + (ht - hv) * f;
    if (w.height_at(p.x, p.y) > line - margin) return false;
  }
  return true;
}

SnowView find_snow_view(const World& w, glm::dvec2 p) {
  SnowView out{p, p};
  bool have_any = false, have_clear = false;
  SnowView best_any{p, p}, best_clear{p, p};
  for (int i = -9; i <= 9; ++i)
    for (int j = -9; j <= 9; ++j) {
      glm::dvec2 v = p + glm::dvec2(90.0 * i, 90.0 * j);
      if (w.biome_at(v.x, v.y) != B_SNOW) continue;
      double hv = w.height_at(v.x, v.y);
      if (hv < 20.0) continue;
      bool flat = true;
      for (glm::dvec2 o : {glm::dvec2(9, 0), glm::dvec2(-9, 0), glm::dvec2(0, 9), glm::dvec2(0, -9)})
        if (std::fabs(w.height_at(v.x + o.x, v.y + o.y) - hv) > 2.5) flat = false;
      if (!flat) continue;
      ++out.kept;
      for (int a = 0; a < 24; ++a) {
        double ang = a * std::numbers::pi / 12.0;
        glm::dvec2 dir(std::cos(ang), std::sin(ang));
        for (double d = 90.0; d <= 640.0; d += 25.0) {
          glm::dvec2 t = v + dir * d;
          if (w.biome_at(t.x, t.y) != B_SNOW) continue;
          double rise = (w.height_at(t.x, t.y) - hv) / d;
          if (!have_any || rise > best_any.rise) {
            best_any = {v, t, rise, false, 0};
            have_any = true;
          }
          // The sight test costs up to 17 height lookups, so it runs only for a rise that would
          // win.
          if ((!have_clear || rise > best_clear.rise) && los_clear(w, v, t)) {
            best_clear = {v, t, rise, true, 0};
            have_clear = true;
          }
        }
      }
    }
  // A clear view wins over a steeper blocked one. The candidates carry kept = 0, so the real count
  // is copied in afterwards.
  SnowView chosen = have_clear ? best_clear : have_any ? best_any : out;
  chosen.kept = out.kept;
  return chosen;
}

std::shared_ptr<TreeRecord> nearest_tree(const World& w, glm::dvec2 p) {
  std::shared_ptr<TreeRecord> best;
  double best_d = 0.0;
  for (const auto& t : w.forest.trees) {
    if (!t || !t->alive) continue;
    // Distance on the map plane; the tree's height plays no part.
    double d = glm::length(glm::dvec2(t->pos.x, t->pos.z) - p);
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

}  // namespace jz
