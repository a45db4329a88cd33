#include "terrain/ground_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/assets/image.h"
#include "terrain/materials.h"

namespace jz {

namespace {

using Lattice = std::array<uint8_t, NOISE_TILE * NOISE_TILE>;

// The tile as the shader's texture holds it, made on first use.
const Lattice& lattice() {
  static const Lattice bytes = [] {
    Lattice b{};
    for (int y = 0; y < NOISE_TILE; ++y)
      for (int x = 0; x < NOISE_TILE; ++x)
        b[size_t(y) * NOISE_TILE + size_t(x)] = uint8_t(std::lround(255.0 * lattice_hash(x, y)));
    return b;
  }();
  return bytes;
}

// The tile's side is a power of two: the mask wraps negative points too.
uint8_t byte_at(const Lattice& bytes, int i, int j) {
  return bytes[size_t(j & (NOISE_TILE - 1)) * NOISE_TILE + size_t(i & (NOISE_TILE - 1))];
}

// One octave of the variation: weight N(R(p / scale + offset, angle)), its rotation's cosine
// and sine worked out once.
struct Octave {
  double scale, weight;
  glm::dvec2 offset;
  double c, s;

  Octave(double scale, glm::dvec2 offset, double angle, double weight)
      : scale(scale), weight(weight), offset(offset), c(std::cos(angle)), s(std::sin(angle)) {}
  double at(glm::dvec2 p) const {
    const glm::dvec2 q = p / scale + offset;
    return weight * ground_noise({q.x * c - q.y * s, q.x * s + q.y * c});
  }
};

// The coarse pair (120 m, 47 m), then the fine pair (17 m, 6.5 m).
const std::array<Octave, 4>& octaves() {
  static const std::array<Octave, 4> o{
      Octave(120.0, {0.0, 0.0}, 0.35, 0.26), Octave(47.0, {17.0, 5.0}, 0.62, 0.28),
      Octave(17.0, {3.0, 23.0}, 1.90, 0.22), Octave(6.5, {0.0, 0.0}, 3.05, 0.09)};
  return o;
}

}  // namespace

double lattice_hash(int i, int j) {
  double v = std::sin(127.1 * i + 311.7 * j) * 43758.5453;
  return v - std::floor(v);
}

uint8_t lattice_byte(int i, int j) { return byte_at(lattice(), i, j); }

double ground_noise(glm::dvec2 p) {
  const glm::dvec2 cell = glm::floor(p), t = p - cell;
  const glm::dvec2 u = t * t * (3.0 - 2.0 * t);
  const int i = int(cell.x), j = int(cell.y);
  const Lattice& bytes = lattice();  // once a noise read, not once a lattice point
  auto at = [&](int x, int y) { return byte_at(bytes, x, y) / 255.0; };
  return glm::mix(glm::mix(at(i, j), at(i + 1, j), u.x), glm::mix(at(i, j + 1), at(i + 1, j + 1), u.x), u.y);
}

glm::dvec2 ground_macro(double x, double z) {
  const glm::dvec2 p(x, z);
  const auto& o = octaves();
  return {o[0].at(p) + o[1].at(p), o[2].at(p) + o[3].at(p)};
}

eng::Image macro_map_image() {
  eng::Image img = eng::Image::create(MACRO_RES, MACRO_RES, eng::Image::Format::RGB8);
  uint8_t* px = img.data();
  auto rows = [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j)
      for (int i = 0; i < MACRO_RES; ++i) {
        const double x = BMASK_ORIGIN + (i + 0.5) * BMASK_SIZE / MACRO_RES;
        const double z = BMASK_ORIGIN + (j + 0.5) * BMASK_SIZE / MACRO_RES;
        const glm::dvec2 m = ground_macro(x, z);
        uint8_t* t = px + (size_t(j) * MACRO_RES + size_t(i)) * 3;
        t[0] = uint8_t(std::lround(255.0 * std::clamp(m.x / MACRO_COARSE_MAX, 0.0, 1.0)));
        t[1] = uint8_t(std::lround(255.0 * std::clamp(m.y / MACRO_FINE_MAX, 0.0, 1.0)));
        t[2] = 0;
      }
  };
#ifdef __EMSCRIPTEN__
  rows(0, MACRO_RES);  // the page has one thread
#else
  // A million texels of four octaves each: split over the cores.
  const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back(rows, MACRO_RES * w / workers, MACRO_RES * (w + 1) / workers);
  for (std::thread& t : threads) t.join();
#endif
  return img;
}

}  // namespace jz
