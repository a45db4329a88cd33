#pragma once
// GL buffers of one mesh surface (renderer side).
#include "engine/core/memory.h"
#include "engine/render/mesh.h"

namespace eng {

struct MeshGpu {
  explicit MeshGpu(const MeshArrays& arrays);
  ~MeshGpu();
  MeshGpu(const MeshGpu&) = delete;
  MeshGpu& operator=(const MeshGpu&) = delete;

  // A vertex array over this surface; with an instance buffer its per-instance slots read it.
  unsigned make_vao(unsigned instance_buffer) const;

  unsigned vbo = 0, ibo = 0, vao = 0;
  unsigned skin_vbo = 0;  // bone numbers and weights, interleaved; 0 for unskinned surfaces
  int count = 0;          // indices (or vertices when not indexed) to draw
  int vertices = 0;
  MemoryCharge charge;  // bytes of the uploaded buffers
};

}  // namespace eng
