// Writes the fuzzers' seed corpora: well-formed files of each kind, made by the engine's own
// writers (JAZIRA_FUZZ_CORPUS names the folder; without it the seeds go to a scratch folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/gltf.h"
#include "engine/assets/image.h"
#include "engine/core/settings.h"

namespace fs = std::filesystem;

namespace {

fs::path corpus(const char* target) {
  const char* env = std::getenv("JAZIRA_FUZZ_CORPUS");
  fs::path dir = fs::path(env ? env : JAZIRA_BUILD_DIR "/test-scratch/fuzz-corpus") / target;
  fs::create_directories(dir);
  return dir;
}

eng::Image ramp(int w, int h, eng::Image::Format f) {
  eng::Image img = eng::Image::create(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, {x / float(w), y / float(h), 0.5f, (x + y) % 3 / 2.0f});
  return img;
}

TEST(FuzzSeeds, SettingsFilesReadBackClean) {
  eng::ConfigFile cfg;
  cfg.set_value("player", "wood", int64_t{12});
  cfg.set_value("player", "owned", std::string("0,2,5"));
  cfg.set_value("player", "ratio", 0.25);
  cfg.set_value("player", "on", true);
  cfg.set_value("world", "map", std::string("say \"hi\"\\\n"));
  const fs::path dir = corpus("settings");
  ASSERT_TRUE(cfg.save((dir / "full.cfg").string()));
  std::ofstream(dir / "hand.cfg", std::ios::binary) << "\xEF\xBB\xBF; note\r\nloose=1\r\n[p]\r\n k = -3 \r\n";
  for (const char* name : {"full.cfg", "hand.cfg"}) {
    eng::ConfigFile back;
    EXPECT_EQ(back.read((dir / name).string()), eng::ConfigRead::Clean) << name;
  }
}

TEST(FuzzSeeds, PicturesOfEveryFormatDecode) {
  const fs::path dir = corpus("image");
  ASSERT_TRUE(ramp(9, 5, eng::Image::Format::RGBA8).save_png((dir / "rgba.png").string()));
  ASSERT_TRUE(ramp(6, 4, eng::Image::Format::L8).save_png((dir / "grey.png").string()));
  ASSERT_TRUE(ramp(16, 8, eng::Image::Format::RGB8).save_jpg((dir / "rgb.jpg").string(), 80));
  ASSERT_TRUE(ramp(16, 4, eng::Image::Format::RGBF).save_hdr((dir / "rle.hdr").string()));
  ASSERT_TRUE(ramp(4, 3, eng::Image::Format::RGBF).save_hdr((dir / "flat.hdr").string()));
  for (const char* name : {"rgba.png", "grey.png", "rgb.jpg", "rle.hdr", "flat.hdr"})
    EXPECT_TRUE(eng::Image::load((dir / name).string())) << name;
  // A find of the fuzzer kept as a seed, so that every run tries it first: a 6x4 grey PNG whose
  // second data chunk claims 1.7 GB (stb reserved 2 GB for it). It must be refused.
  static const unsigned char LONG_IDAT[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00, 0x88, 0x6f, 0x11,
      0x9f, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x5e, 0x63, 0x64, 0xd0, 0xd6, 0x46,
      0x4f, 0x52, 0x4d, 0x41, 0x54, 0x3d, 0x33, 0x32, 0x2d, 0x62, 0x69, 0x74, 0x5f, 0x72, 0x6c, 0x65,
      0x81, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::ofstream(dir / "long_idat.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(LONG_IDAT), sizeof LONG_IDAT);
  EXPECT_FALSE(eng::Image::load((dir / "long_idat.png").string()));
  // Another: a PNM header whose width has more digits than an int holds (stb's PNM reader
  // overflowed on it). PNM is not among the formats read, so it is refused.
  const std::string pnm = "P6" + std::string(61, '6');
  std::ofstream(dir / "long_pnm_width.ppm", std::ios::binary) << pnm;
  EXPECT_FALSE(eng::Image::load((dir / "long_pnm_width.ppm").string()));
}

TEST(FuzzSeeds, GltfScenesImport) {
  const fs::path dir = corpus("gltf");
  // A skinned triangle with one clip, as text with its buffer inline.
  const std::string gltf =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
      R"("nodes":[{"name":"root","children":[2]},{"mesh":0,"skin":0},{"name":"bone","translation":[0,1,0]}],)"
      R"("skins":[{"joints":[0,2]}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3}]}],)"
      R"("animations":[{"name":"wave","channels":[{"sampler":0,"target":{"node":2,"path":"translation"}}],)"
      R"("samplers":[{"input":4,"output":5}]}],)"
      R"("buffers":[{"byteLength":136,"uri":"data:application/octet-stream;base64,)"
      R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAEAAAABAAABAAAAAAAAPwAAAD8AAAAAAAAAAAAAAD8A)"
      R"(AAA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAAAAABAAIAAAAAAAAAAACAPwAAAAAAAIA/AAAAAAAAAAAAAMA/AAAAAA=="}],)"
      R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},)"
      R"({"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":6},)"
      R"({"buffer":0,"byteOffset":104,"byteLength":8},{"buffer":0,"byteOffset":112,"byteLength":24}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","max":[1,1,0],"min":[0,0,0]},)"
      R"({"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},)"
      R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},)"
      R"({"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"},)"
      R"({"bufferView":4,"componentType":5126,"count":2,"type":"SCALAR","max":[1],"min":[0]},)"
      R"({"bufferView":5,"componentType":5126,"count":2,"type":"VEC3"}]})";
  std::ofstream(dir / "skinned.gltf", std::ios::binary) << gltf;
  std::optional<eng::GltfScene> scene = eng::parse_gltf(gltf, true, dir.string(), "skinned.gltf");
  ASSERT_TRUE(scene);
  ASSERT_EQ(scene->meshes.size(), 1u);
  EXPECT_EQ(scene->meshes[0].surfaces.at(0).arrays.indices.size(), 3u);
  EXPECT_TRUE(scene->meshes[0].surfaces[0].skin);
  EXPECT_EQ(scene->clips.size(), 1u);
  // The game's own smallest model files, when the asset build has made them.
  const fs::path anim = fs::path(JAZIRA_SOURCE_DIR) / "assets" / "anim" / "idle.glb";
  if (fs::exists(anim)) fs::copy_file(anim, dir / "idle.glb", fs::copy_options::overwrite_existing);
}

}  // namespace
