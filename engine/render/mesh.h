#pragma once
// Triangle meshes made of surfaces (arrays + material) and the primitive builders.
// The arrays stay on the CPU for readers such as collision; the GPU copy is made on first draw.
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/memory.h"

namespace eng {

class Material;

struct AABB {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{-std::numeric_limits<float>::max()};

  bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  void expand(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void merge(const AABB& o) {
    if (!o.valid()) return;
    expand(o.min);
    expand(o.max);
  }
  // The box enclosing this one after an affine transform.
  AABB transformed(const glm::mat4& m) const;
};

struct MeshArrays {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> colors;    // linear, or sRGB when the material says so
  std::vector<glm::vec4> tangents;  // xyz + w sign of the bitangent
  std::vector<glm::vec2> uvs, uv2s;
  // Skinned surfaces: four skeleton bone numbers per vertex and their weights.
  std::vector<glm::vec4> bone_indices, bone_weights;
  std::vector<uint32_t> indices;  // empty: non-indexed triangle list

  size_t vertex_count() const { return positions.size(); }
  size_t index_count() const { return indices.empty() ? positions.size() : indices.size(); }
  bool skinned() const { return !bone_indices.empty() && bone_weights.size() == bone_indices.size(); }
};

// Fills tangents from positions, normals and uvs (per-vertex, Gram-Schmidt, w = handedness);
// every position needs its normal and uv.
void generate_tangents(MeshArrays& arrays);

struct MeshGpu;  // GL buffers of one surface, owned by the mesh

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Every attribute array is empty or has one entry per position; indices (when given)
  // are whole triangles inside the vertex arrays.
  void add_surface(MeshArrays arrays, std::shared_ptr<Material> material = nullptr);
  size_t surface_count() const { return surfaces_.size(); }
  const MeshArrays& surface_arrays(size_t i) const {
    check_surface_index(i);
    return surfaces_[i].arrays;
  }
  std::shared_ptr<Material> surface_material(size_t i) const {
    check_surface_index(i);
    return surfaces_[i].material;
  }
  void set_surface_material(size_t i, std::shared_ptr<Material> material);
  AABB aabb() const { return aabb_; }
  AABB surface_aabb(size_t i) const {
    check_surface_index(i);
    return surfaces_[i].aabb;
  }
  size_t triangle_count() const;
  size_t vertex_count() const;

  // Renderer side: the surface's GL buffers, uploaded on first call.
  const MeshGpu& gpu(size_t surface) const;

 private:
  void check_surface_index(size_t i) const;

  struct Surface {
    MeshArrays arrays;
    std::shared_ptr<Material> material;
    AABB aabb;
    mutable std::unique_ptr<MeshGpu> gpu;
    MemoryCharge charge;  // bytes of the arrays kept here
  };
  std::vector<Surface> surfaces_;
  AABB aabb_;
};

// Primitives with normals, uvs and tangents, centred on the origin.
std::shared_ptr<Mesh> make_box(glm::vec3 size);
std::shared_ptr<Mesh> make_sphere(float radius, float height, int radial_segments = 32, int rings = 16);
// height is the total length along +y, caps included.
std::shared_ptr<Mesh> make_capsule(float radius, float height, int radial_segments = 32, int rings = 8);
std::shared_ptr<Mesh> make_cylinder(float top_radius, float bottom_radius, float height,
                                    int radial_segments = 32, int rings = 1, bool caps = true);
std::shared_ptr<Mesh> make_quad(glm::vec2 size);  // XY plane, facing +z
std::shared_ptr<Mesh> make_plane(glm::vec2 size, int subdivide_w = 0, int subdivide_d = 0);  // XZ, facing +y

}  // namespace eng
