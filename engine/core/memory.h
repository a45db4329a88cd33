#pragma once
// The game's own memory figure: what the engine allocates for meshes, textures and collision
// shapes, counted as it allocates and frees them. Memory of the GL driver, the platform
// libraries and the loader is not in it, so the figure means the same on every driver.
#include <cstddef>

namespace eng {

enum class MemKind { MeshArrays, MeshBuffers, Textures, Collision };
inline constexpr int MEM_KINDS = 4;

// Bytes of one kind, or of all kinds together, in use now.
size_t counted_bytes(MemKind kind);
size_t static_memory_bytes();

// A charge held by the owner of an allocation: counted while it lives, released with it.
class MemoryCharge {
 public:
  MemoryCharge() = default;
  MemoryCharge(MemKind kind, size_t bytes);
  ~MemoryCharge();
  MemoryCharge(MemoryCharge&& o) noexcept;
  MemoryCharge& operator=(MemoryCharge&& o) noexcept;
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;

  size_t bytes() const { return bytes_; }

 private:
  void release();

  MemKind kind_ = MemKind::MeshArrays;
  size_t bytes_ = 0;
};

}  // namespace eng
