// The game's own memory figure: counted meshes and textures, and nothing else.
#include "engine/core/memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/clock.h"
#include "engine/render/gl.h"
#include "tests/render/render_fixture.h"

namespace eng::test {
namespace {

constexpr size_t MIB = 1 << 20;

class MemoryFigure : public RenderTest {};

TEST_F(MemoryFigure, LargeDriverAndHeapAllocationsDoNotMoveIt) {
  const size_t before = static_memory_bytes();
  const size_t resident_before = resident_memory_bytes();
  // A buffer the driver holds in this process, and a plain heap block, both outside the count.
  std::vector<char> data(96 * MIB, 7);
  GLuint buf = 0;
  glGenBuffers(1, &buf);
  glBindBuffer(GL_ARRAY_BUFFER, buf);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size()), data.data(), GL_STATIC_DRAW);
  glFinish();
  std::vector<char> heap(64 * MIB, 3);
  EXPECT_GT(resident_memory_bytes(), resident_before + 120 * MIB);  // the process did grow
  EXPECT_EQ(static_memory_bytes(), before);
  glDeleteBuffers(1, &buf);
  EXPECT_EQ(heap[1234] + data[4321], 10);
}

TEST_F(MemoryFigure, CountsTexturesAndMeshesWhileTheyLive) {
  const size_t before = static_memory_bytes();
  {
    Image img = Image::create(512, 512, Image::Format::RGBA8);
    auto tex = Texture::from_image(img, TextureFlags{true, true, true});
    const size_t px = 512 * 512 * 4;
    EXPECT_GE(counted_bytes(MemKind::Textures), px + px / 3);
    EXPECT_EQ(static_memory_bytes() - before, px + px / 3);
  }
  EXPECT_EQ(static_memory_bytes(), before);
  {
    auto mesh = make_box({1, 1, 1});
    const size_t arrays = static_memory_bytes() - before;
    EXPECT_GT(arrays, 24u * sizeof(glm::vec3));
    add_camera({0, 0, 4}, {0, 0, 0});
    add_mesh(mesh, {0, 0, 0});
    draw();  // uploads the buffers
    EXPECT_GT(static_memory_bytes() - before, arrays + 24 * 16 * sizeof(float));
  }
  tree.reset();
  EXPECT_EQ(static_memory_bytes(), before);
}

}  // namespace
}  // namespace eng::test
