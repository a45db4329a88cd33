// glTF import on small hand-written files (skins, clips, damaged data), pose evaluation,
// clip sampling, CPU skinning, and pictures of the default body at rest and mid-stride.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/assets/gltf.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;

// Builds small .glb files byte by byte, loads them through the engine and checks the meshes,
// skeletons, clips and log text that come out. The helpers form a chain: raw arrays are appended
// to a binary block, a JSON text names offsets into that block, the two are wrapped as a container
// in a scratch directory, and the loader runs with stdout captured. Further tests build skeletons,
// tracks and skins directly in memory. Posing follows one path throughout: clip sample, global
// matrices, joint matrices, skinned arrays. The last test sends real assets down that path and
// renders them to PNG files.
fs::path scratch(const std::string& name) {
  fs::path dir = fs::path(JAZIRA_BUILD_DIR) / "test-scratch" / "gltf_import";
  fs::create_directories(dir);
  return dir / name;
}

// A .glb container around a JSON text and a binary chunk.
std::string write_glb(const std::string& name, std::string json, std::vector<uint8_t> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  // Copies the four bytes in the machine's own order, which agrees with the little-endian
  // container on a little-endian host.
  auto u32 = [](std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  std::string f = "glTF";
  u32(f, 2);
  // Total length: 12 bytes of file header, 8 of chunk header and the JSON, plus 8 and the data
  // when there is a binary chunk. Both parts are padded to multiples of 4 beforehand, so the
  // lengths written here include the padding. The triangle's 48 data bytes add 56.
  u32(f, static_cast<uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
  u32(f, static_cast<uint32_t>(json.size()));
  f += "JSON" + json;
  if (!bin.empty()) {
    u32(f, static_cast<uint32_t>(bin.size()));
    // The explicit length keeps the trailing zero; built from the bare literal, the string would
    // stop at it and the chunk type would be one byte short.
    f += std::string("BIN\0", 4);
    f.append(reinterpret_cast<const char*>(bin.data()), bin.size());
  }
  // Tests run as parallel processes and two of them write the same file: each writes its own
  // temporary and renames it into place, so no reader ever sees half a file.
  fs::path p = scratch(name);
  fs::path tmp = p.string() + "." + std::to_string(::getpid()) + ".tmp";
  // The stream is a temporary that dies at the end of this statement, so the file is flushed and
  // closed before the rename.
  std::ofstream(tmp, std::ios::binary) << f;
  fs::rename(tmp, p);
  return p.string();
}

// Appends the raw bytes with no padding between blocks, so a block's offset is the sum of the
// sizes before it: nine floats take 36 bytes and the next block starts at 36. T must be a plain
// type that can be copied as bytes, and the JSON offsets must be kept in step with the order of
// the calls.
template <class T>
void put(std::vector<uint8_t>& bin, const std::vector<T>& v) {
  const auto* b = reinterpret_cast<const uint8_t*>(v.data());
  bin.insert(bin.end(), b, b + v.size() * sizeof(T));
}

// Returns what the loader printed and hands the result back through out, which is overwritten on
// failure too. GoogleTest allows one stdout capture at a time, so a caller must not have one open.
std::string load_logging(const std::string& path, std::optional<eng::GltfScene>& out) {
  testing::internal::CaptureStdout();
  out = eng::load_gltf(path);
  return testing::internal::GetCapturedStdout();
}

// One triangle; bytes: positions 0..35, indices 36..47.
std::vector<uint8_t> triangle_bin() {
  std::vector<uint8_t> bin;
  put(bin, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
  put(bin, std::vector<uint32_t>{0, 1, 2});
  return bin;
}

// The two arguments let a test damage an otherwise valid file; (3, 0) is the sound one. The index
// view holds 12 bytes, three 32-bit indices, so a count of 6 asks for 24. Three positions fill
// their 36-byte view exactly, so an offset of 12 makes them end at 48.
std::string triangle_json(int index_count, int position_offset) {
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
    "nodes":[{"name":"tri","mesh":0,"translation":[0,2,0]}],
    "meshes":[{"name":"m","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
    "materials":[{"name":"red","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]},"alphaMode":"MASK","alphaCutoff":0.3}],
    "accessors":[{"bufferView":0,"byteOffset":)" +
         std::to_string(position_offset) +
         R"(,"componentType":5126,"count":3,"type":"VEC3","max":[1,1,0],"min":[0,0,0]},
                 {"bufferView":1,"componentType":5125,"count":)" +
         std::to_string(index_count) + R"(,"type":"SCALAR"}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],
    "buffers":[{"byteLength":48}]})";
}

TEST(GltfImport, MeshWithoutSkinLoadsWithoutSkeleton) {
  std::optional<eng::GltfScene> s;
  load_logging(write_glb("tri.glb", triangle_json(3, 0), triangle_bin()), s);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->meshes.size(), 1u);
  EXPECT_FALSE(s->skeleton);
  EXPECT_TRUE(s->clips.empty());
  const eng::GltfMesh& m = s->meshes[0];
  // The name comes from the node, not from the mesh, which is called "m".
  EXPECT_EQ(m.name, "tri");
  // Column 3 of a glm matrix is the translation, here the node's [0,2,0].
  EXPECT_FLOAT_EQ(m.transform[3].y, 2.0f);
  ASSERT_EQ(m.surfaces.size(), 1u);
  const eng::GltfSurface& surf = m.surfaces[0];
  EXPECT_FALSE(surf.skin);
  EXPECT_EQ(surf.arrays.positions.size(), 3u);
  EXPECT_EQ(surf.arrays.positions[1], glm::vec3(1, 0, 0));
  EXPECT_EQ(surf.arrays.indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(surf.material_name, "red");
  EXPECT_EQ(surf.base_color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(surf.alpha_mode, eng::GltfAlphaMode::Mask);
  EXPECT_FLOAT_EQ(surf.alpha_cutoff, 0.3f);
  EXPECT_FALSE(surf.base_color_image);
}

TEST(GltfImport, BadFilesLogAndGiveNothing) {
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  fs::path garbage = scratch("garbage.glb");
  std::ofstream(garbage, std::ios::binary) << std::string("\x01\x02not a model at all\xff\xfe", 22);
  fs::path truncated = scratch("truncated.glb");
  {
    std::ifstream in(write_glb("whole.glb", triangle_json(3, 0), triangle_bin()), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The header survives the cut and still states the full length, about twice what the file now
    // holds.
    std::ofstream(truncated, std::ios::binary) << all.substr(0, all.size() / 2);
  }
  // An empty reason is found in any text, so the garbage and cut-short cases check just the "GLTF
  // noload" line and its path. The files are written while this array is built, before the first
  // load.
  const Case cases[] = {
      {"missing file", scratch("nowhere.glb").string(), "missing file"},
      {"garbage bytes", garbage.string(), ""},
      {"cut short", truncated.string(), ""},
      {"positions past their view", write_glb("overrun.glb", triangle_json(3, 12), triangle_bin()),
       "outside"},
      {"more indices than stored", write_glb("overidx.glb", triangle_json(6, 0), triangle_bin()), "outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<eng::GltfScene> s;
    std::string out = load_logging(c.path, s);
    EXPECT_FALSE(s);
    EXPECT_NE(out.find("GLTF noload " + c.path), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
  }
}

// The counts, offsets and sizes all agree here; just the value 7 is wrong for a mesh of three
// vertices, so the refusal has to come from looking at the indices themselves.
TEST(GltfImport, IndexPastTheVerticesIsRefused) {
  std::vector<uint8_t> bin;
  put(bin, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
  put(bin, std::vector<uint32_t>{0, 1, 7});
  std::optional<eng::GltfScene> s;
  std::string out = load_logging(write_glb("badidx.glb", triangle_json(3, 0), bin), s);
  EXPECT_FALSE(s);
  EXPECT_NE(out.find("an index points past the vertices"), std::string::npos) << out;
}

// Two bones: "A" at the root, "B" one metre up its x axis; the skin lists B before A, and the
// file stores B's node before A's, so both orders must be mapped. One vertex per bone, and a
// third shared half and half. A clip turns B from 0 to 90 degrees about z over one second.
std::string skinned_file(const std::string& interpolation) {
  // The offsets noted beside each block are repeated in the bufferViews below; a changed block
  // shifts each one after it and the total of 276.
  std::vector<uint8_t> bin;
  put(bin, std::vector<float>{0, 0, 0, 2, 0, 0, 1, 0, 0});                 // 0: positions (36)
  // These numbers index the skin's joint list [B, A], not the nodes: the first vertex uses 1 (A),
  // the second 0 (B), the third both.
  put(bin, std::vector<uint16_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});     // 36: joints (24)
  put(bin, std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0});  // 60: weights (48)
  // B rests at x = 1, so its inverse bind moves by -1; A rests at the origin and gets the
  // identity. The matrices follow the skin's order, B first, and glm's column-major layout matches
  // the one glTF stores, so they can be copied as bytes.
  glm::mat4 ibm_b = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)));
  std::vector<float> ibm(16 * 2);
  std::memcpy(ibm.data(), &ibm_b[0][0], 64);  // B
  glm::mat4 id(1.0f);
  std::memcpy(ibm.data() + 16, &id[0][0], 64);  // A
  put(bin, ibm);                                // 108: inverse binds (128)
  put(bin, std::vector<float>{0, 1});           // 236: times (8)
  // A quaternion holds the sine and cosine of half the angle; at 45 degrees both are the square
  // root of 0.5. The file order is x, y, z, w, so {0,0,0,1} is no rotation and {0,0,s,s} is 90
  // degrees about z.
  float s = std::sqrt(0.5f);
  put(bin, std::vector<float>{0, 0, 0, 1, 0, 0, s, s});  // 244: rotations (32)
  std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[1,2]}],
    "nodes":[{"name":"B","translation":[1,0,0]},{"name":"A","children":[0]},{"name":"body","mesh":0,"skin":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2}}]}],
    "skins":[{"joints":[0,1],"inverseBindMatrices":3}],
    "animations":[{"name":"bend","channels":[{"sampler":0,"target":{"node":0,"path":"rotation"}}],
                   "samplers":[{"input":4,"output":5,"interpolation":")" +
                     interpolation + R"("}]}],
    "accessors":[
      {"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","max":[2,0,0],"min":[0,0,0]},
      {"bufferView":1,"componentType":5123,"count":3,"type":"VEC4"},
      {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},
      {"bufferView":3,"componentType":5126,"count":2,"type":"MAT4"},
      {"bufferView":4,"componentType":5126,"count":2,"type":"SCALAR","max":[1],"min":[0]},
      {"bufferView":5,"componentType":5126,"count":2,"type":"VEC4"}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
                   {"buffer":0,"byteOffset":60,"byteLength":48},{"buffer":0,"byteOffset":108,"byteLength":128},
                   {"buffer":0,"byteOffset":236,"byteLength":8},{"buffer":0,"byteOffset":244,"byteLength":32}],
    "buffers":[{"byteLength":276}]})";
  // The interpolation is part of the name, so variants do not overwrite each other.
  return write_glb("skinned_" + interpolation + ".glb", json, bin);
}

