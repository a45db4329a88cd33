/*
 * Exercises slots and the handles that refer to them. A slot is acquired for an object, a handle
 * pairs the slot number with its generation, and releasing the slot makes earlier handles read
 * null. Each test releases what it acquires, because slots are shared by the whole process.
 */
#include "engine/core/handle.h"

#include <gtest/gtest.h>

namespace {

struct Thing {
  int id = 0;
};

TEST(Handle, ResolvesWhileTheObjectLives) {
  Thing t{7};
  uint32_t slot = eng::acquire_slot(&t);
  ASSERT_NE(slot, 0u);
  auto h = eng::make_handle<Thing>(slot);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->id, 7);
  EXPECT_EQ(h.get(), &t);
  EXPECT_EQ(h, eng::make_handle<Thing>(slot));
  eng::release_slot(slot);
}

TEST(Handle, StaleHandleReadsNullEvenAfterTheSlotIsReused) {
  Thing first{1}, second{2};
  uint32_t slot = eng::acquire_slot(&first);
  auto old = eng::make_handle<Thing>(slot);
  eng::release_slot(slot);
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);

  uint32_t reused = eng::acquire_slot(&second);
  EXPECT_EQ(reused, slot);  // the free list hands the slot out again
  auto fresh = eng::make_handle<Thing>(reused);
  EXPECT_FALSE(old);
  EXPECT_EQ(fresh->id, 2);
  EXPECT_FALSE(old == fresh);
  eng::release_slot(reused);
}

TEST(Handle, NullAndBogusHandlesReadNull) {
  EXPECT_FALSE(eng::Handle<Thing>());
  EXPECT_FALSE((eng::Handle<Thing>(0, 1)));
  // A slot number far beyond those handed out must read null as well.
  EXPECT_FALSE((eng::Handle<Thing>(4000000000u, 1)));
  EXPECT_EQ(eng::slot_generation(0), 0u);
  Thing t;
  uint32_t slot = eng::acquire_slot(&t);
  EXPECT_FALSE((eng::Handle<Thing>(slot, 0)));
  eng::release_slot(slot);
}

TEST(Handle, DoubleReleaseDoesNotHandOutOneSlotTwice) {
  Thing a, b, c;
  uint32_t slot = eng::acquire_slot(&a);
  eng::release_slot(slot);
  // If the second release freed the slot again, b and c would be given the same one.
  eng::release_slot(slot);
  uint32_t sb = eng::acquire_slot(&b), sc = eng::acquire_slot(&c);
  EXPECT_NE(sb, sc);
  EXPECT_EQ(eng::make_handle<Thing>(sb).get(), &b);
  EXPECT_EQ(eng::make_handle<Thing>(sc).get(), &c);
  eng::release_slot(sb);
  eng::release_slot(sc);
}

struct Base {
  virtual ~Base() = default;
  int kind = 1;
};
struct Derived : Base {};

TEST(Handle, ConvertsToAHandleOfTheBase) {
  Derived d;
  // The cast fixes which address the slot holds. Both handles refer to that one slot, so releasing
  // it empties hb too.
  uint32_t slot = eng::acquire_slot(static_cast<Base*>(&d));
  eng::Handle<Derived> hd = eng::make_handle<Derived>(slot);
  eng::Handle<Base> hb = hd;
  EXPECT_EQ(hb.get(), static_cast<Base*>(&d));
  eng::release_slot(slot);
  EXPECT_FALSE(hb);
}

TEST(Handle, ASlotForNothingFailsTheCheck) {
  EXPECT_DEATH(eng::acquire_slot(nullptr),
               "CHECK failed .*handle.cpp:[0-9]+: obj: a slot refers to a live object");
}

}  // namespace
