#pragma once
// Scene nodes the renderer draws or reads: meshes, multi-instance meshes, camera, lights
// and the environment (sky, ambient light, depth fog).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/object3d.h"

namespace eng {

class Material;
class Texture;

enum class ShadowCasting { Off, On, ShadowsOnly };

class MeshInstance : public Object3D {
 public:
  using Object3D::Object3D;
  using ShadowCasting = eng::ShadowCasting;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material_override;  // replaces every surface's material
  ShadowCasting cast_shadow = ShadowCasting::On;
  uint32_t layers = 1;  // lit by the point lights whose cull_mask shares a bit
  // Metres taken off the view depth the renderer sorts by: a larger offset draws an opaque
  // instance earlier (ahead of what lies under it) and a transparent one later.
  float sorting_offset = 0.0f;
  // Culling: a fixed box in the instance's own space in place of the mesh's bounds, grown on
  // every side by the margin. Skinned surfaces follow the nearest Skeleton3D above.
  std::optional<AABB> custom_aabb;
  float extra_cull_margin = 0.0f;  // without a custom box or margin, each surface is culled alone
};

struct MultiMeshGpu;  // instance buffer, owned by the multimesh

// A mesh drawn many times with per-instance transforms (and optional colours) in one draw
// call per surface. Instance colours are linear and multiply COLOR (also INSTANCE_COLOR).
class MultiMesh {
 public:
  MultiMesh();
  ~MultiMesh();
  MultiMesh(const MultiMesh&) = delete;
  MultiMesh& operator=(const MultiMesh&) = delete;

  std::shared_ptr<Mesh> mesh;
  // Drawn in place of mesh where the instances' nearest point is farther than far_distance
  // from the camera: a cheaper shape for far away.
  std::shared_ptr<Mesh> far_mesh;
  float far_distance = 0.0f;

  // New instances get the identity transform and white. Instance indices run 0..count - 1.
  void set_instance_count(int n);
  int instance_count() const { return static_cast<int>(transforms_.size()); }
  // Draws only the first n instances (-1: all).
  void set_visible_instance_count(int n) { visible_count_ = n; }
  // Changes whenever the instance count or a transform changes.
  uint64_t shape_version() const { return shape_version_; }
  int visible_instance_count() const;
  void set_instance_transform(int i, const Transform3D& t);
  Transform3D instance_transform(int i) const;
  void set_instance_color(int i, const glm::vec4& c);
  glm::vec4 instance_color(int i) const;
  // Bounds of all instances in the multimesh's own space.
  AABB aabb() const;

  // Renderer side: uploads changed instance data; the vertex array of a mesh surface
  // reading this multimesh's instances.
  unsigned gpu_buffer() const;
  unsigned gpu_vao(size_t surface, bool far = false) const;

 private:
  void check_instance(int i) const;

  std::vector<Transform3D> transforms_;
  std::vector<glm::vec4> colors_;
  int visible_count_ = -1;
  uint64_t shape_version_ = 0;
  mutable bool dirty_ = true;
  mutable bool aabb_dirty_ = true;
  mutable AABB aabb_;
  mutable std::unique_ptr<MultiMeshGpu> gpu_;
};

class MultiMeshInstance : public Object3D {
 public:
  using Object3D::Object3D;
  using ShadowCasting = eng::ShadowCasting;
  std::shared_ptr<MultiMesh> multimesh;
  std::shared_ptr<Material> material_override;
  ShadowCasting cast_shadow = ShadowCasting::On;
  uint32_t layers = 1;
  float sorting_offset = 0.0f;
};

class Camera : public Object3D {
 public:
  using Object3D::Object3D;
  float fov_deg = 70.0f;  // vertical
  float near_plane = 0.05f;
  float far_plane = 4000.0f;

  void make_current();  // the tree's current camera (takes effect when inside a tree)
  bool is_current() const;
  glm::mat4 projection(float aspect) const;
  glm::mat4 view() const;  // inverse of the global transform
  // World-space ray through a screen point (pixels, origin top-left).
  glm::vec3 project_ray_origin(glm::vec2 screen, glm::vec2 viewport) const;
  glm::vec3 project_ray_normal(glm::vec2 screen, glm::vec2 viewport) const;
  // Screen pixel (origin top-left) of a world point; z of the result is the view depth.
  glm::vec3 unproject_position(const glm::vec3& world, glm::vec2 viewport) const;

 protected:
  void ready() override;

 private:
  bool wants_current_ = false;  // make_current called before entering a tree
};

// Light travels along the node's own -z axis.
class DirectionalLight : public Object3D {
 public:
  using Object3D::Object3D;
  enum class ShadowMode { Orthogonal, Parallel2Splits, Parallel4Splits };
  glm::vec3 color{1.0f};  // sRGB
  float energy = 1.0f;
  bool shadow_enabled = false;
  // Parallel4Splits is drawn as two splits (split_1, then up to the max distance).
  ShadowMode shadow_mode = ShadowMode::Parallel4Splits;
  float shadow_max_distance = 100.0f;
  float shadow_bias = 0.1f;  // metres along the light
  float split_1 = 0.1f, split_2 = 0.2f, split_3 = 0.5f;
  bool blend_splits = false;

  glm::vec3 direction() const;  // world, unit, the way the light travels
};

class PointLight : public Object3D {
 public:
  using Object3D::Object3D;
  glm::vec3 color{1.0f};  // sRGB
  float energy = 1.0f;
  float range = 5.0f;
  float attenuation = 1.0f;
  uint32_t cull_mask = ~0u;  // lights only the instances whose layers share a bit
};

struct Environment {
  enum class Background { Sky, Color };
  Background background = Background::Sky;
  std::shared_ptr<Texture> sky_panorama;  // equirectangular; top row straight up
  float sky_energy = 1.0f;
  glm::vec3 background_color{0.0f};  // sRGB
  glm::vec3 ambient_color{0.0f};     // sRGB
  float ambient_energy = 1.0f;
  // 0: no ambient from the sky; above 0 mixes the sky's average colour in by this fraction.
  float ambient_sky_contribution = 1.0f;
  bool fog_enabled = false;
  glm::vec3 fog_color{0.5f};  // sRGB
  float fog_depth_begin = 10.0f, fog_depth_end = 100.0f;
  float fog_sun_amount = 0.0f;
  bool fog_height_enabled = false;  // not drawn: height fog is not built
  // The frame's last step: a filmic tone map at this exposure, or, off, colours clip at white.
  bool tone_map = false;
  float exposure = 1.0f;
};

class EnvironmentHolder : public Node {
 public:
  using Node::Node;
  std::shared_ptr<Environment> environment;
};

}  // namespace eng
