// The glTF reader: tinygltf parses the file (pictures are decoded here with eng::Image, which
// owns the stb implementation), then every accessor is bounds-checked as it is copied out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <type_traits>

#include "engine/assets/gltf.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// A model or clip file larger than this is not one of ours.
constexpr size_t MAX_GLTF_BYTES = 256u << 20;

// Pictures decoded while tinygltf reads the file, by image index.
struct DecodedImages {
  // Grows as pictures arrive, so it may be shorter than the model's image list; an empty entry
  // means no usable picture.
  std::vector<std::optional<Image>> images;
};

// Called by tinygltf for each picture during parsing, before any Reader exists; user is the
// DecodedImages given to SetImageLoader.
bool decode_image(tinygltf::Image* image, const int index, std::string*, std::string* warn, int, int,
                  const unsigned char* bytes, int size, void* user) {
  auto* out = static_cast<DecodedImages*>(user);
  if (index < 0) return true;
  // A first call with index 2 makes three entries, leaving 0 and 1 empty until their own calls.
  if (out->images.size() <= static_cast<size_t>(index)) out->images.resize(index + 1);
  // A negative size would turn into a huge size_t, so it is clamped to 0.
  out->images[index] = Image::load_from_memory(bytes, static_cast<size_t>(std::max(size, 0)));
  if (!out->images[index] && warn) *warn += "picture " + image->name + " does not decode; ";
  return true;  // an undecodable picture leaves its surface untextured, not the file unread
}

// glTF and glm both store matrices column by column, so the 16 numbers copy straight across. The
// caller must have checked that there are 16.
glm::mat4 matrix_of(const std::vector<double>& m) {
  glm::mat4 out;
  for (int i = 0; i < 16; ++i) glm::value_ptr(out)[i] = static_cast<float>(m[i]);
  return out;
}

