#pragma once
// Import of single-file glTF 2.0 scenes (.glb): meshes with their materials and embedded
// base-colour pictures, the skin's skeleton and per-vertex joints and weights, and the
// animation clips.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/animation.h"
#include "engine/assets/image.h"
#include "engine/assets/skeleton.h"
#include "engine/assets/skinning.h"
#include "engine/render/mesh.h"

namespace eng {

enum class GltfAlphaMode { Opaque, Mask, Blend };

struct GltfSurface {
  MeshArrays arrays;             // positions, normals, uvs, tangents when the file has them, indices
  std::optional<SkinData> skin;  // joints index the scene's skeleton bones
  std::string material_name;
  glm::vec4 base_color{1.0f};             // base colour factor
  std::optional<Image> base_color_image;  // decoded from the file; none without a picture
  std::string base_color_image_name;      // the picture's name (or uri) in the file
  GltfAlphaMode alpha_mode = GltfAlphaMode::Opaque;
  float alpha_cutoff = 0.5f;
  bool double_sided = false;
};

struct GltfMesh {
  std::string name;           // the node's name, else the mesh's
  glm::mat4 transform{1.0f};  // the node's scene-space transform (skinned meshes ignore it)
  std::vector<GltfSurface> surfaces;
};

struct GltfScene {
  std::vector<GltfMesh> meshes;
  // The first skin's joints with any ancestor nodes they hang from; without a skin, the
  // nodes the animations drive with theirs.
  std::optional<Skeleton> skeleton;
  std::vector<AnimationClip> clips;  // in file order; the first is a clip file's clip
};

// Reads a .glb (or .gltf) file. Logs "GLTF noload <path> <reason>" and returns nullopt when the
// file is missing, is not glTF, or holds data that points outside its buffers.
// Only regular files are read, and only up to a size limit.
std::optional<GltfScene> load_gltf(const std::string& path);
// The same from bytes in memory (ascii: a .gltf text); base_dir resolves external buffers and
// path names the source in log lines.
std::optional<GltfScene> parse_gltf(const std::string& bytes, bool ascii, const std::string& base_dir,
                                    const std::string& path);

}  // namespace eng
