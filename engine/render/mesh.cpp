/*
 * Checks, measures and stores mesh surfaces on the CPU, and copies each to GL buffers the first
 * time its GPU side is asked for. Arrays pass the surface checks before they are kept, so the
 * upload and the triangle counts rely on whole triangles and in-range indices without testing
 * again. The upload interleaves the attributes into one vertex buffer, with optional index and
 * skin buffers, and records the layout in a vertex array. That layout code also serves
 * multimeshes, which pass an instance buffer to get vertex arrays of their own over the same data.
 * Everything that uploads or builds vertex arrays needs a current GL context.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/render/gl.h"
#include "engine/render/mesh_gpu.h"

namespace eng {

AABB AABB::transformed(const glm::mat4& m) const {
  AABB out;
  // An empty box has min at the largest float and max at its negative, so transforming its corners
  // would yield a huge box instead of an empty one.
  if (!valid()) return out;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick min or max per axis, so 0..7 visits every corner: i = 5 (binary
    // 101) gives max.x, min.y, max.z.
    glm::vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    out.expand(glm::vec3(m * glm::vec4(c, 1.0f)));
  }
  return out;
}

// Sums a tangent and a bitangent per triangle into its three vertices, then makes each vertex's
// tangent perpendicular to its normal and stores the handedness in w. Vertices shared through the
// indices get a blend of their triangles, while those of a non-indexed list see only their own.
void generate_tangents(MeshArrays& a) {
  size_t n = a.positions.size();
  JZ_CHECK(a.normals.size() == n && a.uvs.size() == n, "tangents need a normal and a uv per vertex: ", n,
           " positions, ", a.normals.size(), " normals, ", a.uvs.size(), " uvs");
  std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bit(n, glm::vec3(0.0f));
  size_t count = a.index_count();
  auto idx = [&](size_t k) { return a.indices.empty() ? static_cast<uint32_t>(k) : a.indices[k]; };
  // Written as k + 2 < count so that an empty list does not wrap the unsigned arithmetic; one or
  // two leftover indices are ignored.
  for (size_t k = 0; k + 2 < count; k += 3) {
    uint32_t i0 = idx(k), i1 = idx(k + 1), i2 = idx(k + 2);
    // These arrays need not have been through check_surface yet, so a triangle with an index out
    // of range is skipped instead of read.
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    glm::vec3 e1 = a.positions[i1] - a.positions[i0], e2 = a.positions[i2] - a.positions[i0];
    glm::vec2 d1 = a.uvs[i1] - a.uvs[i0], d2 = a.uvs[i2] - a.uvs[i0];
    float det = d1.x * d2.y - d2.x * d1.y;
    // The determinant is twice the signed uv area. When the uvs collapse to a line or a point, the
    // division below has no usable result, so the triangle adds nothing.
    if (std::fabs(det) < 1e-12f) continue;
    float r = 1.0f / det;
    // Solves e1 = d1.x * t + d1.y * b and e2 = d2.x * t + d2.y * b for t and b. With d1 = (1, 0)
    // and d2 = (0, 1), t is simply e1 and b is e2.
    glm::vec3 t = (e1 * d2.y - e2 * d1.y) * r;
    glm::vec3 b = (e2 * d1.x - e1 * d2.x) * r;
    for (uint32_t i : {i0, i1, i2}) {
      tan[i] += t;
      bit[i] += b;
    }
  }
  a.tangents.resize(n);
  for (size_t i = 0; i < n; ++i) {
    glm::vec3 nn = a.normals[i];
    // Removes the part along the normal, which leaves the tangent in the surface plane.
    glm::vec3 t = tan[i] - nn * glm::dot(nn, tan[i]);
    if (glm::dot(t, t) < 1e-12f) {  // no uv gradient: any axis perpendicular to the normal
      // The x axis serves unless the normal nearly follows it, where the cross product would
      // shrink towards zero; then y is used. The second cross product turns the result into that
      // axis projected on the plane: normal (0, 1, 0) gives tangent (1, 0, 0).
      t = std::fabs(nn.x) < 0.9f ? glm::cross(glm::vec3(1, 0, 0), nn) : glm::cross(glm::vec3(0, 1, 0), nn);
      t = glm::cross(nn, t);
    }
    t = glm::normalize(t);
    // Mirrored uvs make the summed bitangent oppose cross(normal, tangent), giving -1. A zero sum
    // counts as +1.
    float w = glm::dot(glm::cross(nn, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
    a.tangents[i] = glm::vec4(t, w);
  }
}

Mesh::Mesh() = default;
// Defined here because destroying the surfaces' unique_ptr needs MeshGpu as a complete type.
Mesh::~Mesh() = default;

namespace {

// An attribute array is either missing (empty) or holds one entry per vertex.
template <class V>
void check_attribute(const std::vector<V>& values, size_t vertices, const char* name) {
  JZ_CHECK(values.empty() || values.size() == vertices, "a surface has ", values.size(), " ", name, " for ",
           vertices, " vertices");
}

void check_surface(const MeshArrays& a) {
  const size_t n = a.vertex_count();
  check_attribute(a.normals, n, "normals");
  check_attribute(a.colors, n, "colours");
  check_attribute(a.tangents, n, "tangents");
  check_attribute(a.uvs, n, "uvs");
  check_attribute(a.uv2s, n, "uv2s");
  check_attribute(a.bone_indices, n, "bone indices");
  check_attribute(a.bone_weights, n, "bone weights");
  // Without indices the count is that of the positions, so 7 unindexed vertices fail here just as
  // 7 indices do.
  JZ_CHECK(a.index_count() % 3 == 0, "a surface of ", a.index_count(), " indices is not whole triangles");
  for (uint32_t i : a.indices) JZ_CHECK(i < n, "a surface index ", i, " points past its ", n, " vertices");
}

size_t array_bytes(const MeshArrays& a) {
  return (a.positions.size() + a.normals.size()) * sizeof(glm::vec3) +
         (a.colors.size() + a.tangents.size()) * sizeof(glm::vec4) +
         (a.uvs.size() + a.uv2s.size()) * sizeof(glm::vec2) + a.indices.size() * sizeof(uint32_t);
}

}  // namespace

void Mesh::add_surface(MeshArrays arrays, std::shared_ptr<Material> material) {
  check_surface(arrays);
  AABB box;
  for (const glm::vec3& p : arrays.positions) box.expand(p);
  // A surface without positions leaves the mesh bounds alone; expanding by its inverted limits
  // would blow them up to the whole float range.
  if (box.valid()) {
    aabb_.expand(box.min);
    aabb_.expand(box.max);
  }
  // Has to be measured before the arrays are moved into the surface on the next line.
  MemoryCharge charge(MemKind::MeshArrays, array_bytes(arrays));
  surfaces_.push_back(Surface{std::move(arrays), std::move(material), box, nullptr, std::move(charge)});
}

void Mesh::set_surface_material(size_t i, std::shared_ptr<Material> material) {
  check_surface_index(i);
  surfaces_[i].material = std::move(material);
}

void Mesh::check_surface_index(size_t i) const {
  JZ_CHECK(i < surfaces_.size(), "surface ", i, " of a mesh with ", surfaces_.size());
}

size_t Mesh::triangle_count() const {
  size_t n = 0;
  for (const Surface& s : surfaces_) n += s.arrays.index_count() / 3;
  return n;
}

size_t Mesh::vertex_count() const {
  size_t n = 0;
  for (const Surface& s : surfaces_) n += s.arrays.vertex_count();
  return n;
}

const MeshGpu& Mesh::gpu(size_t surface) const {
  check_surface_index(surface);
  const Surface& s = surfaces_[surface];
  // The buffers sit behind a pointer, so a returned reference stays good when later surfaces make
  // the vector reallocate.
  if (!s.gpu) s.gpu = std::make_unique<MeshGpu>(s.arrays);
  return *s.gpu;
}

namespace {

// Puts back the vertex array that was bound when it was made.
struct VaoRestore {
  GLint prev = 0;
  VaoRestore() { glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prev); }
  ~VaoRestore() { glBindVertexArray(static_cast<GLuint>(prev)); }
};

}  // namespace

MeshGpu::MeshGpu(const MeshArrays& a) {
  size_t n = a.positions.size();
  std::vector<float> v(n * VERTEX_FLOATS);
  for (size_t i = 0; i < n; ++i) {
    float* o = &v[i * VERTEX_FLOATS];
    // Missing attributes get neutral values, so one vertex layout serves every surface: normal up,
    // tangent along x, white, zero uvs.
    glm::vec3 nn = i < a.normals.size() ? a.normals[i] : glm::vec3(0, 1, 0);
    glm::vec4 t = i < a.tangents.size() ? a.tangents[i] : glm::vec4(1, 0, 0, 1);
    glm::vec4 c = i < a.colors.size() ? a.colors[i] : glm::vec4(1.0f);
    glm::vec2 uv = i < a.uvs.size() ? a.uvs[i] : glm::vec2(0.0f);
    glm::vec2 uv2 = i < a.uv2s.size() ? a.uv2s[i] : glm::vec2(0.0f);
    // The order here must agree with the float offsets in make_vao: position 0, normal 3, tangent
    // 6, colour 10, uv 14, uv2 16.
    const float src[VERTEX_FLOATS] = {a.positions[i].x,
                                      a.positions[i].y,
                                      a.positions[i].z,
                                      nn.x,
                                      nn.y,
                                      nn.z,
                                      t.x,
                                      t.y,
                                      t.z,
                                      t.w,
                                      c.r,
                                      c.g,
                                      c.b,
                                      c.a,
                                      uv.x,
                                      uv.y,
                                      uv2.x,
                                      uv2.y};
    std::copy(src, src + VERTEX_FLOATS, o);
  }
  // Element-buffer bindings belong to the bound vertex array: uploading under the last drawn
  // one would swap its indices for these, so none is bound while the buffers are made.
  VaoRestore keep;
  glBindVertexArray(0);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
  // add_surface checked that the indices are whole triangles inside the vertex arrays.
  if (!a.indices.empty()) {
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, a.indices.size() * sizeof(uint32_t), a.indices.data(),
                 GL_STATIC_DRAW);
  }
  if (a.skinned()) {
    std::vector<glm::vec4> skin;
    skin.reserve(2 * n);
    // Each vertex takes two vec4s, bone numbers then weights, which is the stride and order
    // make_vao assumes.
    for (size_t i = 0; i < n; ++i) skin.insert(skin.end(), {a.bone_indices[i], a.bone_weights[i]});
    glGenBuffers(1, &skin_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, skin_vbo);
    glBufferData(GL_ARRAY_BUFFER, skin.size() * sizeof(glm::vec4), skin.data(), GL_STATIC_DRAW);
  }
  count = static_cast<int>(a.index_count());
  vertices = static_cast<int>(n);
  charge = MemoryCharge(MemKind::MeshBuffers, v.size() * sizeof(float) + a.indices.size() * sizeof(uint32_t));
  // Comes last because make_vao reads the buffer names set above. Zero means no per-instance
  // slots.
  vao = make_vao(0);
}

// The caller owns the returned vertex array and must delete it; the buffers it refers to stay with
// this object.
unsigned MeshGpu::make_vao(unsigned instance_buffer) const {
  VaoRestore keep;  // the renderer's draw keeps track of the bound vertex array
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  glBindVertexArray(id);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = VERTEX_FLOATS * sizeof(float);
  struct Attr {
    GLuint slot;
    int size, offset;
  };
  for (Attr at : {Attr{SLOT_POSITION, 3, 0}, Attr{SLOT_NORMAL, 3, 3}, Attr{SLOT_TANGENT, 4, 6},
                  Attr{SLOT_COLOR, 4, 10}, Attr{SLOT_UV, 2, 14}, Attr{SLOT_UV2, 2, 16}}) {
    glEnableVertexAttribArray(at.slot);
    // GL records the buffer bound to GL_ARRAY_BUFFER at this call, so each group of attributes
    // binds its buffer first. Offsets are in bytes: the tangent's 6 floats become 24.
    glVertexAttribPointer(at.slot, at.size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(at.offset * sizeof(float))));
  }
  if (skin_vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, skin_vbo);
    for (GLuint c = 0; c < 2; ++c) {
      glEnableVertexAttribArray(SLOT_BONES + c);
      glVertexAttribPointer(SLOT_BONES + c, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(c * sizeof(glm::vec4))));
    }
  }
  if (instance_buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    const GLsizei istride = INSTANCE_FLOATS * sizeof(float);
    // Five vec4s per instance: the four matrix columns, then the colour at byte 64.
    for (GLuint c = 0; c < 5; ++c) {
      GLuint slot = c < 4 ? SLOT_INSTANCE_XFORM + c : SLOT_INSTANCE_COLOR;
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, istride,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(c * 4 * sizeof(float))));
      // Advances once per instance instead of once per vertex.
      glVertexAttribDivisor(slot, 1);
    }
  }
  // The index buffer binding is stored in the vertex array, so it must be set while id is still
  // bound.
  if (ibo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  return id;
}

MeshGpu::~MeshGpu() {
  // Once GL is gone the delete calls cannot be made, so a mesh outliving it just drops the names.
  if (!gl_available()) return;
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  if (skin_vbo) glDeleteBuffers(1, &skin_vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
}

}  // namespace eng
