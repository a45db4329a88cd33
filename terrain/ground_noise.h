#pragma once
// The ground shader's value noise on the CPU, and its large-scale variation baked over the
// island into one map: the shader reads one texel there instead of evaluating four octaves.
#include <cstdint>
#include <glm/glm.hpp>

namespace eng {
class Image;
}

namespace jz {

// The ground shader's value noise reads its lattice hashes from a tile of this many cells.
inline constexpr int NOISE_TILE = 256;

// The hash of the ground shader's value noise at lattice point (i, j), in [0, 1).
double lattice_hash(int i, int j);
// The hash of lattice point (i, j) of the tile as the shader's texture holds it, in a byte
// (i and j wrap around the tile).
uint8_t lattice_byte(int i, int j);

// The value noise the shader reads at p: the tile's byte hashes of the four lattice points
// around p, mixed by smoothstep weights; the lattice repeats every NOISE_TILE cells.
double ground_noise(glm::dvec2 p);

// The large-scale variation at world point (x, z): its two coarse octaves (120 m, 47 m) and its
// two fine ones (17 m, 6.5 m), summed apart, since the fine pair fades out with distance.
glm::dvec2 ground_macro(double x, double z);

// The map covers the biome mask's square (its texel centres at half steps, like the mask's).
// Red holds the coarse sum over MACRO_COARSE_MAX, green the fine over MACRO_FINE_MAX (the
// ground shader decodes them with the same two figures).
inline constexpr int MACRO_RES = 1024;  // 2.15 m a texel: the finest octave spans three
inline constexpr double MACRO_COARSE_MAX = 0.54, MACRO_FINE_MAX = 0.31;

// The baked map, RGB bytes (blue unused), rows along z.
eng::Image macro_map_image();

}  // namespace jz
