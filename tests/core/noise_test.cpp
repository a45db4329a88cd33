/*
 * Tests the plain 2D noise and the fractal noise that sums several octaves of it. Ranges are
 * probed with random points from a fixed seed, so each run sees the same samples. Other tests
 * rebuild the expected value from plain noise objects, which ties the fractal sum to its seed,
 * stream, period and octave rules. The helper make fills in seed, octaves and period and leaves
 * the other fields at their defaults.
 */
#include "engine/core/noise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rng.h"

namespace {

TEST(OpenSimplex, RangeIsInsideUnitAndReachesNearTheEnds) {
  eng::OpenSimplex2D n(20261215);
  eng::Pcg32 pick(3);
  double lo = 0, hi = 0;
  for (int i = 0; i < 1000000; ++i) {
    double v = n.sample(pick.uniform(-3000, 3000), pick.uniform(-3000, 3000));
    ASSERT_GE(v, -1.0);
    ASSERT_LE(v, 1.0);
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  // Without these two checks, noise that stayed close to zero would pass the range test.
  EXPECT_GT(hi, 0.85);
  EXPECT_LT(lo, -0.85);
}

TEST(OpenSimplex, IsSmoothAndNotConstant) {
  eng::OpenSimplex2D n(1);
  double max_step = 0, spread = 0;
  for (int i = 0; i < 2000; ++i) {
    double x = i * 0.01;
    // A change below 0.02 over a step of 0.001 bounds the slope at about 20, so a jump between
    // lattice cells would show.
    max_step = std::max(max_step, std::fabs(n.sample(x + 0.001, 0.3) - n.sample(x, 0.3)));
    spread = std::max(spread, std::fabs(n.sample(x, 0.3)));
  }
  EXPECT_LT(max_step, 0.02);
  EXPECT_GT(spread, 0.3);
}

TEST(OpenSimplex, OddInputsReadAsZero) {
  eng::OpenSimplex2D n(1);
  EXPECT_EQ(n.sample(NAN, 0), 0);
  EXPECT_EQ(n.sample(0, INFINITY), 0);
  // The value is finite but far too large for any 64-bit cell index, so it reads as zero like NaN
  // and infinity do.
  EXPECT_EQ(n.sample(1e300, 1), 0);
}

eng::FractalNoise make(int seed, int octaves, double period) {
  eng::FractalNoise n;
  n.seed = seed;
  n.octaves = octaves;
  n.period = period;
  return n;
}

TEST(FractalNoise, FractalRangeOverAMillionSamples) {
  eng::FractalNoise n = make(20261215, 4, 220);
  eng::Pcg32 pick(11);
  double lo = 0, hi = 0;
  for (int i = 0; i < 1000000; ++i) {
    double v = n.get_noise_2d(pick.uniform(-20000, 20000), pick.uniform(-20000, 20000));
    ASSERT_GE(v, -1.0);
    ASSERT_LE(v, 1.0);
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  EXPECT_GT(hi, 0.7);
  EXPECT_LT(lo, -0.7);
}

TEST(FractalNoise, SameSeedSameValuesOtherSeedOtherValues) {
  eng::FractalNoise a = make(77, 3, 64), b = make(77, 3, 64), c = make(78, 3, 64);
  int differ = 0;
  for (int i = 0; i < 500; ++i) {
    double x = i * 13.7 - 3000, y = i * -7.3 + 100;
    EXPECT_EQ(a.get_noise_2d(x, y), b.get_noise_2d(x, y));
    // The comparison adds 1 when the two seeds differ noticeably. A few of the 500 points may
    // agree by chance, hence the limit of 490.
    differ += std::fabs(a.get_noise_2d(x, y) - c.get_noise_2d(x, y)) > 1e-6;
  }
  EXPECT_GT(differ, 490);
}

TEST(OpenSimplex, TheLatticeStreamPicksTheShuffle) {
  eng::OpenSimplex2D a(7, 406), same(7, 406), other(7, 407), plain(7);
  int differ = 0, differ_from_default = 0;
  for (int i = 0; i < 200; ++i) {
    double x = i * 1.37 - 100, y = i * -0.73 + 20;
    EXPECT_EQ(a.sample(x, y), same.sample(x, y));
    differ += std::fabs(a.sample(x, y) - other.sample(x, y)) > 1e-6;
    differ_from_default += std::fabs(a.sample(x, y) - plain.sample(x, y)) > 1e-6;
  }
  EXPECT_GT(differ, 190);
  EXPECT_GT(differ_from_default, 190);
}

TEST(FractalNoise, KnownValuesDoNotDrift) {
  // Pinned on the island's seed and lattice stream: a change here reshapes the whole island,
  // which must be a deliberate choice.
  eng::FractalNoise hn = make(20261215, 4, 220);
  hn.lattice_stream = 406;
  // The tolerance leaves room for rounding in the last digits but not for a different lattice or
  // octave sum.
  EXPECT_NEAR(hn.get_noise_2d(123.5, -456.25), -0.42267778430760755, 1e-12);
  EXPECT_NEAR(hn.get_noise_2d(-9000.75, 4321.5), -0.10081518781297158, 1e-12);
}

TEST(FractalNoise, PeriodScalesTheInput) {
  eng::FractalNoise wide = make(5, 3, 220), unit = make(5, 3, 1);
  for (auto [x, y] : {std::pair{10.0, 20.0}, {-500.0, 33.3}, {7000.0, -12.5}, {0.5, 0.25}})
    EXPECT_NEAR(wide.get_noise_2d(x, y), unit.get_noise_2d(x / 220, y / 220), 1e-12) << x << "," << y;
}

TEST(FractalNoise, OneOctaveIsThePlainNoiseOfTheSeedAndStream) {
  eng::FractalNoise n = make(42, 1, 10);
  eng::OpenSimplex2D plain(42);
  // The second coordinate is x * 0.5, and dividing by the period 10 gives x * 0.05.
  for (double x : {1.0, 55.5, -300.0})
    EXPECT_NEAR(n.get_noise_2d(x, x * 0.5), plain.sample(x / 10, x * 0.05), 1e-12);
  n.lattice_stream = 9;
  eng::OpenSimplex2D streamed(42, 9);
  for (double x : {1.0, 55.5, -300.0})
    EXPECT_NEAR(n.get_noise_2d(x, x * 0.5), streamed.sample(x / 10, x * 0.05), 1e-12);
}

TEST(FractalNoise, OctavesFollowTheAmplitudeAndFrequencyRule) {
  eng::FractalNoise n = make(9, 3, 50);
  n.persistence = 0.4;
  n.lacunarity = 2.5;
  // Each octave uses the next seed, here 9, 10 and 11. Amplitudes go 1, 0.4, 0.16 and frequencies
  // 1, 2.5, 6.25, and dividing by the amplitude sum 1.56 keeps the result within -1 to 1.
  eng::OpenSimplex2D o0(9), o1(10), o2(11);
  for (auto [x, y] : {std::pair{12.0, 3.0}, {-80.0, 41.0}}) {
    double u = x / 50, v = y / 50;
    double want =
        (o0.sample(u, v) + 0.4 * o1.sample(u * 2.5, v * 2.5) + 0.16 * o2.sample(u * 6.25, v * 6.25)) /
        (1 + 0.4 + 0.16);
    EXPECT_NEAR(n.get_noise_2d(x, y), want, 1e-12);
  }
}

// Curvature relative to the overall swing: small features bend the curve more sharply.
double detail(const eng::FractalNoise& n) {
  double bend = 0, square = 0;
  const int count = 20000;
  for (int i = 0; i < count; ++i) {
    double x = i * 2.0;
    double v = n.get_noise_2d(x, 3);
    // This is the second difference, left minus twice the middle plus right: zero on a straight
    // line and larger the more the curve bends.
    bend += std::fabs(n.get_noise_2d(x - 2, 3) - 2 * v + n.get_noise_2d(x + 2, 3));
    square += v * v;
  }
  // Dividing the mean bend by the root mean square removes the height of the curve, so noises with
  // different swings can be compared.
  return (bend / count) / std::sqrt(square / count);
}

TEST(FractalNoise, MoreOctavesAddDetail) {
  double d1 = detail(make(3, 1, 64)), d2 = detail(make(3, 2, 64)), d4 = detail(make(3, 4, 64));
  EXPECT_GT(d2, d1 * 1.5);
  EXPECT_GT(d4, d2 * 2);
}

TEST(FractalNoise, ChangingFieldsAfterUseTakesEffect) {
  eng::FractalNoise n = make(1, 2, 30);
  // Sampling before the fields change matters: anything worked out for the old seed, octaves or
  // stream must be renewed, and each result below has to equal that of a fresh object.
  double before = n.get_noise_2d(17, 29);
  n.seed = 2;
  EXPECT_EQ(n.get_noise_2d(17, 29), make(2, 2, 30).get_noise_2d(17, 29));
  n.octaves = 5;
  EXPECT_EQ(n.get_noise_2d(17, 29), make(2, 5, 30).get_noise_2d(17, 29));
  n.lattice_stream = 406;
  eng::FractalNoise streamed = make(2, 5, 30);
  streamed.lattice_stream = 406;
  EXPECT_EQ(n.get_noise_2d(17, 29), streamed.get_noise_2d(17, 29));
  n.seed = 1;
  n.octaves = 2;
  // With all three fields put back, the very first value must return exactly.
  n.lattice_stream = eng::OpenSimplex2D::DEFAULT_LATTICE_STREAM;
  EXPECT_EQ(n.get_noise_2d(17, 29), before);
}

TEST(FractalNoise, OctavesOutsideOneToTheMaximumFailTheCheck) {
  EXPECT_DEATH(make(4, 0, 64).get_noise_2d(5, 6),
               "CHECK failed .*noise.cpp:[0-9]+: .*a fractal noise of 0 octaves");
  // prepare makes the same check as sampling does, so a bad octave count fails there already.
  EXPECT_DEATH(make(4, 50, 64).prepare(), "CHECK failed .*a fractal noise of 50 octaves");
  // The maximum itself is still allowed, and the sample differs from the 0 that a zero period
  // gives.
  EXPECT_NE(make(4, eng::FractalNoise::MAX_OCTAVES, 64).get_noise_2d(5, 6), 0.0);
  EXPECT_EQ(make(4, 3, 0).get_noise_2d(5, 6), 0.0);  // a zero period reads as 0
}

}  // namespace