TEST(GltfImport, SkinJointsMapToBonesParentsFirst) {
  std::optional<eng::GltfScene> s;
  load_logging(skinned_file("LINEAR"), s);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->skeleton);
  const eng::Skeleton& sk = *s->skeleton;
  ASSERT_EQ(sk.size(), 2u);
  EXPECT_EQ(sk.bones[0].name, "A");
  EXPECT_EQ(sk.bones[1].name, "B");
  EXPECT_EQ(sk.bones[1].parent, 0);
  EXPECT_EQ(sk.find_bone("B"), 1);
  EXPECT_EQ(sk.find_bone("C"), -1);
  // The inverse bind has to move along with its bone: B's -1 came first in the file and now sits
  // at index 1.
  EXPECT_FLOAT_EQ(sk.bones[1].inverse_bind[3].x, -1.0f);
  ASSERT_EQ(s->meshes.size(), 1u);
  const eng::GltfSurface& surf = s->meshes[0].surfaces[0];
  ASSERT_TRUE(surf.skin);
  // Skin joint 1 is node "A" = bone 0; skin joint 0 is "B" = bone 1.
  EXPECT_EQ(surf.skin->joints[0][0], 0);
  EXPECT_EQ(surf.skin->joints[1][0], 1);
  // Joint numbers are remapped in place, so the weights keep their slots.
  EXPECT_EQ(surf.skin->weights[2], glm::vec4(0.5f, 0.5f, 0, 0));
}

