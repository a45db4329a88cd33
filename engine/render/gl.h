#pragma once
// GL ES 3.0 entry points and the vertex attribute slots shared by meshes and shaders.
#include <GLES3/gl3.h>

namespace eng {

enum VertexSlot : GLuint {
  SLOT_POSITION = 0,
  SLOT_NORMAL = 1,
  SLOT_TANGENT = 2,
  SLOT_COLOR = 3,
  SLOT_UV = 4,
  SLOT_UV2 = 5,
  SLOT_INSTANCE_XFORM = 6,  // four columns: 6, 7, 8, 9
  SLOT_INSTANCE_COLOR = 10,
  SLOT_BONES = 11,  // then the weights at 12
};

// Interleaved vertex: position, normal, tangent, colour, uv, uv2.
constexpr int VERTEX_FLOATS = 3 + 3 + 4 + 4 + 2 + 2;
// Per-instance record: mat4 columns then colour.
constexpr int INSTANCE_FLOATS = 16 + 4;

// True once the renderer has a GL context (objects made earlier upload on first use).
bool gl_available();
void set_gl_available(bool on);

}  // namespace eng
