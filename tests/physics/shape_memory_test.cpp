// Triangle-soup shapes are counted in the game's own memory figure while they live.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory.h"
#include "engine/physics/shape.h"

namespace {

TEST(ShapeMemory, ConcaveShapeChargesItsArraysUntilFreed) {
  const size_t before = eng::static_memory_bytes();
  std::vector<glm::vec3> tris;
  for (int i = 0; i < 1000; ++i)
    tris.insert(tris.end(), {glm::vec3(i, 0, 0), glm::vec3(i + 1, 0, 0), glm::vec3(i, 0, 1)});
  {
    auto shape = eng::make_concave_shape(tris);
    ASSERT_NE(shape->bt(), nullptr);
    const size_t charged = eng::static_memory_bytes() - before;
    EXPECT_EQ(charged, eng::counted_bytes(eng::MemKind::Collision));
    // Each of the 1000 triangles adds three corners, so the floor is 3000 times four floats and
    // one int: 60,000 bytes where both types take four.
    EXPECT_GE(charged, 3000 * (4 * sizeof(float) + sizeof(int)));
  }
  // The shape's scope has ended but tris is still alive, so the test vector can't account for a
  // difference here.
  EXPECT_EQ(eng::static_memory_bytes(), before);
}

}  // namespace