TEST(GltfImport, BentClipMovesTheSkinnedVertices) {
  std::optional<eng::GltfScene> s;
  load_logging(skinned_file("LINEAR"), s);
  ASSERT_TRUE(s && s->skeleton);
  const eng::Skeleton& sk = *s->skeleton;
  ASSERT_EQ(s->clips.size(), 1u);
  const eng::AnimationClip& clip = s->clips[0];
  EXPECT_EQ(clip.name, "bend");
  EXPECT_FLOAT_EQ(clip.length, 1.0f);

  const eng::GltfSurface& surf = s->meshes[0].surfaces[0];
  std::vector<eng::BonePose> pose = sk.rest_pose();
  // Captures pose by reference, so the same call gives the rest mesh now and the bent one after
  // the clip is sampled into pose.
  auto skinned = [&] {
    return eng::skin_arrays(surf.arrays, *surf.skin, sk.joint_matrices(sk.global_matrices(pose)));
  };
  // At rest every vertex stays where it was bound.
  eng::MeshArrays rest = skinned();
  // In the rest pose each bone's global matrix cancels its inverse bind, so the joint matrices are
  // identities.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(glm::distance(rest.positions[i], surf.arrays.positions[i]), 0.0f, 1e-6f);

  // Just before the loop closes B has turned 90 degrees: its vertex (1 past B) swings to (1, 1, 0).
  clip.sample(0.99999f, sk, pose);
  // The sample time stays just under 1 because a clip wraps at its length: 1.0 would become 0 and
  // show the rest pose.
  eng::MeshArrays bent = skinned();
  EXPECT_NEAR(glm::distance(bent.positions[0], glm::vec3(0, 0, 0)), 0.0f, 1e-4f);  // on A, unmoved
  // The inverse bind takes (2,0,0) to (1,0,0) in B's space, the turn makes it (0,1,0), and B's
  // place at x = 1 brings it to (1,1,0).
  EXPECT_NEAR(glm::distance(bent.positions[1], glm::vec3(1, 1, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(bent.positions[2], glm::vec3(1, 0, 0)), 0.0f, 1e-4f);  // B's pivot
}

TEST(Skeleton, GlobalMatricesChainParentsAndFallBackToRest) {
  eng::Skeleton sk;
  sk.bones.push_back(
      {"root", -1, {{0, 1, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), {1, 1, 1}}, {}});
  // In memory glm's constructor takes w first, so {1,0,0,0} is no rotation, unlike the x, y, z, w
  // order in the files.
  sk.bones.push_back({"tip", 0, {{2, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {}});
  ASSERT_TRUE(sk.parents_ordered());
  std::vector<glm::mat4> g = sk.global_matrices(sk.rest_pose());
  // The root turns +x onto +y, so the tip two along x sits at (0, 3, 0).
  EXPECT_NEAR(glm::distance(glm::vec3(g[1][3]), glm::vec3(0, 3, 0)), 0.0f, 1e-5f);
  // An empty pose does not fit two bones, so the rest pose is used and the tip lands in the same
  // place.
  std::vector<glm::mat4> wrong_length = sk.global_matrices({});
  EXPECT_NEAR(glm::distance(glm::vec3(wrong_length[1][3]), glm::vec3(0, 3, 0)), 0.0f, 1e-5f);
  // The root now names a bone that comes after it. Global matrices are built from parents already
  // done, so this order is refused with an abort; the death test runs it in a child process.
  sk.bones[0].parent = 1;
  EXPECT_FALSE(sk.parents_ordered());
  EXPECT_DEATH(sk.global_matrices(sk.rest_pose()),
               "CHECK failed .*skeleton.cpp:[0-9]+: .*every bone comes after its parent");
}

TEST(Track, StepHoldsLinearBlendsAndRotationsTakeTheShortArc) {
  eng::Track<glm::vec3> move{
      {0.0f, 1.0f, 3.0f}, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}, eng::Interpolation::Linear};
  struct Case {
    float t;
    glm::vec3 linear, step;
  };
  // Times outside the keys hold the nearest end: -1 gives the first value, 9 the last. At 0.25
  // linear is a quarter of the way to x = 2, so 0.5. At 2.0, midway between the keys at 1 and 3,
  // linear gives y = 2 while step still holds the key from 1. On a key both modes agree.
  for (Case c : {Case{-1.0f, {0, 0, 0}, {0, 0, 0}}, Case{0.25f, {0.5f, 0, 0}, {0, 0, 0}},
                 Case{1.0f, {2, 0, 0}, {2, 0, 0}}, Case{2.0f, {2, 2, 0}, {2, 0, 0}},
                 Case{9.0f, {2, 4, 0}, {2, 4, 0}}}) {
    SCOPED_TRACE(c.t);
    move.interpolation = eng::Interpolation::Linear;
    EXPECT_NEAR(glm::distance(move.sample(c.t), c.linear), 0.0f, 1e-6f);
    move.interpolation = eng::Interpolation::Step;
    EXPECT_NEAR(glm::distance(move.sample(c.t), c.step), 0.0f, 1e-6f);
  }
  // +80 and -80 degrees about y, the second stored with the opposite sign: the half-way
  // rotation is the identity-ish middle of the short arc, not a half turn the long way.
  glm::quat a = glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0));
  // A quaternion and its negative are the same rotation, but here the dot product with a is
  // negative, about -0.17. Blending without flipping one sign would go the long way round.
  glm::quat b = -glm::angleAxis(glm::radians(-80.0f), glm::vec3(0, 1, 0));
  eng::Track<glm::quat> turn{{0.0f, 1.0f}, {a, b}, eng::Interpolation::Linear};
  glm::quat mid = turn.sample(0.5f);
  // The absolute value accepts either sign, since w = -1 is also the identity.
  EXPECT_GT(std::fabs(mid.w), 0.9999f);
  glm::quat quarter = turn.sample(0.25f);
  // The short arc from +80 to -80 is 160 degrees, so a quarter of it ends at 40. The tight
  // tolerance demands even angular speed: a normalised straight-line blend would give about 45.5.
  EXPECT_NEAR(glm::degrees(glm::angle(quarter)), 40.0f, 0.01f);
}

TEST(AnimationClip, SamplingLoopsOverTheClip) {
  eng::AnimationClip clip;
  clip.length = 2.0f;
  clip.tracks.push_back({"b", {{0.0f, 2.0f}, {{0, 0, 0}, {4, 0, 0}}, eng::Interpolation::Linear}, {}, {}});
  eng::Skeleton sk;
  // The rest translation of 9 is a value the track never produces, so an ignored track would show.
  sk.bones.push_back({"b", -1, {{9, 9, 9}, {1, 0, 0, 0}, {1, 1, 1}}, {}});
  sk.bones.push_back({"undriven", 0, {{0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {}});
  // With a length of 2 and x running from 0 to 4, x is twice the wrapped time: 2.5 wraps to 0.5
  // and gives 1, -0.5 wraps to 1.5 and gives 3, and 4.0 wraps to 0.
  for (auto [t, x] : {std::pair{0.5f, 1.0f}, {2.5f, 1.0f}, {-0.5f, 3.0f}, {4.0f, 0.0f}}) {
    SCOPED_TRACE(t);
    std::vector<eng::BonePose> pose = sk.rest_pose();
    clip.sample(t, sk, pose);
    EXPECT_NEAR(pose[0].translation.x, x, 1e-5f);
    // A bone without a track keeps what the pose held before the call, so callers start from a
    // rest pose.
    EXPECT_EQ(pose[1].translation, glm::vec3(0, 1, 0));
  }
  // Not-a-number must be caught apart, because it would pass through ordinary wrapping and spread
  // into the pose.
  EXPECT_EQ(clip.wrap(std::nanf("")), 0.0f);
}

TEST(Skinning, MismatchedSkinLeavesTheBindMesh) {
  eng::MeshArrays bind;
  bind.positions = {{1, 0, 0}, {0, 1, 0}};
  eng::SkinData skin;
  // One joint entry and one weight entry for two vertices: the lengths differ, so the whole skin
  // is set aside, not just the second vertex.
  skin.joints = {{0, 0, 0, 0}};
  skin.weights = {{1, 0, 0, 0}};
  glm::mat4 up = glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0));
  testing::internal::CaptureStdout();
  eng::MeshArrays out = eng::skin_arrays(bind, skin, {up});
  EXPECT_NE(testing::internal::GetCapturedStdout().find("SKIN mismatch"), std::string::npos);
  EXPECT_EQ(out.positions, bind.positions);
  // A joint past the matrix list is left out; the remaining weight carries the vertex.
  skin.joints = {{0, 0, 0, 0}, {7, 0, 0, 0}};
  skin.weights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
  out = eng::skin_arrays(bind, skin, {up});
  EXPECT_EQ(out.positions[0], glm::vec3(1, 5, 0));
  // The weight of 0.5 that is left must be scaled back to 1; unscaled it would pull the vertex to
  // (0,3,0).
  EXPECT_EQ(out.positions[1], glm::vec3(0, 6, 0));
}

// Pictures of the default body drawn CPU-skinned: at rest and at a quarter of the walk cycle,
// each from the front and from its left side, standing on a grey floor.
constexpr int SHOT_W = 320, SHOT_H = 480;

// Maps the imported surface onto a standard material. A masked surface discards pixels by its own
// cutoff; for other alpha modes the material's default transparency stays.
std::shared_ptr<eng::Material> surface_material(const eng::GltfSurface& s) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_color = s.base_color;
  if (s.base_color_image) m->albedo_texture = eng::Texture::from_image(*s.base_color_image);
  m->roughness = 0.85f;
  if (s.alpha_mode == eng::GltfAlphaMode::Mask) {
    m->transparency = eng::Material::Transparency::AlphaScissor;
    m->alpha_scissor = s.alpha_cutoff;
  }
  if (s.double_sided) m->cull = eng::Material::Cull::Disabled;
  return m;
}

