/*
 * Keeps the instance data of multimeshes and mirrors it to the GPU on demand, and does the view,
 * projection and picking maths of cameras and the direction of the sun. Setters on a multimesh
 * only change CPU arrays and mark them dirty; the next request for its buffer or vertex array
 * uploads them in one go. Vertex arrays tie a mesh's own buffers to the instance buffer and are
 * cached apart for the near and far mesh.
 */
#include "engine/render/nodes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/check.h"
#include "engine/render/gl.h"
#include "engine/render/mesh_gpu.h"
#include "engine/scene/scene_tree.h"

namespace eng {

// The vertex arrays of one mesh's surfaces reading the instance buffer.
struct MeshVaos {
  const Mesh* mesh = nullptr;  // mesh the vertex arrays were made for
  std::vector<GLuint> vaos;

  void drop() {
    if (!vaos.empty()) glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
    vaos.clear();
  }
  GLuint get(const Mesh* m, size_t surface, GLuint buffer) {
    // The buffer is not compared: a multimesh creates its buffer name once and keeps it, even when
    // the storage grows. A null mesh ends up with no vertex arrays and returns 0.
    if (mesh != m || vaos.size() != (m ? m->surface_count() : 0)) {
      drop();
      mesh = m;
      if (m)
        for (size_t s = 0; s < m->surface_count(); ++s) vaos.push_back(m->gpu(s).make_vao(buffer));
    }
    return surface < vaos.size() ? vaos[surface] : 0;
  }
};

struct MultiMeshGpu {
  GLuint buffer = 0;
  size_t capacity = 0;  // instances the buffer holds
  MeshVaos near, far;
  std::vector<float> staging;