// A matrix split back into translation, rotation and scale (no shear).
BonePose decompose(const glm::mat4& m) {
  BonePose p;
  p.translation = glm::vec3(m[3]);
  glm::vec3 c[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
  p.scale = glm::vec3(glm::length(c[0]), glm::length(c[1]), glm::length(c[2]));
  // Column lengths are never negative, so a mirrored matrix needs one sign put back or the
  // remainder would not be a rotation. For diag(-2, 3, 4) the determinant is -24, the scale
  // becomes (-2, 3, 4) and the rotation comes out as identity.
  if (glm::determinant(glm::mat3(m)) < 0.0f) p.scale.x = -p.scale.x;
  glm::mat3 r;
  // A column of zero length has no direction to recover; it stays zero instead of being divided by
  // zero.
  for (int i = 0; i < 3; ++i) r[i] = p.scale[i] != 0.0f ? c[i] / p.scale[i] : glm::vec3(0.0f);
  p.rotation = glm::normalize(glm::quat_cast(r));
  return p;
}

// A node's transform relative to its parent, from its matrix or its TRS parts.
BonePose node_pose(const tinygltf::Node& n) {
  // A full matrix wins over the separate parts. Parts that are absent or of the wrong length keep
  // the BonePose defaults.
  if (n.matrix.size() == 16) return decompose(matrix_of(n.matrix));
  BonePose p;
  if (n.translation.size() == 3)
    p.translation = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
  // glTF stores quaternions as x, y, z, w while glm's constructor takes w first, hence index 3
  // leading.
  if (n.rotation.size() == 4)
    p.rotation =
        glm::normalize(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) p.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
  return p;
}

// Uses the file's matrix as it is, so shear that decompose() drops from a bone's rest pose still
// counts in the scene-space transform.
glm::mat4 node_matrix(const tinygltf::Node& n) {
  return n.matrix.size() == 16 ? matrix_of(n.matrix) : node_pose(n).matrix();
}

// Turns a parsed model into a GltfScene in one pass started by read(). link_nodes() fills parent_,
// order_ and global_; build_skeleton() needs those and fills bone_of_node_, which read_skin()
// needs in turn. The model and pictures are held by reference and must outlive the reader.
class Reader {
 public:
  Reader(const tinygltf::Model& m, DecodedImages& pictures) : m_(m), pictures_(pictures) {}

  std::optional<GltfScene> read() {
    // Everything after this indexes parent_ and global_ by node, so a broken node tree ends the
    // read at once.
    if (!link_nodes()) return std::nullopt;
    GltfScene scene;
    // Must run before the meshes, whose joints are renumbered through bone_of_node_. An empty
    // result is no failure: the scene simply has no skeleton.
    scene.skeleton = build_skeleton();
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      // Meshes are read per node, so a mesh used by two nodes yields two GltfMesh entries, each
      // with its own transform.
      if (m_.nodes[i].mesh < 0) continue;
      std::optional<GltfMesh> mesh = read_mesh(static_cast<int>(i));
      if (!mesh) return std::nullopt;
      scene.meshes.push_back(std::move(*mesh));
    }
    for (const tinygltf::Animation& a : m_.animations) {
      std::optional<AnimationClip> clip = read_clip(a);
      if (!clip) return std::nullopt;
      scene.clips.push_back(std::move(*clip));
    }
    return scene;
  }

  // Meaningful once read() has returned nullopt.
  const std::string& error() const { return error_; }

 private:
  // Returns false so that bool methods can end with "return fail(...)". Only the first reason is
  // kept, because the innermost method reports first and knows the cause best.
  bool fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  // Parents from the children lists, then scene-space transforms from every root down.
  bool link_nodes() {
    const int count = static_cast<int>(m_.nodes.size());
    // -1 marks a node without a parent, which makes it a root.
    parent_.assign(count, -1);
    for (int i = 0; i < count; ++i)
      for (int c : m_.nodes[i].children) {
        if (c < 0 || c >= count) return fail("node " + std::to_string(i) + " has a child out of range");
        // One parent per node at most keeps the walk in visit() finite, since no node can then be
        // reached twice from the roots.
        if (parent_[c] != -1 || c == i) return fail("node " + std::to_string(c) + " has two parents");
        parent_[c] = i;
      }
    global_.assign(count, glm::mat4(1.0f));
    order_.clear();
    for (int i = 0; i < count; ++i)
      if (parent_[i] < 0) visit(i);
    // Nodes on a cycle all have parents, so no root leads to them and order_ comes up short. With
    // 0 and 1 as each other's child there is no root at all, and 0 differs from the count of 2.
    if (static_cast<int>(order_.size()) != count) return fail("the node tree has a cycle");
    return true;
  }

  // Depth first with an explicit stack: a hostile file may chain nodes very deep.
  void visit(int root) {
    std::vector<int> stack{root};
    while (!stack.empty()) {
      const int node = stack.back();
      stack.pop_back();
      // A child is pushed only when its parent has been handled, so the parent's scene-space
      // matrix is ready here.
      const glm::mat4 above = parent_[node] >= 0 ? global_[parent_[node]] : glm::mat4(1.0f);
      global_[node] = above * node_matrix(m_.nodes[node]);
      order_.push_back(node);
      const std::vector<int>& kids = m_.nodes[node].children;
      // Pushed in reverse so that the first child is popped first and order_ follows the file's
      // child order.
      for (auto c = kids.rbegin(); c != kids.rend(); ++c) stack.push_back(*c);
    }
  }

  // build_skeleton() and read_clip() both take names from here, because clips find their bones by
  // name. An unnamed node 7 is "node7" in both places.
  std::string node_name(int node) const {
    const std::string& n = m_.nodes[node].name;
    return n.empty() ? "node" + std::to_string(node) : n;
  }

  // The bones: the first skin's joints (else the animated nodes) and every node above them,
  // in tree order so that parents come first.
  std::optional<Skeleton> build_skeleton() {
    // Marks the nodes that become bones. want() climbs towards the root and stops at a node
    // already marked, since everything above that one is marked too.
    std::vector<bool> wanted(m_.nodes.size(), false);
    auto want = [&](int node) {
      for (int n = node; n >= 0 && !wanted[n]; n = parent_[n]) wanted[n] = true;
    };
    // Only the first skin shapes the skeleton. A mesh using another skin can be weighted only to
    // nodes that this one brought in.
    const tinygltf::Skin* skin = m_.skins.empty() ? nullptr : &m_.skins[0];
    if (skin) {
      for (int j : skin->joints)
        if (j >= 0 && j < static_cast<int>(m_.nodes.size())) want(j);
    } else {
      for (const tinygltf::Animation& a : m_.animations)
        for (const tinygltf::AnimationChannel& ch : a.channels)
          if (ch.target_node >= 0 && ch.target_node < static_cast<int>(m_.nodes.size())) want(ch.target_node);
    }
    // -1 means the node is not a bone.
    bone_of_node_.assign(m_.nodes.size(), -1);
    Skeleton sk;
    for (int node : order_) {
      if (!wanted[node]) continue;
      Bone b;
      b.name = node_name(node);
      // order_ lists parents first and want() marked every ancestor, so the parent's bone number
      // is already known and smaller than this one.
      b.parent = parent_[node] >= 0 ? bone_of_node_[parent_[node]] : -1;
      b.rest = node_pose(m_.nodes[node]);
      // A default from the node's place in the scene. Joints may get the skin's own matrix below;
      // the other bones keep this one.
      b.inverse_bind = glm::inverse(global_[node]);
      bone_of_node_[node] = static_cast<int>(sk.bones.size());
      sk.bones.push_back(std::move(b));
    }
    // No joints and no animated nodes means no skeleton.
    if (sk.bones.empty()) return std::nullopt;
    if (skin && skin->inverseBindMatrices >= 0) {
      std::optional<std::vector<double>> ibm = read_accessor(skin->inverseBindMatrices, TINYGLTF_TYPE_MAT4);
      // Each joint owns 16 numbers, so joint 2 reads 32 to 47. Extra matrices are ignored, while
      // too few leave every bone at its default.
      if (ibm && ibm->size() >= skin->joints.size() * 16) {
        for (size_t j = 0; j < skin->joints.size(); ++j) {
          int node = skin->joints[j];
          if (node < 0 || node >= static_cast<int>(m_.nodes.size())) continue;
          // Every in-range joint was marked above, so it has a bone number here.
          glm::mat4& dst = sk.bones[bone_of_node_[node]].inverse_bind;
          for (int k = 0; k < 16; ++k) glm::value_ptr(dst)[k] = static_cast<float>((*ibm)[j * 16 + k]);
        }
      } else {
        log("GLTF inverse bind matrices unreadable, bones bound at rest");
      }
    }
    return sk;
  }

  // Copies an accessor's elements out as doubles (exact for every glTF component type),
  // applying the normalised-integer rule; nullopt when any byte would fall outside its buffer.
  std::optional<std::vector<double>> read_accessor(int index, int type) {
    if (index < 0 || index >= static_cast<int>(m_.accessors.size())) {
      fail("accessor " + std::to_string(index) + " out of range");
      return std::nullopt;
    }
    const tinygltf::Accessor& a = m_.accessors[index];
    const std::string where = "accessor " + std::to_string(index);
    // The callers regroup the flat result by the component count of the type they asked for, so
    // another type must not get through.
    if (a.type != type) {
      fail(where + " has the wrong element type");
      return std::nullopt;
    }
    if (a.sparse.isSparse) {
      fail(where + " is sparse, which is not read");
      return std::nullopt;
    }
    const int comps = tinygltf::GetNumComponentsInType(a.type);
    const int comp_size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (comps <= 0 || comp_size <= 0) {
      fail(where + " has an unknown component type");
      return std::nullopt;
    }
    std::vector<double> out(a.count * comps, 0.0);
    if (a.bufferView < 0) return out;  // no data: all zeros
    if (a.bufferView >= static_cast<int>(m_.bufferViews.size())) {
      fail(where + " names a missing buffer view");
      return std::nullopt;
    }
    const tinygltf::BufferView& v = m_.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m_.buffers.size())) {
      fail(where + " names a missing buffer");
      return std::nullopt;
    }
    const std::vector<unsigned char>& buf = m_.buffers[v.buffer].data;
    const size_t elem = static_cast<size_t>(comps) * comp_size;
    // A stride of 0 means the elements are packed one after another.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    // Compares with what is left after the offset instead of adding offset and length, since a sum
    // of two huge values could wrap round and seem to fit.
    const bool view_fits = v.byteOffset <= buf.size() && v.byteLength <= buf.size() - v.byteOffset;
    const size_t room = a.byteOffset <= v.byteLength ? v.byteLength - a.byteOffset : 0;
    // The last element needs only its own bytes, not a full stride. Three floats (12 bytes) at
    // stride 16 in a view of 60 bytes give (60 - 12) / 16 = 3, so 4 elements fit and 5 do not.
    const bool data_fits = a.byteOffset <= v.byteLength &&
                           (a.count == 0 || (elem <= room && (a.count - 1) <= (room - elem) / stride));
    if (!view_fits || !data_fits) {
      fail(where + " reaches outside its buffer");
      return std::nullopt;
    }
    const unsigned char* base = buf.data() + v.byteOffset + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < comps; ++c) out[i * comps + c] = component(base + i * stride + c * comp_size, a);
    return out;
  }

  static double component(const unsigned char* p, const tinygltf::Accessor& a) {
    // The argument serves only to name the type. Copying with memcpy avoids reading through a
    // pointer that may not be aligned for that type.
    auto get = [p]<class T>(T) {
      T v;
      std::memcpy(&v, p, sizeof v);
      return v;
    };
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return get(float{});
      case TINYGLTF_COMPONENT_TYPE_DOUBLE:
        return get(double{});
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return get(uint32_t{});
      case TINYGLTF_COMPONENT_TYPE_INT:
        return get(int32_t{});
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // Normalised unsigned values map onto 0 to 1, so 255 becomes 1.0; otherwise the integer is
        // kept as it is.
        return a.normalized ? get(uint8_t{}) / 255.0 : get(uint8_t{});
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return a.normalized ? get(uint16_t{}) / 65535.0 : get(uint16_t{});
      case TINYGLTF_COMPONENT_TYPE_BYTE:
        // Signed types have one more negative value than positive ones: -128 / 127 is about -1.008
        // and is clamped to -1.
        return a.normalized ? std::max(get(int8_t{}) / 127.0, -1.0) : get(int8_t{});
      case TINYGLTF_COMPONENT_TYPE_SHORT:
        return a.normalized ? std::max(get(int16_t{}) / 32767.0, -1.0) : get(int16_t{});
      default:
        // read_accessor() has already refused component types whose size is unknown.
        return 0.0;
    }
  }

  // Groups the flat numbers into vectors: 24 numbers read as vec3 give 8. The type passed must
  // have as many components as V, or the values would be grouped wrongly.
  template <class V>
  std::optional<std::vector<V>> read_vectors(int index, int type) {
    std::optional<std::vector<double>> raw = read_accessor(index, type);
    if (!raw) return std::nullopt;
    constexpr int n = V::length();
    std::vector<V> out(raw->size() / n);
    for (size_t i = 0; i < out.size(); ++i)
      for (int c = 0; c < n; ++c) out[i][c] = static_cast<typename V::value_type>((*raw)[i * n + c]);
    return out;
  }

  // Reads an optional vertex attribute into `out`; fails when present with the wrong length.
  template <class V>
  bool read_attribute(const tinygltf::Primitive& p, const char* name, int type, size_t vertices,
                      std::vector<V>& out) {
    auto it = p.attributes.find(name);
    // An absent attribute is fine and leaves out empty.
    if (it == p.attributes.end()) return true;
    std::optional<std::vector<V>> v = read_vectors<V>(it->second, type);
    if (!v) return false;
    if (v->size() != vertices) return fail(std::string(name) + " does not match the vertex count");
    out = std::move(*v);
    return true;
  }

  std::optional<GltfMesh> read_mesh(int node) {
    const tinygltf::Node& n = m_.nodes[node];
    // read() passes only nodes whose mesh index is not negative, so the upper bound is all that is
    // left to check.
    if (n.mesh >= static_cast<int>(m_.meshes.size())) {
      fail("node " + std::to_string(node) + " names a missing mesh");
      return std::nullopt;
    }
    const tinygltf::Mesh& mesh = m_.meshes[n.mesh];
    GltfMesh out;
    // The node's name comes first, which tells apart several nodes sharing one mesh.
    out.name = !n.name.empty() ? n.name : mesh.name;
    out.transform = global_[node];
    for (const tinygltf::Primitive& p : mesh.primitives) {
      // A mode of -1 is taken as triangles. Surfaces of other kinds are skipped, not treated as
      // errors, so a mesh may end up with no surfaces.
      if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
        log("GLTF skip surface of ", out.name, " mode=", static_cast<long long>(p.mode));
        continue;
      }
      std::optional<GltfSurface> s = read_surface(p, n.skin);
      if (!s) return std::nullopt;
      out.surfaces.push_back(std::move(*s));
    }
    return out;
  }

  std::optional<GltfSurface> read_surface(const tinygltf::Primitive& p, int skin) {
    GltfSurface s;
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) {
      fail("a surface has no POSITION");
      return std::nullopt;
    }
    std::optional<std::vector<glm::vec3>> positions =
        read_vectors<glm::vec3>(pos->second, TINYGLTF_TYPE_VEC3);
    if (!positions) return std::nullopt;
    MeshArrays& a = s.arrays;
    a.positions = std::move(*positions);
    // The positions set the vertex count that the attributes, indices and skin below are checked
    // against.
    const size_t nv = a.positions.size();
    // The chain stops at the first failure, whose reason is then the one reported.
    if (!read_attribute(p, "NORMAL", TINYGLTF_TYPE_VEC3, nv, a.normals) ||
        !read_attribute(p, "TEXCOORD_0", TINYGLTF_TYPE_VEC2, nv, a.uvs) ||
        !read_attribute(p, "TANGENT", TINYGLTF_TYPE_VEC4, nv, a.tangents) ||
        !read_indices(p, nv, a.indices) || !read_skin(p, skin, nv, s.skin))
      return std::nullopt;
    // Cannot fail: a missing material or picture leaves the surface with its defaults.
    read_material(p.material, s);
    return s;
  }

  bool read_indices(const tinygltf::Primitive& p, size_t vertices, std::vector<uint32_t>& out) {
    // A surface without indices keeps an empty list.
    if (p.indices < 0) return true;
    std::optional<std::vector<double>> raw = read_accessor(p.indices, TINYGLTF_TYPE_SCALAR);
    if (!raw) return false;
    out.reserve(raw->size());
    for (double i : *raw) {
      // Doubles hold every 32-bit index exactly, so the comparison is exact. With 4 vertices, 3
      // passes and 4 fails.
      if (i < 0 || i >= static_cast<double>(vertices)) return fail("an index points past the vertices");
      out.push_back(static_cast<uint32_t>(i));
    }
    if (out.size() % 3) return fail("the index count is not a whole number of triangles");
    return true;
  }

  // Joints renumbered from the skin's joint list to skeleton bones.
  bool read_skin(const tinygltf::Primitive& p, int skin, size_t vertices, std::optional<SkinData>& out) {
    // Without a skin, or with only one of the two attributes, the surface counts as unskinned and
    // out stays empty.
    if (skin < 0 || !p.attributes.count("JOINTS_0") || !p.attributes.count("WEIGHTS_0")) return true;
    if (skin >= static_cast<int>(m_.skins.size())) return fail("a mesh names a missing skin");
    SkinData d;
    std::vector<glm::vec4> joints;
    // Joint numbers arrive as floats, which hold every 8-bit and 16-bit integer exactly.
    if (!read_attribute(p, "JOINTS_0", TINYGLTF_TYPE_VEC4, vertices, joints) ||
        !read_attribute(p, "WEIGHTS_0", TINYGLTF_TYPE_VEC4, vertices, d.weights))
      return false;
    const std::vector<int>& list = m_.skins[skin].joints;
    d.joints.resize(vertices);
    for (size_t v = 0; v < vertices; ++v)
      for (int k = 0; k < 4; ++k) {
        // A vertex names a place in the skin's joint list, not a node. With the list {5, 9}, joint
        // 1 means node 9, and the bone stored is bone_of_node_[9].
        size_t j = static_cast<size_t>(joints[v][k]);
        if (j >= list.size()) return fail("a vertex names a joint the skin lacks");
        int node = list[j];
        int bone = node >= 0 && node < static_cast<int>(bone_of_node_.size()) ? bone_of_node_[node] : -1;
        if (bone < 0) {
          // A joint outside the skeleton matters only if it pulls on the vertex. With weight 0 it
          // is pointed at bone 0, where it adds nothing.
          if (d.weights[v][k] != 0.0f) return fail("a vertex hangs from a node outside the skeleton");
          bone = 0;
        }
        d.joints[v][k] = static_cast<uint16_t>(bone);
      }
    out = std::move(d);
    return true;
  }

  void read_material(int index, GltfSurface& s) {
    // A surface may name no material, so an index out of range is not an error.
    if (index < 0 || index >= static_cast<int>(m_.materials.size())) return;
    const tinygltf::Material& mat = m_.materials[index];
    s.material_name = mat.name;
    const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) s.base_color = glm::vec4(f[0], f[1], f[2], f[3]);
    // An unknown alpha mode is treated as opaque.
    s.alpha_mode = mat.alphaMode == "MASK"    ? GltfAlphaMode::Mask
                   : mat.alphaMode == "BLEND" ? GltfAlphaMode::Blend
                                              : GltfAlphaMode::Opaque;
    s.alpha_cutoff = static_cast<float>(mat.alphaCutoff);
    s.double_sided = mat.doubleSided;
    // The picture is reached in two steps, from material to texture to image, and a gap at either
    // step leaves the surface without one.
    int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (tex < 0 || tex >= static_cast<int>(m_.textures.size())) return;
    int img = m_.textures[tex].source;
    if (img < 0 || img >= static_cast<int>(m_.images.size())) return;
    s.base_color_image_name = !m_.images[img].name.empty() ? m_.images[img].name : m_.images[img].uri;
    // The size check is needed because pictures_ only grows as far as the highest image handed to
    // decode_image().
    if (img < static_cast<int>(pictures_.images.size())) s.base_color_image = pictures_.images[img];
  }

  // Channels grouped per target node into one track per bone, in the order first met.
  std::optional<AnimationClip> read_clip(const tinygltf::Animation& a) {
    AnimationClip clip;
    clip.name = a.name;
    std::map<int, size_t> track_of_node;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      // A channel without a valid target node, or one driving something else such as morph
      // weights, is skipped and the rest of the clip is kept.
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(m_.nodes.size())) continue;
      if (ch.target_path != "translation" && ch.target_path != "rotation" && ch.target_path != "scale")
        continue;
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) {
        fail("a channel of " + a.name + " names a missing sampler");
        return std::nullopt;
      }
      // Maps the node to a place in clip.tracks, not to a pointer, because push_back may move the
      // tracks. Channels for nodes 4, 7, 4 give tracks 0 and 1, and the third channel goes back to
      // track 0.
      auto [it, fresh] = track_of_node.try_emplace(ch.target_node, clip.tracks.size());
      if (fresh) clip.tracks.push_back(BoneTrack{node_name(ch.target_node), {}, {}, {}});
      BoneTrack& tr = clip.tracks[it->second];
      const tinygltf::AnimationSampler& s = a.samplers[ch.sampler];
      bool ok = ch.target_path == "rotation"      ? read_track(s, TINYGLTF_TYPE_VEC4, tr.rotation)
                : ch.target_path == "translation" ? read_track(s, TINYGLTF_TYPE_VEC3, tr.translation)
                                                  : read_track(s, TINYGLTF_TYPE_VEC3, tr.scale);
      if (!ok) return std::nullopt;
      // read_track() accepts only times in order, so back() is a channel's latest key. Rotation
      // ending at 1.5 and translation at 2.0 make the clip 2.0 long.
      clip.length = std::max(clip.length, tr.rotation.empty() ? 0.0f : tr.rotation.times.back());
      clip.length = std::max(clip.length, tr.translation.empty() ? 0.0f : tr.translation.times.back());
      clip.length = std::max(clip.length, tr.scale.empty() ? 0.0f : tr.scale.times.back());
    }
    return clip;
  }

  // Fills out only after every check has passed, so a failed sampler leaves the track as it was.
  template <class T>
  bool read_track(const tinygltf::AnimationSampler& s, int type, Track<T>& out) {
    std::optional<std::vector<float>> times = read_vectors_scalar(s.input);
    if (!times) return false;
    std::optional<std::vector<glm::vec4>> v4;
    std::optional<std::vector<glm::vec3>> v3;
    std::vector<T> values;
    if constexpr (std::is_same_v<T, glm::quat>) {
      v4 = read_vectors<glm::vec4>(s.output, type);
      if (!v4) return false;
      // The vec4 holds x, y, z, w in file order and glm wants w first. Normalising removes the
      // rounding left by quantised keys.
      for (const glm::vec4& q : *v4) values.push_back(glm::normalize(glm::quat(q.w, q.x, q.y, q.z)));
    } else {
      v3 = read_vectors<glm::vec3>(s.output, type);
      if (!v3) return false;
      values = std::move(*v3);
    }
    // Cubic keys hold (in-tangent, value, out-tangent); the values are played linearly.
    const bool cubic = s.interpolation == "CUBICSPLINE";
    if (cubic) {
      std::vector<T> mid;
      // The middle of each triple is the value: two keys give six entries, of which 1 and 4 are
      // kept.
      for (size_t i = 1; i < values.size(); i += 3) mid.push_back(values[i]);
      values = std::move(mid);
    }
    if (values.size() != times->size()) return fail("an animation sampler has unequal key and value counts");
    // Track::sample() searches the times by bisection, which needs them in order. Equal neighbours
    // are allowed and make a sudden jump.
    if (!std::is_sorted(times->begin(), times->end()))
      return fail("an animation sampler's times go backwards");
    out.times = std::move(*times);
    out.values = std::move(values);
    // Everything but STEP plays linearly, cubic keys included.
    out.interpolation = s.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
    return true;
  }

  // Key times are narrowed from double to the float that Track stores.
  std::optional<std::vector<float>> read_vectors_scalar(int index) {
    std::optional<std::vector<double>> raw = read_accessor(index, TINYGLTF_TYPE_SCALAR);
    if (!raw) return std::nullopt;
    return std::vector<float>(raw->begin(), raw->end());
  }

  const tinygltf::Model& m_;
  DecodedImages& pictures_;
  std::string error_;
  // parent_ and bone_of_node_ are indexed by node number, with -1 for none; order_ lists node
  // numbers with parents before children.
  std::vector<int> parent_, order_, bone_of_node_;
  // Scene-space transform of each node, filled in by visit().
  std::vector<glm::mat4> global_;
};