// The caller must have checked that the body has a skeleton. The joint matrices are computed once
// and shared by all surfaces; a surface without a skin goes in with its arrays unchanged.
std::shared_ptr<eng::Mesh> posed_body(const eng::GltfScene& body, const std::vector<eng::BonePose>& pose) {
  const eng::Skeleton& sk = *body.skeleton;
  std::vector<glm::mat4> joints = sk.joint_matrices(sk.global_matrices(pose));
  auto mesh = std::make_shared<eng::Mesh>();
  for (const eng::GltfMesh& m : body.meshes)
    for (const eng::GltfSurface& s : m.surfaces)
      mesh->add_surface(s.skin ? eng::skin_arrays(s.arrays, *s.skin, joints) : s.arrays, surface_material(s));
  return mesh;
}

// The clip's rotations on the body's own bone offsets, as the player plays clips.
std::vector<eng::BonePose> clip_pose(const eng::Skeleton& sk, const eng::AnimationClip& clip, float t) {
  std::vector<eng::BonePose> pose = sk.rest_pose();
  clip.sample(t, sk, pose);
  // This has to follow the sampling, which may write the clip's own translations. Putting the rest
  // offsets back keeps this body's bone lengths and holds the root in place, leaving the clip's
  // rotations.
  for (size_t i = 0; i < sk.size(); ++i) pose[i].translation = sk.bones[i].rest.translation;
  return pose;
}

