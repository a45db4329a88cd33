#pragma once
// PCG32 (XSH-RR output on a 64-bit LCG): small, fast, reproducible across runs and machines.

#include <cstdint>

namespace eng {

class Pcg32 {
 public:
  static constexpr uint64_t DEFAULT_SEQUENCE = 54;

  Pcg32() { seed(0); }
  explicit Pcg32(uint64_t s, uint64_t seq = DEFAULT_SEQUENCE) { seed(s, seq); }

  void seed(uint64_t s, uint64_t seq = DEFAULT_SEQUENCE);
  uint32_t next_u32();
  double uniform();                       // [0, 1)
  double uniform(double a, double b);     // [a, b)
  int64_t integer(int64_t a, int64_t b);  // [a, b], both ends included, no modulo bias

 private:
  uint32_t bounded(uint32_t bound);  // [0, bound), bound > 0
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

// The process-wide source for everything that need not repeat between runs.
Pcg32& global_rng();
void seed_global_from_clock();

}  // namespace eng
