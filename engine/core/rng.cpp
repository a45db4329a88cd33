#include "engine/core/rng.h"

#include <unistd.h>

#include <chrono>
#include <cmath>

namespace eng {

void Pcg32::seed(uint64_t s, uint64_t seq) {
  state_ = 0;
  inc_ = (seq << 1u) | 1u;
  next_u32();
  state_ += s;
  next_u32();
}

uint32_t Pcg32::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

double Pcg32::uniform() { return next_u32() * (1.0 / 4294967296.0); }

double Pcg32::uniform(double a, double b) {
  double r = a + (b - a) * uniform();
  // Rounding can land exactly on b for wide ranges; keep the interval half-open.
  return (b > a && r >= b) ? std::nextafter(b, a) : r;
}

uint32_t Pcg32::bounded(uint32_t bound) {
  // Draws below the threshold would make the low values more likely; reject them.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = next_u32();
    if (r >= threshold) return r % bound;
  }
}

int64_t Pcg32::integer(int64_t a, int64_t b) {
  if (a > b) {
    int64_t t = a;
    a = b;
    b = t;
  }
  uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);  // count - 1
  if (span < 0xFFFFFFFFull)
    return static_cast<int64_t>(static_cast<uint64_t>(a) + bounded(static_cast<uint32_t>(span + 1)));
  // Wide ranges: 64-bit draws with the same rejection rule.
  uint64_t count = span + 1;  // 0 means the full 2^64 range
  for (;;) {
    uint64_t r = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
    if (count == 0) return static_cast<int64_t>(r);
    uint64_t threshold = (0ull - count) % count;
    if (r >= threshold) return static_cast<int64_t>(static_cast<uint64_t>(a) + r % count);
  }
}

Pcg32& global_rng() {
  static Pcg32 rng;
  return rng;
}

void seed_global_from_clock() {
  auto now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  auto mono = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  global_rng().seed(now ^ (mono << 17), static_cast<uint64_t>(getpid()));
}

}  // namespace eng