// Builds a fresh scene for each shot, so nothing carries over between views but the renderer and
// the mesh. The tree owns the nodes; the raw pointers below are good until it goes at the end of
// the function.
eng::Image shoot(std::shared_ptr<eng::Mesh> mesh, glm::vec3 eye, eng::Renderer& renderer) {
  eng::SceneTree tree;
  auto scene = std::make_unique<eng::Node>("scene");
  // Taken before the move on the next line, which leaves the unique_ptr empty.
  eng::Node* root = scene.get();
  tree.change_scene(std::move(scene));
  auto* holder = root->add(std::make_unique<eng::EnvironmentHolder>("env"));
  holder->environment = std::make_shared<eng::Environment>();
  holder->environment->background = eng::Environment::Background::Color;
  holder->environment->background_color = glm::vec3(0.55f, 0.66f, 0.78f);
  holder->environment->ambient_color = glm::vec3(0.45f);
  auto* sun = root->add(std::make_unique<eng::DirectionalLight>("sun"));
  // Aimed downward and toward -x and -z, so the sides seen from +z and +x both face the light.
  sun->transform = eng::Transform3D::looking_at(glm::vec3(0), glm::vec3(-0.4f, -1.0f, -0.7f));
  auto* floor = root->add(std::make_unique<eng::MeshInstance>("floor"));
  floor->mesh = eng::make_plane({3.0f, 3.0f});
  auto grey = std::make_shared<eng::StandardMaterial>();
  grey->albedo_color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  floor->material_override = grey;
  auto* body = root->add(std::make_unique<eng::MeshInstance>("body"));
  body->mesh = std::move(mesh);
  auto* cam = root->add(std::make_unique<eng::Camera>("cam"));
  cam->fov_deg = 40.0f;
  // Looks at a point 0.9 up, about half the height of the body.
  cam->transform = eng::Transform3D::looking_at(eye, glm::vec3(0, 0.9f, 0));
  cam->make_current();
  eng::Image shot = renderer.render_image(tree, SHOT_W, SHOT_H);
  // GL delivers the bottom row first, while a PNG starts at the top.
  shot.flip_y();
  return shot;
}

