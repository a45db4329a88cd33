/*
 * Tests the random generator against known outputs, then its integer and real ranges and the
 * shared global generator. Seeds are fixed except in the clock test, so the statistical limits
 * give the same outcome on every run.
 */
#include "engine/core/rng.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Pcg32, MatchesTheReferenceSequence) {
  // First outputs of the reference PCG32 seeded with state 42, sequence 54.
  eng::Pcg32 rng(42, 54);
  for (uint32_t want : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(rng.next_u32(), want);
}

TEST(Pcg32, SameSeedSameSequenceOtherSeedOtherSequence) {
  eng::Pcg32 a(1234), b(1234), c(1235), d(1234, 7);
  int same_c = 0, same_d = 0;
  for (int i = 0; i < 1000; ++i) {
    uint32_t va = a.next_u32();
    EXPECT_EQ(va, b.next_u32());
    same_c += va == c.next_u32();
    same_d += va == d.next_u32();
  }
  // Two unrelated 32-bit sequences agree at a given position about once in 4 billion, so even one
  // match in 1000 is unlikely.
  EXPECT_LT(same_c, 3);
  EXPECT_LT(same_d, 3);
}

TEST(Pcg32, ReseedRestartsTheSequence) {
  eng::Pcg32 rng(99);
  uint32_t first = rng.next_u32();
  rng.next_u32();
  rng.seed(99);
  EXPECT_EQ(rng.next_u32(), first);
}

TEST(Pcg32, IntegerCoversBothEndsEvenly) {
  eng::Pcg32 rng(5);
  std::map<int64_t, int> counts;
  const int draws = 70000;
  for (int i = 0; i < draws; ++i) {
    int64_t v = rng.integer(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    ++counts[v];
  }
  // Both ends are included, so -3 to 3 has seven values. Each is expected 10000 times, give or
  // take 1000.
  ASSERT_EQ(counts.size(), 7u);
  for (auto [v, n] : counts) EXPECT_NEAR(n, draws / 7, draws / 7 / 10) << v;
}

TEST(Pcg32, IntegerEdgeRanges) {
  eng::Pcg32 rng(8);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(rng.integer(4, 4), 4);
    int64_t swapped = rng.integer(10, 8);
    EXPECT_TRUE(swapped >= 8 && swapped <= 10);
    // This range holds over 10 billion values, more than one 32-bit draw can tell apart.
    int64_t wide = rng.integer(-5000000000LL, 5000000000LL);
    EXPECT_TRUE(wide >= -5000000000LL && wide <= 5000000000LL);
    rng.integer(INT64_MIN, INT64_MAX);  // the full range must not hang or trap
  }
}

TEST(Pcg32, UniformStaysInItsRange) {
  eng::Pcg32 rng(77);
  double lo = 1, hi = 0, sum = 0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    double u = rng.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    lo = std::min(lo, u), hi = std::max(hi, u), sum += u;
    double r = rng.uniform(-2.0, 6.0);
    ASSERT_GE(r, -2.0);
    ASSERT_LT(r, 6.0);
  }
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);
  EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(GlobalRng, ClockSeedingReplacesTheState) {
  auto draw_after_clock_seed = [] {
    // Both calls start from the same seed, so they could only agree if clock seeding left the
    // state alone.
    eng::global_rng().seed(1);
    eng::seed_global_from_clock();
    // Separate statements fix the order of the two draws, the first becoming the upper half.
    uint64_t hi = eng::global_rng().next_u32();
    return (hi << 32) | eng::global_rng().next_u32();
  };
  EXPECT_NE(draw_after_clock_seed(), draw_after_clock_seed());
}

}  // namespace
