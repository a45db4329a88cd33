#pragma once
// Process clocks and memory figures.

#include <cstddef>
#include <cstdint>

namespace eng {

double now_seconds();  // monotonic, since the process started
int64_t ticks_msec();  // the same clock in whole milliseconds

// Wall time since the kernel started this process (counts the loader and static set-up,
// which now_seconds does not); falls back to now_seconds when /proc is unreadable.
double seconds_since_process_start();

// Resident memory of the whole process (GL driver and libraries included) in bytes, 0 when
// unknown. The game's own figure is static_memory_bytes (engine/core/memory.h).
size_t resident_memory_bytes();

}  // namespace eng