// Front view (the body faces +z) and left-side view, side by side.
bool save_views(std::shared_ptr<eng::Mesh> mesh, eng::Renderer& renderer, const std::string& path) {
  eng::Image front = shoot(mesh, {0.0f, 1.0f, 3.6f}, renderer);
  // With y up and the body facing +z, its left is +x.
  eng::Image side = shoot(mesh, {3.6f, 1.0f, 0.0f}, renderer);
  eng::Image sheet = eng::Image::create(SHOT_W * 2, SHOT_H, eng::Image::Format::RGBA8);
  for (int y = 0; y < SHOT_H; ++y)
    for (int x = 0; x < SHOT_W; ++x) {
      sheet.set_pixel(x, y, front.get_pixel(x, y));
      // The side view is shifted by one shot width, filling columns 320 to 639.
      sheet.set_pixel(SHOT_W + x, y, side.get_pixel(x, y));
    }
  return sheet.save_png(path);
}

// Reads the positions kept in the mesh; for a mesh from posed_body these are already skinned, so
// the box measures the posed body.
eng::AABB bounds(const eng::Mesh& mesh) {
  eng::AABB box;
  for (size_t i = 0; i < mesh.surface_count(); ++i)
    for (const glm::vec3& p : mesh.surface_arrays(i).positions) box.expand(p);
  return box;
}

