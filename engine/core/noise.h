#pragma once
// OpenSimplex gradient noise in 2D and its fractal sum over octaves.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/rng.h"

namespace eng {

// One octave: values in [-1, 1], feature size about one unit of input. The lattice is shuffled
// by the generator of `seed` on `lattice_stream`; every stream makes a valid noise, and a game
// picks the one that gives its world the shape it wants.
class OpenSimplex2D {
 public:
  static constexpr int PERM_SIZE = 2048;  // lattice repeats every 2048 cells
  static constexpr uint64_t DEFAULT_LATTICE_STREAM = Pcg32::DEFAULT_SEQUENCE;

  explicit OpenSimplex2D(int64_t seed = 0, uint64_t lattice_stream = DEFAULT_LATTICE_STREAM);
  double sample(double x, double y) const;

 private:
  double corner(int64_t lattice_x, int64_t lattice_y, double dx, double dy) const;
  std::array<uint16_t, PERM_SIZE> perm_;
  std::array<uint8_t, PERM_SIZE> grad_;  // gradient index of each hash slot
};

// Fields may be changed at any time; the octave tables follow on the next sample.
// The tables are rebuilt inside get_noise_2d after a change of seed, stream or octaves, so
// call prepare() first before sampling one generator from several threads.
class FractalNoise {
 public:
  static constexpr int MAX_OCTAVES = 9;

  int seed = 0;
  uint64_t lattice_stream = OpenSimplex2D::DEFAULT_LATTICE_STREAM;  // of every octave
  int octaves = 3;                                                  // 1 to MAX_OCTAVES
  double period = 64;
  double persistence = 0.5;
  double lacunarity = 2.0;

  double get_noise_2d(double x, double y) const;
  void prepare() const;

 private:
  mutable std::vector<OpenSimplex2D> layers_;  // octave i is seeded with seed + i
  mutable int built_seed_ = 0;
  mutable uint64_t built_stream_ = OpenSimplex2D::DEFAULT_LATTICE_STREAM;
};

}  // namespace eng
