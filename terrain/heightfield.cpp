// The island as a pure function of position: biome, height with pads, ground tint, start point.
#include "terrain/heightfield.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/settings.h"

namespace jz {

namespace {

// The seed offsets keep the three noises different, although they share one map seed and one
// lattice stream.
struct NoiseSpec {
  int seed_offset;
  int octaves;
  double period;
};
constexpr NoiseSpec HEIGHT_NOISE{0, 4, 220.0};
constexpr NoiseSpec BIOME_NOISE{77, 2, 512.0};
constexpr NoiseSpec TINT_NOISE{991, 2, 64.0};

// Biome region thresholds on f, all strict.
constexpr double F_FOREST = 0.17;
// An f of 0.10 is plains, while exactly -0.03 already falls to desert because the comparisons are
// strict.
constexpr double F_PLAINS = -0.03;
constexpr double F_DESERT = -0.11;

// Height recipe per biome: constant + hills + mid + fine + continent terms.
struct Relief {
  double base, hills, mid, fine, continent;
};
// Rows are indexed by the Biome code, so their order must follow the enum.
constexpr Relief RELIEF[BIOME_COUNT] = {
    {0, 0, 0, 0, 0},                // ocean: never sampled
    {14.0, 9.0, 13.0, 3.0, 34.0},   // forest
    {12.0, 7.0, 15.0, 3.5, 30.0},   // plains
    {16.0, 6.0, 46.0, 26.0, 26.0},  // desert
    {18.0, 12.0, 26.0, 10.0, 30.0}  // snow
};
// The basin term starts at zero on this threshold, so it adds no step there: a continent value of
// -0.40 lowers the ground by 300 * 0.05 = 15 m.
constexpr double BASIN_BELOW = -0.35;
constexpr double BASIN_DEPTH = 300.0;

constexpr const char* BIOME_KEYS[BIOME_COUNT] = {"biome_ocean", "biome_forest", "biome_plains",
                                                 "biome_desert", "biome_snow"};
constexpr const char* BIOME_NAMES[BIOME_COUNT] = {"ocean", "forest", "plains", "desert", "snow"};

// Start search: rings every 45 m from 70 m inside the coast radius, 0.1 rad steps.
constexpr double START_RING0 = 70.0;
// The rings run from 70 m to 835 m; the next would be 880, which is no longer below ISLAND_R.
constexpr double START_RING_STEP = 45.0;
constexpr double START_ANGLE_STEP = 0.1;
constexpr double START_ANGLE_END = 6.2832;
constexpr double START_MIN_H = 3.0;

// The lattice stream that gives the island its forest heart (the start and the village lie in forest).
constexpr uint64_t ISLAND_LATTICE_STREAM = 406;

void configure(eng::FractalNoise& n, int seed, const NoiseSpec& spec) {
  n.seed = seed + spec.seed_offset;
  n.lattice_stream = ISLAND_LATTICE_STREAM;
  n.octaves = spec.octaves;
  n.period = spec.period;
  n.prepare();
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so a pad's rim meets the ground without a
// crease. Callers keep s within 0..1.
double smooth01(double s) { return s * s * (3.0 - 2.0 * s); }

}  // namespace

const char* biome_name(int b) { return (b >= 0 && b < BIOME_COUNT) ? BIOME_NAMES[b] : BIOME_NAMES[B_OCEAN]; }

void HeightField::make_noises() {
  configure(height_noise, seed_val, HEIGHT_NOISE);
  height_noise.persistence = 0.5;
  height_noise.lacunarity = 2.0;
  configure(biome_noise, seed_val, BIOME_NOISE);
  configure(tint_noise, seed_val, TINT_NOISE);
}

// The distance term lowers f outwards, which favours forest near the centre. With the noise at 0,
// f is 0.264 (forest) at the centre and 0.164 (plains) at 870 m.
double HeightField::biome_field(double x, double z) const {
  double d = std::sqrt(x * x + z * z);
  return 0.88 * (biome_noise.get_noise_2d(0.55 * x + 310.0, 0.55 * z - 120.0) + 0.3) - 0.1 * d / 870.0;
}

int HeightField::biome_at(double x, double z) const {
  // A coast noise above about 0.64 would carry the shore past 950 m; this test cuts it off at the
  // map square.
  if (std::fabs(x) > MAP_HALF || std::fabs(z) > MAP_HALF) return B_OCEAN;
  double d = std::sqrt(x * x + z * z);
  // The coast reads the biome noise at another scale and offset. A value of 0.5 moves the shore
  // out by 55 m, to 935 m.
  if (d > ISLAND_R + COAST_WANDER * biome_noise.get_noise_2d(2.0 * x + 17.0, 2.0 * z - 41.0)) return B_OCEAN;
  double f = biome_field(x, z);
  if (f > F_FOREST) return B_FOREST;
  if (f > F_PLAINS) return B_PLAINS;
  if (f > F_DESERT) return B_DESERT;
  return d > SNOW_MIN_D ? B_SNOW : B_DESERT;
}

double HeightField::raw_height(double x, double z) const {
  int b = biome_at(x, z);
  if (b == B_OCEAN) return OCEAN_FLOOR;
  // The terms read one noise at different scales: the factor 0.073 stretches its features about 14
  // times, 4.9 shrinks them. The offsets keep the terms from repeating each other around the
  // origin.
  double continent = height_noise.get_noise_2d(0.073 * x, 0.073 * z);
  double hills = height_noise.get_noise_2d(0.31 * x + 300.0, 0.31 * z - 120.0);
  double mid = height_noise.get_noise_2d(1.2 * x - 410.0, 1.2 * z + 260.0);
  double fine = height_noise.get_noise_2d(4.9 * x + 88.0, 4.9 * z - 51.0);
  const Relief& r = RELIEF[b];
  double h = r.base + r.hills * hills + r.mid * mid + r.fine * fine + r.continent * continent;
  if (b == B_SNOW) {
    double mount = height_noise.get_noise_2d(0.7 * x - 77.0, 0.7 * z + 41.0);
    double rough = height_noise.get_noise_2d(2.6 * x + 19.0, 2.6 * z - 63.0);
    // The absolute value keeps the power's base from going negative, which would give NaN, so this
    // term can only raise the ground. A mount of 0.5 or -0.5 adds about 63 m.
    h += 190.0 * std::pow(std::fabs(mount), 1.6) + 22.0 * rough +
         1.3 * height_noise.get_noise_2d(9.0 * x + 11.0, 9.0 * z - 7.0) +
         0.4 * height_noise.get_noise_2d(30.0 * x - 5.0, 30.0 * z + 3.0);
  }
  if (continent < BASIN_BELOW) h += BASIN_DEPTH * (continent - BASIN_BELOW);
  return h;
}

// Pads act in list order, each pulling the height left by the one before, so in an overlap the
// later pad has the last word.
double HeightField::height_at(double x, double z) const {
  double h = raw_height(x, z);
  for (const auto& pad : pads) {
    double r = pad[2];
    double d = std::hypot(x - pad[0], z - pad[1]);
    // This also skips a pad of radius zero, so the division below has a positive divisor.
    if (!(d < r)) continue;
    double w = 1.0;
    // For a radius of 10 the flat core ends at 6.2; at 8.1 the ramp is halfway, so the ground lies
    // midway between its own height and the pad's.
    if (d > PAD_CORE * r) w = smooth01(1.0 - (d - PAD_CORE * r) / ((1.0 - PAD_CORE) * r));
    w = std::clamp(w, 0.0, 1.0);
    h += (pad[3] - h) * w;
  }
  return h;
}

glm::vec4 HeightField::ground_color(int b, double h, double x, double z) const {
  double p = 0.035 * tint_noise.get_noise_2d(1.6 * x, 1.6 * z);
  double q = 0.022 * tint_noise.get_noise_2d(0.71 * x + 40.0, 0.71 * z - 12.0);
  double r, g, bl;
  // Only the bright cap leaves out p, the finer variation; it still varies with q.
  if (b == B_SNOW && h > SNOW_CAP_H) {
    r = 0.84 + q, g = 0.87 + q, bl = 0.94 + q;
  } else if (b == B_SNOW) {
    r = 0.74 + p + q, g = 0.77 + p + q, bl = 0.85 + p + q;
  } else if (b == B_DESERT) {
    r = 0.87 + p + q, g = 0.79 + 0.9 * p + 0.85 * q, bl = 0.65 + 0.7 * p + 0.6 * q;
  } else {
    r = 0.86 + p + q, g = 0.86 + 0.85 * p + 0.8 * q, bl = 0.84 + 0.7 * p + 0.7 * q;
  }
  return {float(r), float(g), float(bl), 1.0f};
}

std::string HeightField::biome_key_ar(double x, double z) const {
  int b = biome_at(x, z);
  return BIOME_KEYS[(b >= B_FOREST && b <= B_SNOW) ? b : B_OCEAN];
}

std::string HeightField::saved_map() {
  eng::ConfigFile cfg;
  // An unreadable file, a missing entry and an unknown kind all end as "forest"; only the last is
  // logged.
  if (!eng::load_shared(eng::save_file_path(), cfg)) return "forest";
  std::string map = cfg.get_string("world", "map", "forest");
  for (const char* known : {"forest", "desert", "plains", "snow", "ocean", ""})
    if (map == known) return map;
  eng::log("MAP unknown key=", map, " using forest");
  return "forest";
}

glm::dvec2 HeightField::start_for(const std::string& kind, double max_h) const {
  if (kind.empty() || kind == "forest") return {0.0, 0.0};
  // Any other kind that gets here, "ocean" included, searches for plains.
  int want = kind == "snow" ? B_SNOW : kind == "desert" ? B_DESERT : B_PLAINS;
  for (int ring = 0;; ++ring) {
    double d = START_RING0 + START_RING_STEP * ring;
    if (!(d < ISLAND_R)) break;
    for (int step = 0;; ++step) {
      // The angle is computed from the step number, not summed up, so rounding errors don't
      // accumulate.
      double a = START_ANGLE_STEP * step;
      if (!(a < START_ANGLE_END)) break;
      double x = d * std::cos(a), z = d * std::sin(a);
      // The biome test comes first because height_at costs several more noise reads.
      if (biome_at(x, z) != want) continue;
      double h = height_at(x, z);
      if (START_MIN_H < h && h < max_h) return {x, z};
    }
  }
  // No ring held a fitting point: the start falls back to the island's centre.
  return {0.0, 0.0};
}

}  // namespace jz