TEST(BodyPictures, RestPoseAndMidStride) {
  std::optional<eng::GltfScene> body = eng::load_gltf(JAZIRA_SOURCE_DIR "/assets/cast/Male_Adult_01.glb");
  std::optional<eng::GltfScene> walk = eng::load_gltf(JAZIRA_SOURCE_DIR "/assets/anim/walk.glb");
  ASSERT_TRUE(body && body->skeleton) << "the default body is generated by the assets target";
  ASSERT_TRUE(walk && !walk->clips.empty());
  const eng::Skeleton& sk = *body->skeleton;
  const eng::AnimationClip& clip = walk->clips[0];

  std::shared_ptr<eng::Mesh> rest = posed_body(*body, sk.rest_pose());
  // A quarter of the cycle is where the test expects the feet far apart.
  std::vector<eng::BonePose> stride_pose = clip_pose(sk, clip, 0.25f * clip.length);
  std::shared_ptr<eng::Mesh> stride = posed_body(*body, stride_pose);

  // Mid-stride the feet are apart along the walking direction (z); at rest they are level.
  std::vector<glm::mat4> g = sk.global_matrices(stride_pose);
  int lf = sk.find_bone("Bip01 L Foot"), rf = sk.find_bone("Bip01 R Foot");
  // A missing bone gives -1, which must not be used as an index into g.
  ASSERT_GE(lf, 0);
  ASSERT_GE(rf, 0);
  float spread = std::fabs(g[lf][3].z - g[rf][3].z);
  EXPECT_GT(spread, 0.3f) << "feet " << g[lf][3].z << " and " << g[rf][3].z;
  // Each arm swings forward with the opposite leg.
  int lh = sk.find_bone("Bip01 L Hand"), rh = sk.find_bone("Bip01 R Hand");
  ASSERT_GE(lh, 0);
  ASSERT_GE(rh, 0);
  // Opposite signs make the product negative: if the left foot leads by 0.4 and the left hand
  // trails by 0.3, it is -0.12. Either leg may lead.
  EXPECT_LT((g[lf][3].z - g[rf][3].z) * (g[lh][3].z - g[rh][3].z), 0.0f)
      << "hands " << g[lh][3].z << " and " << g[rh][3].z << ", feet " << g[lf][3].z << " and " << g[rf][3].z;
  eng::AABB r = bounds(*rest);
  // The soles must be within 0.02 of the floor plane, and the top of the body between 1.66 and
  // 1.84.
  EXPECT_NEAR(r.min.y, 0.0f, 0.02f);
  EXPECT_GT(r.max.y, 1.66f);
  EXPECT_LT(r.max.y, 1.84f);

  // GL is set up after the pose checks, so those still report when no context can be made. The
  // pictures take their size from render_image, not from the 96 by 96 asked for here.
  jztest::OffscreenGl& gl = jztest::OffscreenGl::shared(96, 96);
  ASSERT_TRUE(gl.ok);
  fs::path dir = fs::path(JAZIRA_BUILD_DIR) / "assetgen";
  fs::create_directories(dir);
  // What is checked is that the sheets were written; no pixel is compared.
  EXPECT_TRUE(save_views(rest, gl.renderer, (dir / "body_rest.png").string()));
  EXPECT_TRUE(save_views(stride, gl.renderer, (dir / "body_midstride.png").string()));
}

}  // namespace
