#pragma once
// Weak references checked by generation: a handle to a freed object reads null, even after
// its slot has been reused by another object. Single-threaded (the main loop).

#include <concepts>
#include <cstdint>

namespace eng {

// Slot index starts at one so that zero can represent null.
uint32_t acquire_slot(void* obj);
// Bumps the slot's generation, so every handle to it goes stale, and frees it for reuse.
void release_slot(uint32_t index);
void* resolve(uint32_t index, uint32_t generation);
uint32_t slot_generation(uint32_t index);  // 0 for null or unknown indices

// The slot must hold the object's address as a T* (for a class hierarchy with a single
// base chain that is the same address as the base pointer).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(uint32_t index, uint32_t generation) : index(index), generation(generation) {}
  template <class U>
  requires std::convertible_to<U*, T*> Handle(const Handle<U>& other)
      : index(other.index), generation(other.generation) {}

  T* get() const { return static_cast<T*>(resolve(index, generation)); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  bool operator==(const Handle& other) const = default;

  uint32_t index = 0;
  uint32_t generation = 0;
};

template <class T>
Handle<T> make_handle(uint32_t index) {
  return Handle<T>(index, slot_generation(index));
}

}  // namespace eng
