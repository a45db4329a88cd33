/*
 * Assembles a binary glTF model in memory and writes it to disk. The add functions append raw data
 * to one shared buffer, describe it with a view and usually an accessor, and return the index by
 * which nodes, meshes or animations refer to it. Callers add the data first, wire the indices
 * together through the model, and call write last. The macro above the header makes tinygltf's
 * function bodies compile here, which may happen in only one source file of a program.
 */
#define TINYGLTF_IMPLEMENTATION
#include "tools/assetgen/gltf_out.h"

#include <cstring>

#include "engine/core/log.h"
#include "tools/assetgen/canvas.h"

namespace jz::assetgen {

// Buffer 0 and sampler 0 must exist from the start, because add_view and add_texture refer to them
// by number.
GlbBuilder::GlbBuilder() {
  m_.asset.version = "2.0";
  m_.asset.generator = "jazira-assetgen";
  m_.buffers.emplace_back();
  tinygltf::Sampler s;
  s.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
  s.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
  m_.samplers.push_back(s);
}

// Returns the view's index. After 10 bytes of data, two zeros are added and the next view starts
// at offset 12. Offsets are kept rather than pointers, since growing the buffer can move it.
int GlbBuilder::add_view(const void* data, size_t bytes, int target) {
  std::vector<unsigned char>& buf = m_.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);  // every view starts 4-byte aligned
  tinygltf::BufferView v;
  v.buffer = 0;
  v.byteOffset = buf.size();
  v.byteLength = bytes;
  v.target = target;
  buf.resize(buf.size() + bytes);
  std::memcpy(buf.data() + v.byteOffset, data, bytes);
  m_.bufferViews.push_back(v);
  return static_cast<int>(m_.bufferViews.size()) - 1;
}

// v is a flat list, so 12 floats of a VEC3 type make 4 elements. glTF requires bounds for vertex
// positions and for animation key times; i % comps picks the component each float belongs to.
int GlbBuilder::add_floats(const std::vector<float>& v, int type, bool with_bounds, int target) {
  int comps = tinygltf::GetNumComponentsInType(type);
  tinygltf::Accessor a;
  a.bufferView = add_view(v.data(), v.size() * sizeof(float), target);
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = type;
  a.count = v.size() / comps;
  if (with_bounds && a.count > 0) {
    a.minValues.assign(comps, 1e30);
    a.maxValues.assign(comps, -1e30);
    for (size_t i = 0; i < v.size(); ++i) {
      a.minValues[i % comps] = std::min(a.minValues[i % comps], double(v[i]));
      a.maxValues[i % comps] = std::max(a.maxValues[i % comps], double(v[i]));
    }
  }
  m_.accessors.push_back(a);
  return static_cast<int>(m_.accessors.size()) - 1;
}

int GlbBuilder::add_vec2(const std::vector<glm::vec2>& v) {
  // Reads the vectors as consecutive floats starting at the first element, so the list must not be
  // empty; add_vec3 and add_vec4 do the same.
  return add_floats(std::vector<float>(&v[0].x, &v[0].x + v.size() * 2), TINYGLTF_TYPE_VEC2, false,
                    TINYGLTF_TARGET_ARRAY_BUFFER);
}
int GlbBuilder::add_vec3(const std::vector<glm::vec3>& v, bool with_bounds) {
  return add_floats(std::vector<float>(&v[0].x, &v[0].x + v.size() * 3), TINYGLTF_TYPE_VEC3, with_bounds,
                    with_bounds ? TINYGLTF_TARGET_ARRAY_BUFFER : 0);
}
int GlbBuilder::add_vec4(const std::vector<glm::vec4>& v) {
  return add_floats(std::vector<float>(&v[0].x, &v[0].x + v.size() * 4), TINYGLTF_TYPE_VEC4, false,
                    TINYGLTF_TARGET_ARRAY_BUFFER);
}
int GlbBuilder::add_quats(const std::vector<glm::quat>& q) {
  std::vector<float> f;
  // Naming the members keeps the output independent of the order in which glm stores them.
  for (const glm::quat& r : q) f.insert(f.end(), {r.x, r.y, r.z, r.w});  // glTF order x, y, z, w
  return add_floats(f, TINYGLTF_TYPE_VEC4);
}
int GlbBuilder::add_mat4(const std::vector<glm::mat4>& m) {
  std::vector<float> f;
  for (const glm::mat4& x : m)
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) f.push_back(x[c][r]);  // column major, as glTF
  return add_floats(f, TINYGLTF_TYPE_MAT4);
}

int GlbBuilder::add_joints(const std::vector<glm::u16vec4>& j) {
  tinygltf::Accessor a;
  a.bufferView = add_view(j.data(), j.size() * sizeof(glm::u16vec4), TINYGLTF_TARGET_ARRAY_BUFFER);
  a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  a.type = TINYGLTF_TYPE_VEC4;
  a.count = j.size();
  m_.accessors.push_back(a);
  return static_cast<int>(m_.accessors.size()) - 1;
}

// Indices are 32 bits wide, so a mesh may have more than 65,535 vertices.
int GlbBuilder::add_indices(const std::vector<uint32_t>& idx) {
  tinygltf::Accessor a;
  a.bufferView = add_view(idx.data(), idx.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  a.type = TINYGLTF_TYPE_SCALAR;
  a.count = idx.size();
  m_.accessors.push_back(a);
  return static_cast<int>(m_.accessors.size()) - 1;
}

// The bytes are stored as they are, so mime has to match their encoding. The result is the
// texture's index, which is what materials refer to.
int GlbBuilder::add_texture(const std::vector<uint8_t>& encoded, const std::string& mime,
                            const std::string& name) {
  tinygltf::Image img;
  img.name = name;
  img.mimeType = mime;
  img.bufferView = add_view(encoded.data(), encoded.size(), 0);
  m_.images.push_back(img);
  tinygltf::Texture t;
  t.name = name;
  t.source = static_cast<int>(m_.images.size()) - 1;
  t.sampler = 0;
  m_.textures.push_back(t);
  return static_cast<int>(m_.textures.size()) - 1;
}

bool GlbBuilder::write(const std::string& path) {
  // The binary chunk's length must be a multiple of 4: 10 bytes become 13 & ~3 = 12 after adding
  // 3.
  m_.buffers[0].data.resize((m_.buffers[0].data.size() + 3) & ~size_t(3));
  tinygltf::TinyGLTF io;
  // The flags turn off embedded images, embedded buffers and pretty printing, and turn on binary
  // output. The folders are made first, and if that fails no write is tried.
  if (!make_parent_dirs(path) || !io.WriteGltfSceneToFile(&m_, path, false, false, false, true)) {
    eng::log("ASSETGEN write failed ", path);
    return false;
  }
  return true;
}

}  // namespace jz::assetgen
