/*
 * Builds a node tree from a loaded scene without changing the scene. instance_scene makes one mesh
 * per GltfMesh, passing each surface through surface_arrays for its vertices and surface_material
 * for its look. The skeleton node is created before the meshes, because skinned instances are hung
 * under it as the loop reaches them.
 */
#include "engine/assets/scene_instance.h"

#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/skeleton_node.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

std::shared_ptr<StandardMaterial> surface_material(const GltfSurface& s) {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo_color = s.base_color;
  m->roughness = 0.85f;
  if (s.base_color_image) {
    m->albedo_texture = Texture::from_image(*s.base_color_image);
    m->albedo_texture->path = s.base_color_image_name;
  }
  if (s.alpha_mode == GltfAlphaMode::Mask) {
    m->transparency = Material::Transparency::AlphaScissor;
    m->alpha_scissor = s.alpha_cutoff;
  } else if (s.alpha_mode == GltfAlphaMode::Blend) {
    m->transparency = Material::Transparency::Blend;
  }
  if (s.double_sided) m->cull = Material::Cull::Disabled;
  return m;
}

// Only the vertices the surface's triangles use (files often share one vertex list between
// surfaces), renumbered in first-use order.
MeshArrays used_vertices(const MeshArrays& in) {
  // Without indices there is nothing to trace use by, so the arrays pass through whole.
  if (in.indices.empty()) return in;
  std::vector<int> remap(in.positions.size(), -1);
  std::vector<uint32_t> order;
  MeshArrays out;
  for (uint32_t i : in.indices) {
    // Indices 7, 3, 7 become 0, 1, 0 with order {7, 3}. Each index must be below positions.size(),
    // since it subscripts remap directly.
    if (remap[i] < 0) {
      remap[i] = static_cast<int>(order.size());
      order.push_back(i);
    }
    out.indices.push_back(static_cast<uint32_t>(remap[i]));
  }
  // With every vertex in use, the input goes back in its own order and the renumbering is dropped.
  if (order.size() == in.positions.size()) return in;
  auto pick = [&](const auto& src, auto& dst) {
    // An array that does not run parallel to the positions, an absent one included, stays empty in
    // the result.
    if (src.size() != in.positions.size()) return;
    for (uint32_t i : order) dst.push_back(src[i]);
  };
  pick(in.positions, out.positions);
  pick(in.normals, out.normals);
  pick(in.colors, out.colors);
  pick(in.tangents, out.tangents);
  pick(in.uvs, out.uvs);
  pick(in.uv2s, out.uv2s);
  pick(in.bone_indices, out.bone_indices);
  pick(in.bone_weights, out.bone_weights);
  return out;
}

MeshArrays surface_arrays(const GltfSurface& s) {
  MeshArrays a = s.arrays;
  if (s.skin) {
    // Joints and weights must be in the arrays before used_vertices runs, or they would keep the
    // old numbering while the positions move.
    a.bone_indices.reserve(s.skin->joints.size());
    for (const glm::u16vec4& j : s.skin->joints) a.bone_indices.push_back(glm::vec4(j));
    a.bone_weights = s.skin->weights;
  }
  a = used_vertices(a);
  if (a.tangents.empty() && a.normals.size() == a.positions.size() && a.uvs.size() == a.positions.size())
    generate_tangents(a);
  return a;
}

}  // namespace

std::unique_ptr<Object3D> instance_scene(const GltfScene& scene, const std::string& name) {
  auto root = std::make_unique<Object3D>(name);
  Skeleton3D* skel = nullptr;
  if (scene.skeleton) skel = root->add(std::make_unique<Skeleton3D>(*scene.skeleton, "Skeleton"));
  for (const GltfMesh& gm : scene.meshes) {
    auto mesh = std::make_shared<Mesh>();
    bool skinned = false;
    for (const GltfSurface& s : gm.surfaces) {
      // One skinned surface is enough to make the whole mesh skinned.
      skinned = skinned || s.skin.has_value();
      mesh->add_surface(surface_arrays(s), surface_material(s));
    }
    if (mesh->surface_count() == 0) continue;
    auto mi = std::make_unique<MeshInstance>(gm.name);
    mi->mesh = std::move(mesh);
    // A skinned mesh in a scene without a skeleton takes the other branch and is placed by its
    // node transform.
    if (skinned && skel) {
      skel->add_child(std::move(mi));  // skinned vertices are placed by the joints alone
    } else {
      mi->transform = Transform3D::from_mat4(gm.transform);
      root->add_child(std::move(mi));
    }
  }
  if (!scene.clips.empty()) {
    auto player = std::make_unique<AnimationPlayer>("AnimationPlayer");
    player->clips = scene.clips;
    root->add_child(std::move(player));
  }
  return root;
}

}  // namespace eng
