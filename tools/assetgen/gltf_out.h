#pragma once
// Building single-file glTF scenes (.glb) with tinygltf: typed data appended to one buffer,
// pictures packed in, the whole written in one go.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>
#include <string>
#include <vector>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace jz::assetgen {

struct Rig;

class GlbBuilder {
 public:
  GlbBuilder();
  tinygltf::Model& model() { return m_; }

  int add_floats(const std::vector<float>& v, int type, bool with_bounds = false, int target = 0);
  int add_vec2(const std::vector<glm::vec2>& v);
  int add_vec3(const std::vector<glm::vec3>& v, bool with_bounds = false);
  int add_vec4(const std::vector<glm::vec4>& v);
  int add_quats(const std::vector<glm::quat>& q);
  int add_mat4(const std::vector<glm::mat4>& m);
  int add_joints(const std::vector<glm::u16vec4>& j);
  int add_indices(const std::vector<uint32_t>& idx);
  // A picture packed into the buffer; returns the texture index.
  int add_texture(const std::vector<uint8_t>& encoded, const std::string& mime, const std::string& name);

  bool write(const std::string& path);

 private:
  int add_view(const void* data, size_t bytes, int target);
  tinygltf::Model m_;
};

// The rig's bones as nodes in their rest pose, parents before children; node per bone.
std::vector<int> add_skeleton_nodes(GlbBuilder& g, const Rig& rig);

}  // namespace jz::assetgen