  ~MultiMeshGpu() {
    // drop() calls GL without asking, so this test has to come before it.
    if (!gl_available()) return;
    near.drop();
    far.drop();
    if (buffer) glDeleteBuffers(1, &buffer);
  }
};

MultiMesh::MultiMesh() = default;
MultiMesh::~MultiMesh() = default;

void MultiMesh::check_instance(int i) const {
  JZ_CHECK(i >= 0 && i < instance_count(), "instance ", i, " of a multimesh of ", instance_count());
}

void MultiMesh::set_instance_count(int n) {
  JZ_CHECK(n >= 0, "a multimesh of ", n, " instances");
  transforms_.resize(n);
  // Kept the same length as the transforms, since the upload reads both with one index. Shrinking
  // keeps the first n instances.
  colors_.resize(n, glm::vec4(1.0f));
  dirty_ = aabb_dirty_ = true;
  ++shape_version_;
}

int MultiMesh::visible_instance_count() const {
  int n = instance_count();
  // A limit above the count is cut down to it: 10 of 4 instances gives 4.
  return visible_count_ < 0 ? n : std::min(visible_count_, n);
}

void MultiMesh::set_instance_transform(int i, const Transform3D& t) {
  check_instance(i);
  transforms_[i] = t;
  dirty_ = aabb_dirty_ = true;
  ++shape_version_;
}

Transform3D MultiMesh::instance_transform(int i) const {
  check_instance(i);
  return transforms_[i];
}

void MultiMesh::set_instance_color(int i, const glm::vec4& c) {
  check_instance(i);
  colors_[i] = c;
  // Colours affect neither the bounds nor the shape version, so only the upload is marked.
  dirty_ = true;
}

glm::vec4 MultiMesh::instance_color(int i) const {
  check_instance(i);
  return colors_[i];
}

AABB MultiMesh::aabb() const {
  if (aabb_dirty_) {
    aabb_ = AABB{};
    if (mesh) {
      AABB local = mesh->aabb();
      for (int i = 0; i < visible_instance_count(); ++i)
        aabb_.merge(local.transformed(transforms_[i].to_mat4()));
    }
    aabb_dirty_ = false;
  }
  return aabb_;
}

unsigned MultiMesh::gpu_buffer() const {
  if (!gpu_) gpu_ = std::make_unique<MultiMeshGpu>();
  MultiMeshGpu& g = *gpu_;
  if (!g.buffer) glGenBuffers(1, &g.buffer);
  if (dirty_) {
    size_t n = transforms_.size();
    // Room for at least one instance, so the buffer gets real storage even when the multimesh is
    // empty.
    g.staging.resize(std::max<size_t>(n, 1) * INSTANCE_FLOATS);
    for (size_t i = 0; i < n; ++i) {
      glm::mat4 m = transforms_[i].to_mat4();
      float* o = &g.staging[i * INSTANCE_FLOATS];
      // Written column by column, then the colour at float 16, as make_vao lays out the instance
      // slots.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) o[c * 4 + r] = m[c][r];
      for (int k = 0; k < 4; ++k) o[16 + k] = colors_[i][k];
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.buffer);
    // Storage only grows: after 100 instances, uploads of 60 or 80 overwrite the front of the same
    // buffer.
    if (n > g.capacity || g.capacity == 0) {
      g.capacity = std::max<size_t>(n, 1);
      glBufferData(GL_ARRAY_BUFFER, g.capacity * INSTANCE_FLOATS * sizeof(float), g.staging.data(),
                   GL_DYNAMIC_DRAW);
    } else {
      glBufferSubData(GL_ARRAY_BUFFER, 0, n * INSTANCE_FLOATS * sizeof(float), g.staging.data());
    }
    dirty_ = false;
  }
  return g.buffer;
}

unsigned MultiMesh::gpu_vao(size_t surface, bool far) const {
  // Must run first: it creates gpu_, dereferenced on the next line, and brings the instance data
  // up to date.
  unsigned buffer = gpu_buffer();
  MultiMeshGpu& g = *gpu_;
  return far ? g.far.get(far_mesh.get(), surface, buffer) : g.near.get(mesh.get(), surface, buffer);
}

void Camera::make_current() {
  // Remembered so that ready() can apply the request once the camera is in a tree.
  wants_current_ = true;
  if (SceneTree* t = tree()) t->set_current_camera(this);
}

void Camera::ready() {
  if (wants_current_) tree()->set_current_camera(this);
}

bool Camera::is_current() const {
  SceneTree* t = tree();
  return t && t->current_camera() == this;
}

glm::mat4 Camera::projection(float aspect) const {
  // The floor on aspect avoids a division by zero when the viewport has no width.
  return glm::perspective(glm::radians(fov_deg), std::max(aspect, 1e-4f), near_plane, far_plane);
}

glm::mat4 Camera::view() const { return global_transform().affine_inverse().to_mat4(); }

// In a perspective view every ray starts at the camera, whatever the pixel.
glm::vec3 Camera::project_ray_origin(glm::vec2, glm::vec2) const { return global_position(); }

glm::vec3 Camera::project_ray_normal(glm::vec2 screen, glm::vec2 viewport) const {
  // Maps pixels to -1..1 with y turned upwards. In a 200 x 100 viewport with a 90 degree fov,
  // pixel (200, 0) gives ndc (1, 1) and the camera-space direction (2, 1, -1) before normalising.
  glm::vec2 ndc(2.0f * screen.x / viewport.x - 1.0f, 1.0f - 2.0f * screen.y / viewport.y);
  float t = std::tan(glm::radians(fov_deg) * 0.5f);
  glm::vec3 dir(ndc.x * t * viewport.x / viewport.y, ndc.y * t, -1.0f);
  return glm::normalize(global_transform().basis * dir);
}

glm::vec3 Camera::unproject_position(const glm::vec3& world, glm::vec2 viewport) const {
  glm::vec4 v = view() * glm::vec4(world, 1.0f);
  glm::vec4 c = projection(viewport.x / viewport.y) * v;
  // Here w equals the view depth, so a point level with the camera has no screen position and gets
  // pixel (0, 0). Points behind the camera still get a pixel, so callers must look for a negative
  // z.
  if (std::fabs(c.w) < 1e-6f) return {0, 0, -v.z};
  glm::vec2 ndc(c.x / c.w, c.y / c.w);
  return {(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y, -v.z};
}

// Column 2 of the basis is the node's +z axis; normalising removes any scale.
glm::vec3 DirectionalLight::direction() const { return glm::normalize(-global_transform().basis[2]); }

}  // namespace eng