// Lowers only the path's end, so ext must be given in lower case: "A.GLTF" matches ".gltf".
bool ends_with_lower(const std::string& path, const std::string& ext) {
  if (path.size() < ext.size()) return false;
  std::string tail = path.substr(path.size() - ext.size());
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ext;
}

// Files a glTF scene names (external buffers) are read through the same bounded reader.
bool bounded_file_exists(const std::string& path, void*) {
  struct stat st {};
  // Folders, pipes and devices count as absent.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Paths are used as written, with no expansion of "~" or variables.
std::string same_path(const std::string& path, void*) { return path; }

// The size limit applies to each external file separately, not to their sum.
bool bounded_read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  FileRead file = read_regular_file(path, MAX_GLTF_BYTES);
  if (!file.ok()) {
    if (err) *err += "file " + path + " " + file.why + "; ";
    return false;
  }
  out->assign(file.bytes.begin(), file.bytes.end());
  return true;
}

bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing is not done here; ";
  return false;
}

// "models/a.glb" gives "models"; a bare file name gives an empty folder.
std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Logs and returns nullopt in one step, so each failing path of the loaders leaves exactly one
// noload line.
std::optional<GltfScene> no_load(const std::string& path, const std::string& why) {
  log("GLTF noload ", path, " ", why);
  return std::nullopt;
}

}  // namespace

