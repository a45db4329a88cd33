#pragma once
// OpenSimplex gradient noise in 2D and its fractal sum over octaves.

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

// One octave: values in [-1, 1], feature size about one unit of input.
class OpenSimplex2D {
public:
    static constexpr int PERM_SIZE = 2048;  // lattice repeats every 2048 cells

    explicit OpenSimplex2D(int64_t seed = 0);
    double sample(double x, double y) const;

private:
    double corner(int64_t xsv, int64_t ysv, double dx, double dy) const;
    std::array<uint16_t, PERM_SIZE> perm_;
    std::array<uint8_t, PERM_SIZE> grad_;  // gradient index of each hash slot
};

// Fields may be changed at any time; the octave tables follow on the next sample.
// The tables are rebuilt inside get_noise_2d after a change of seed or octaves, so call
// prepare() first before sampling one generator from several threads.
class FractalNoise {
public:
    static constexpr int MAX_OCTAVES = 9;

    int seed = 0;
    int octaves = 3;
    double period = 64;
    double persistence = 0.5;
    double lacunarity = 2.0;

    double get_noise_2d(double x, double y) const;
    void prepare() const;

private:
    int octave_count() const;
    mutable std::vector<OpenSimplex2D> layers_;  // octave i is seeded with seed + i
    mutable int built_seed_ = 0;
};

}  // namespace eng
