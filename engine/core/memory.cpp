// Counters of the game's own allocations.
#include "engine/core/memory.h"

#include <atomic>
#include <utility>

namespace eng {

namespace {

// Indexed by the value of MemKind, so MEM_KINDS must match the enum. Relaxed order is enough
// because a counter publishes no other data.
std::atomic<size_t> counters[MEM_KINDS];

std::atomic<size_t>& counter(MemKind kind) { return counters[static_cast<int>(kind)]; }

}  // namespace

size_t counted_bytes(MemKind kind) { return counter(kind).load(std::memory_order_relaxed); }

size_t static_memory_bytes() {
  size_t total = 0;
  for (const auto& c : counters) total += c.load(std::memory_order_relaxed);
  return total;
}

MemoryCharge::MemoryCharge(MemKind kind, size_t bytes) : kind_(kind), bytes_(bytes) {
  counter(kind_).fetch_add(bytes_, std::memory_order_relaxed);
}

MemoryCharge::~MemoryCharge() { release(); }

// Leaving 0 in the source makes its destructor subtract nothing, so a moved charge is counted
// once.
MemoryCharge::MemoryCharge(MemoryCharge&& o) noexcept : kind_(o.kind_), bytes_(std::exchange(o.bytes_, 0)) {}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& o) noexcept {
  if (this != &o) {
    // The old bytes go back under the old kind, so this must come before kind_ changes.
    release();
    kind_ = o.kind_;
    bytes_ = std::exchange(o.bytes_, 0);
  }
  return *this;
}

void MemoryCharge::release() {
  if (bytes_) counter(kind_).fetch_sub(bytes_, std::memory_order_relaxed);
  bytes_ = 0;
}

}  // namespace eng
