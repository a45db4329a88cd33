/*
 * Keeps one process-wide table that maps slot numbers to object addresses. Freed slots form a
 * linked list through next_free and are reused last freed first. The generation outlives each
 * object and tells an old handle from a new one: free slot 1 at generation 1, and its next object
 * has generation 2, so handle (1, 1) reads null.
 */
#include "engine/core/handle.h"

#include <vector>

#include "engine/core/check.h"

namespace eng {

namespace {

struct HandleSlot {
  void* obj = nullptr;
  uint32_t generation = 1;  // a handle with generation 0 never resolves
  uint32_t next_free = 0;
};

struct SlotTable {
  std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);  // slot 0 is null
  // 0 ends the list, which works because slot 0 is not handed out.
  uint32_t free_head = 0;
};

SlotTable& table() {
  static SlotTable t;
  return t;
}

bool live_index(const SlotTable& t, uint32_t index) { return index != 0 && index < t.slots.size(); }

}  // namespace

uint32_t acquire_slot(void* obj) {
  JZ_CHECK(obj, "a slot refers to a live object");
  SlotTable& t = table();
  uint32_t index = t.free_head;
  if (index != 0) {
    t.free_head = t.slots[index].next_free;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  // Taken after emplace_back, which may move the slots.
  HandleSlot& s = t.slots[index];
  s.obj = obj;
  s.next_free = 0;
  return index;
}

void release_slot(uint32_t index) {
  SlotTable& t = table();
  // A null object marks a free slot. Releasing one again would link it into the list twice and
  // give two objects the same slot.
  if (!live_index(t, index) || !t.slots[index].obj) return;
  HandleSlot& s = t.slots[index];
  s.obj = nullptr;
  // Skip 0 on wrap-around so that a default handle stays null.
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s.next_free = t.free_head;
  t.free_head = index;
}

void* resolve(uint32_t index, uint32_t generation) {
  const SlotTable& t = table();
  if (!live_index(t, index)) return nullptr;
  const HandleSlot& s = t.slots[index];
  return s.generation == generation ? s.obj : nullptr;
}

uint32_t slot_generation(uint32_t index) {
  const SlotTable& t = table();
  return live_index(t, index) ? t.slots[index].generation : 0;
}

}  // namespace eng
