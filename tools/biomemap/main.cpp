// jazira-biomemap: renders the island's biome layout to a picture and prints statistics for
// tuning the biome rules. Runs without a scene: only the world's height field is asked.
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "shell/app_paths.h"
#include "terrain/heightfield.h"
#include "tools/biomemap/biome_stats.h"

namespace {

constexpr int MAP_PX = 180;
constexpr double MAP_MIN = -900.0, MAP_SPAN = 1800.0;
// 180 samples leave 179 gaps, so one cell is 1800 / 179, about 10.06 world units.
constexpr double CELL_M = MAP_SPAN / (MAP_PX - 1);
constexpr int MARK_HALF = 3;

// Indexed directly by biome code, so the order of the rows must follow the codes.
constexpr glm::vec3 BIOME_COLORS[jz::BIOME_COUNT] = {{0.1f, 0.28f, 0.62f},
                                                     {0.1f, 0.52f, 0.16f},
                                                     {0.55f, 0.62f, 0.22f},
                                                     {0.85f, 0.7f, 0.3f},
                                                     {0.95f, 0.97f, 1.0f}};
constexpr glm::dvec2 MARKS[] = {{0, 0}, {-440, -287}, {-320, 478}, {447, -223}, {841, 0}};
constexpr glm::dvec2 SNOW_PROBE{403, -328};

double map_coord(int i) { return MAP_MIN + MAP_SPAN * i / (MAP_PX - 1); }

// Inverse of map_coord, truncated to a whole pixel: 841 gives 1741 / 1800 * 179 = 173.1, so 173.
// The 900 has to stay equal to -MAP_MIN.
int map_pixel(double v) { return int((v + 900.0) / MAP_SPAN * (MAP_PX - 1)); }

// Collects the field value of every non-ocean sample, at the same coordinates main used to fill
// codes, then sorts them because the percentiles are read by position.
void print_field_stats(const jz::HeightField& w, const std::vector<int>& codes) {
  std::vector<double> f;
  for (int j = 0; j < MAP_PX; ++j)
    for (int i = 0; i < MAP_PX; ++i)
      if (codes[size_t(j * MAP_PX + i)] != jz::B_OCEAN)
        f.push_back(w.biome_field(map_coord(i), map_coord(j)));
  std::sort(f.begin(), f.end());
  eng::log("FTEST f=", eng::fixed(w.biome_field(100, 100), 4), " biome=", w.biome_at(100, 100));
  const eng::FractalNoise& noise = w.biome_noise;
  eng::log("RAW bn(100,100)=", eng::fixed(noise.get_noise_2d(100, 100), 4),
           " bn(365,80)=", eng::fixed(noise.get_noise_2d(365, 80), 4), " period=", noise.period,
           " seed=", noise.seed, " oct=", noise.octaves);
  // With an all-ocean map there is no first, last or percentile element to read, so the FIELD line
  // is left out; the two lines above are still logged.
  if (f.empty()) return;
  using jz::biomemap::at_fraction;
  eng::log("FIELD n=", f.size(), " min=", eng::fixed(f.front(), 3),
           " p30=", eng::fixed(at_fraction(f, 0.30), 3), " p50=", eng::fixed(at_fraction(f, 0.50), 3),
           " p65=", eng::fixed(at_fraction(f, 0.65), 3), " p85=", eng::fixed(at_fraction(f, 0.85), 3),
           " max=", eng::fixed(f.back(), 3));
}

void print_snow_probe(const jz::HeightField& w) {
  eng::log("--- heights around the snow probe point (403,-328)");
  // The probe point sits in the middle column of the first row: x runs 399 to 407, z runs -328 to
  // -324.
  for (int z = int(SNOW_PROBE.y); z <= int(SNOW_PROBE.y) + 4; ++z) {
    std::string row = "z=" + std::to_string(z) + " : ";
    for (int x = int(SNOW_PROBE.x) - 4; x <= int(SNOW_PROBE.x) + 4; ++x)
      row += eng::fixed(w.height_at(x, z), 2) + "(" + std::to_string(w.biome_at(x, z)) + ")  ";
    eng::log(row);
  }
}

// Walks outwards from the origin in steps of 5 and prints a distance only where the biome differs
// from the previous sample. Borders are therefore known to within one step, and a band narrower
// than that can be missed.
void print_radials(const jz::HeightField& w) {
  struct Dir {
    const char* name;
    double dx, dz;
  } dirs[] = {{"+x", 1, 0}, {"+z", 0, 1}, {"-x", -1, 0}, {"-z", 0, -1}};
  for (const Dir& d : dirs) {
    std::string row = std::string("RADIAL dir=") + d.name + " : ";
    // Matches no biome code, so the biome at distance 0 is always printed.
    int last = -1;
    for (int r = 0; r <= 900; r += 5) {
      int b = w.biome_at(d.dx * r, d.dz * r);
      if (b == last) continue;
      last = b;
      row += std::to_string(r) + "m=" + jz::biome_name(b) + "  ";
    }
    eng::log(row);
  }
}

}  // namespace

int main() {
  eng::set_app_paths(jz::APP_PATHS);
  jz::HeightField w;
  w.make_noises();

  eng::Image map = eng::Image::create(MAP_PX, MAP_PX, eng::Image::Format::RGB8);
  // Row by row, j * MAP_PX + i, the layout that inscribed_steps and print_field_stats index by.
  std::vector<int> codes(size_t(MAP_PX * MAP_PX));
  int count[jz::BIOME_COUNT] = {};
  for (int j = 0; j < MAP_PX; ++j)
    for (int i = 0; i < MAP_PX; ++i) {
      int b = w.biome_at(map_coord(i), map_coord(j));
      codes[size_t(j * MAP_PX + i)] = b;
      ++count[b];
      map.set_pixel(i, j, glm::vec4(BIOME_COLORS[b], 1.0f));
    }

  for (int b = 0; b < jz::BIOME_COUNT; ++b) {
    // Steps go sideways only, so this is a city-block distance, not a straight line: 12 steps
    // print as 121.
    int steps = jz::biomemap::inscribed_steps(codes, MAP_PX, MAP_PX, b);
    eng::log("BIOME ", jz::biome_name(b), " inscribed_radius_m=", std::lround(steps * CELL_M));
  }
  print_field_stats(w, codes);

  // Painted after the statistics and only into the picture, so the marks change neither codes nor
  // count.
  for (const glm::dvec2& m : MARKS) {
    int ci = map_pixel(m.x), cj = map_pixel(m.y);
    // Clamping both ends cuts a mark at the picture's border instead of writing outside it.
    for (int j = std::max(0, cj - MARK_HALF); j <= std::min(MAP_PX - 1, cj + MARK_HALF); ++j)
      for (int i = std::max(0, ci - MARK_HALF); i <= std::min(MAP_PX - 1, ci + MARK_HALF); ++i)
        map.set_pixel(i, j, {1, 0, 0, 1});
  }
  std::string out = eng::shots_dir() + "/biomemap.png";
  // The folder has to exist before saving. A failure is only logged; the remaining statistics
  // still print and the exit code stays 0.
  if (!eng::ensure_dir(eng::shots_dir()) || !map.save_png(out)) eng::log("BIOMEMAP save failed ", out);

  for (int b = 0; b < jz::BIOME_COUNT; ++b)
    eng::log("BIOME ", jz::biome_name(b), " = ", eng::fixed(100.0 * count[b] / (MAP_PX * MAP_PX), 1),
             "% of the sampled map");
  print_snow_probe(w);
  print_radials(w);
  return 0;
}
