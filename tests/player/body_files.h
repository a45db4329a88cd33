/*
 * Builds small binary glTF files for the tests and hands back paths that set_body accepts.
 * write_body lays out vertex data and an optional PNG in one buffer, writes JSON whose offsets
 * match that layout, and passes both through glb_bytes and write_file. Files land in one scratch
 * folder under the build directory, and reusing a name overwrites the earlier file. The byte
 * offsets in the JSON are fixed numbers, so the order and size of the arrays must change together
 * with them.
 */
#pragma once
// Small body files written by the tests: a skeleton of named bones with one skinned triangle
// (optionally textured by a named picture), a body without a skeleton, and damaged files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/paths.h"

namespace jz::test {

// A bone's index is its position in the list given to write_body, and parent refers to that index.
// x, y and z are the offset from the parent, not a position in the model.
struct FileBone {
  std::string name;
  int parent;  // -1 for the root
  float x, y, z;
};

// The folder of the test's body files, and a file's project-relative path (set_body's form).
inline std::filesystem::path body_dir() {
  std::filesystem::path d = std::filesystem::path(JAZIRA_BUILD_DIR) / "test-scratch" / "bodies";
  std::filesystem::create_directories(d);
  return d;
}
inline std::string project_path_of(const std::filesystem::path& p) {
  return std::filesystem::relative(p, eng::asset_path("")).string();
}

// Wraps JSON and binary data as a version 2 GLB. Chunks must be multiples of four bytes, so JSON
// is padded with spaces and data with zeros before the lengths are written: 10 and 5 bytes become
// 12 and 8, for a total of 12 + 8 + 12 + 8 + 8 = 48.
inline std::string glb_bytes(std::string json, std::vector<uint8_t> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  // Copies the number as it lies in memory; GLB wants little-endian, so this relies on a
  // little-endian host.
  auto u32 = [](std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  std::string f = "glTF";
  u32(f, 2);
  u32(f, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  u32(f, static_cast<uint32_t>(json.size()));
  f += "JSON" + json;
  u32(f, static_cast<uint32_t>(bin.size()));
  // The explicit length keeps the closing zero byte, which is part of the four-byte chunk type.
  f += std::string("BIN\0", 4);
  f.append(reinterpret_cast<const char*>(bin.data()), bin.size());
  return f;
}

inline std::string write_file(const std::string& name, const std::string& bytes) {
  std::filesystem::path p = body_dir() / name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(p, std::ios::binary) << bytes;
  return project_path_of(p);
}

// Appends the values' raw memory, so T must be a plain type without padding or pointers.
template <class T>
void put_values(std::vector<uint8_t>& bin, const std::vector<T>& v) {
  const auto* b = reinterpret_cast<const uint8_t*>(v.data());
  bin.insert(bin.end(), b, b + v.size() * sizeof(T));
}

inline std::vector<uint8_t> png_bytes() {
  eng::Image img = eng::Image::create(2, 2, eng::Image::Format::RGBA8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.set_pixel(x, y, {0.8f, 0.6f, 0.5f, 1.0f});
  std::filesystem::path p = body_dir() / "pixel.png";
  img.save_png(p.string());
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A body file: the bones (none: no skin) and one triangle bound to the first bone, with a
// picture of the given name when it is not empty. Returns the project-relative path.
inline std::string write_body(const std::string& file, const std::vector<FileBone>& bones,
                              const std::string& picture = "") {
  std::vector<uint8_t> bin;
  put_values(bin, std::vector<float>{0, 0, 0, 0.2f, 0, 0, 0, 0.2f, 0});        // 0..35 positions
  put_values(bin, std::vector<float>{0, 0, 1, 0, 0, 1});                       // 36..59 uvs
  put_values(bin, std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 60..83 joints
  put_values(bin, std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});     // 84..131 weights
  // 132 when the arrays above are unchanged: 36 + 24 + 24 + 48.
  const size_t picture_at = bin.size();
  std::vector<uint8_t> png = picture.empty() ? std::vector<uint8_t>{} : png_bytes();
  put_values(bin, png);
  const bool skinned = !bones.empty();
  std::string nodes, joints;
  for (size_t i = 0; i < bones.size(); ++i) {
    std::string children;
    // glTF nodes list their children, while FileBone names its parent, so each bone scans the
    // whole list to turn the links round.
    for (size_t c = 0; c < bones.size(); ++c)
      if (bones[c].parent == static_cast<int>(i))
        children += (children.empty() ? "" : ",") + std::to_string(c);
    nodes += "{\"name\":\"" + bones[i].name + "\",\"translation\":[" + std::to_string(bones[i].x) + "," +
             std::to_string(bones[i].y) + "," + std::to_string(bones[i].z) + "]" +
             (children.empty() ? "" : ",\"children\":[" + children + "]") + "},";
    joints += (i ? "," : "") + std::to_string(i);
  }
  // The mesh node follows the bones, so its index equals their count, and bone i stays node i as
  // the skin's joint list expects.
  const std::string mesh_node = std::to_string(bones.size());
  nodes += std::string("{\"name\":\"Body\",\"mesh\":0") + (skinned ? ",\"skin\":0" : "") + "}";
  std::string roots = mesh_node;
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].parent < 0) roots += "," + std::to_string(i);
  std::string attrs = R"("POSITION":0,"TEXCOORD_0":1)";
  if (skinned) attrs += R"(,"JOINTS_0":2,"WEIGHTS_0":3)";
  std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)" + roots +
                     R"(]}],"nodes":[)" + nodes + R"(],"meshes":[{"primitives":[{"attributes":{)" + attrs +
                     R"(},"material":0}]}],)";
  json += R"("materials":[{"pbrMetallicRoughness":{)" +
          std::string(picture.empty() ? "" : R"("baseColorTexture":{"index":0})") + "}}],";
  if (!picture.empty())
    json += R"("textures":[{"source":0}],"images":[{"name":")" + picture +
            R"(","mimeType":"image/png","bufferView":4}],)";
  // No inverse bind matrices are given, and glTF then uses the identity for each joint.
  if (skinned) json += R"("skins":[{"joints":[)" + joints + "]}],";
  json +=
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","max":[0.2,0.2,0],"min":[0,0,0]},
    {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"},
    {"bufferView":2,"componentType":5123,"count":3,"type":"VEC4"},
    {"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
    {"buffer":0,"byteOffset":60,"byteLength":24},{"buffer":0,"byteOffset":84,"byteLength":48})";
  if (!picture.empty())
    json += R"(,{"buffer":0,"byteOffset":)" + std::to_string(picture_at) + R"(,"byteLength":)" +
            std::to_string(png.size()) + "}";
  // bin is still unpadded here, because glb_bytes pads its own copy. Rounding up the same way
  // makes the declared length match the chunk: 133 becomes 136.
  json += R"(],"buffers":[{"byteLength":)" + std::to_string((bin.size() + 3) / 4 * 4) + "}]}";
  return write_file(file, glb_bytes(json, bin));
}

}  // namespace jz::test