std::optional<GltfScene> load_gltf(const std::string& path) {
  FileRead file = read_regular_file(path, MAX_GLTF_BYTES);
  if (!file.ok()) return no_load(path, file.status == ReadStatus::Missing ? "missing file" : file.why);
  // The ending alone chooses the parser: ".gltf" in any case is read as JSON text, anything else
  // as the binary form.
  return parse_gltf(file.bytes, ends_with_lower(path, ".gltf"), folder_of(path), path);
}

std::optional<GltfScene> parse_gltf(const std::string& bytes, bool ascii, const std::string& base_dir,
                                    const std::string& path) {
  // Repeated here because bytes may come straight from a caller. The limit of 268435456 bytes also
  // lets the size fit the unsigned parameter below.
  if (bytes.size() > MAX_GLTF_BYTES) return no_load(path, "too large");
  tinygltf::Model model;
  DecodedImages pictures;
  std::string err, warn;
  bool parsed = false;
  try {
    tinygltf::TinyGLTF io;
    io.SetImageLoader(decode_image, &pictures);
    io.SetFsCallbacks({bounded_file_exists, same_path, bounded_read, refuse_write, nullptr});
    const unsigned size = static_cast<unsigned>(bytes.size());
    parsed =
        ascii ? io.LoadASCIIFromString(&model, &err, &warn, bytes.data(), size, base_dir)
              : io.LoadBinaryFromMemory(&model, &err, &warn,
                                        reinterpret_cast<const unsigned char*>(bytes.data()), size, base_dir);
  } catch (const std::exception& e) {
    // A parser exception becomes an ordinary load failure, since parsed is still false.
    err = e.what();
  }
  if (!parsed) {
    // Line breaks become spaces so that the reason stays on one log line.
    std::replace(err.begin(), err.end(), '\n', ' ');
    return no_load(path, err.empty() ? "not a glTF file" : err);
  }
  // Warnings, undecodable pictures among them, are logged but do not stop the load.
  if (!warn.empty()) {
    std::replace(warn.begin(), warn.end(), '\n', ' ');
    log("GLTF warn ", path, " ", warn);
  }
  // The reader refers to model and pictures, which both live until this function returns.
  Reader reader(model, pictures);
  std::optional<GltfScene> scene = reader.read();
  if (!scene) return no_load(path, reader.error());
  log("GLTF loaded ", path, " meshes=", static_cast<long long>(scene->meshes.size()),
      " bones=", static_cast<long long>(scene->skeleton ? scene->skeleton->size() : 0),
      " clips=", static_cast<long long>(scene->clips.size()));
  return scene;
}

}  // namespace eng
