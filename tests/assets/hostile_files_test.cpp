// Short, damaged or hostile picture, font and model files: every loader answers at once with
// nothing (and a log line), never hangs and never reads past the bytes it was given.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/assets/gltf.h"
#include "engine/assets/image.h"
#include "engine/core/file_write.h"
#include "engine/core/paths.h"
#include "engine/ui/font.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HostileFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hostile_files_" + std::to_string(getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    alarm(30);  // a decoder that loops kills the test instead of hanging the suite
  }
  void TearDown() override {
    alarm(0);
    umount2(dir.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  std::string put(const std::string& name, const std::string& bytes) {
    std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    return (dir / name).string();
  }
  // A sky-sized run-length HDR panorama as the game's asset generator writes it.
  std::string sky_hdr() {
    Image img = Image::create(512, 256, Image::Format::RGBF);
    uint32_t seed = 1;
    auto noise = [&] { return ((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24); };
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 512; ++x) img.set_pixel(x, y, {noise(), noise(), 2.0f, 1});
    const std::string path = (dir / "sky.hdr").string();
    EXPECT_TRUE(img.save_hdr(path));
    return slurp(path);
  }
  fs::path dir;
};

TEST_F(HostileFiles, AWholeHdrLoadsAndEveryDamagedOneIsRefused) {
  const std::string hdr = sky_hdr();
  ASSERT_GT(hdr.size(), 160000u);
  std::optional<Image> whole = Image::load(put("whole.hdr", hdr));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width(), 512);
  EXPECT_NEAR(whole->get_pixel(256, 128).b, 2.0f, 0.05f);

  const size_t data = hdr.find("+X 512\n") + 7;
  std::string zero_count = hdr;
  zero_count[data + 4] = '\0';  // a dump of no bytes: stb would spin on it forever
  std::string wide = hdr;
  wide.replace(hdr.find("+X 512"), 6, "+X 999");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut at 1000 bytes", hdr.substr(0, 1000)},
      {"cut at 160000 bytes", hdr.substr(0, 160000)},
      {"cut one byte short", hdr.substr(0, hdr.size() - 1)},
      {"cut inside the header", hdr.substr(0, data - 3)},
      {"header only", hdr.substr(0, data)},
      {"a zero count", zero_count},
      {"a scanline width unlike the header's", wide},
      {"huge size",
       "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16000000 +X 16000000\n" + std::string(64, '\2')},
      {"negative size", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y -4 +X 16\n" + std::string(64, '\2')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    const std::string path = put("bad.hdr", c.bytes);
    EXPECT_FALSE(Image::load(path));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("IMAGE noload " + path), std::string::npos);
    EXPECT_FALSE(Image::load_from_memory(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
  }
}

TEST_F(HostileFiles, FlatHdrPixelsMustAllBeThere) {
  // Widths under 8 are stored flat: 4 bytes a pixel.
  Image img = Image::create(4, 3, Image::Format::RGBF);
  img.fill({1, 2, 3, 1});
  ASSERT_TRUE(img.save_hdr((dir / "flat.hdr").string()));
  const std::string flat = slurp(dir / "flat.hdr");
  EXPECT_TRUE(Image::load(put("ok.hdr", flat)));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Image::load(put("short.hdr", flat.substr(0, flat.size() - 2))));
  testing::internal::GetCapturedStdout();
}

TEST_F(HostileFiles, TruncatedPngAndJpegGiveNothing) {
  Image img = Image::create(64, 48, Image::Format::RGB8);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) img.set_pixel(x, y, {x / 64.0f, y / 48.0f, 0.3f, 1});
  ASSERT_TRUE(img.save_png((dir / "p.png").string()));
  const std::string png = slurp(dir / "p.png");
  testing::internal::CaptureStdout();
  for (size_t cut : {size_t{8}, size_t{33}, png.size() / 2, png.size() - 13})
    EXPECT_FALSE(Image::load(put("cut.png", png.substr(0, cut)))) << cut;
  // Found by the image fuzzer: an empty first data chunk made stb copy into a null buffer.
  std::string empty_first = png;
  empty_first.insert(png.find("IDAT") - 4, std::string("\0\0\0\0IDAT\0\0\0\0", 12));
  EXPECT_FALSE(Image::load(put("empty_idat.png", empty_first)));
  // Found by the image fuzzer: a later data chunk claiming 1.7 GB made stb reserve 2 GB.
  std::string long_second = png;
  long_second.insert(png.find("IEND") - 4, std::string("\x65\x81\0\0IDAT\x49\x45\x4e\x44", 12));
  EXPECT_FALSE(Image::load(put("long_idat.png", long_second)));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Image::load(put("whole.png", png)));
}

// A 4x2 true-colour TGA (24 bits, bottom-up), plain or run-length coded: one run of three red
// pixels, one raw packet of a green and a blue, then a run of three white.
std::string tga_4x2(bool rle) {
  std::string b(18, '\0');
  b[2] = rle ? 10 : 2;
  b[12] = 4, b[14] = 2, b[16] = 24;
  const std::string red = {0, 0, char(255)}, green = {0, char(255), 0}, blue = {char(255), 0, 0},
                    white(3, char(255));
  if (!rle) return b + red + red + red + green + blue + white + white + white;
  return b + char(0x82) + red + char(0x01) + green + blue + char(0x82) + white;
}

// Found by the image fuzzer: an 18-byte run-length TGA header claimed 20294x3154 pixels, and
// stb filled them with zeros for seconds. Only complete TGA streams decode.
TEST_F(HostileFiles, ATgaMustHoldEveryPixelItClaims) {
  for (bool rle : {false, true}) {
    const std::string whole = tga_4x2(rle);
    std::optional<Image> img = Image::load(put("ok.tga", whole));
    ASSERT_TRUE(img) << rle;
    ASSERT_EQ(img->width(), 4);
    EXPECT_EQ(img->get_pixel(0, 1), glm::vec4(1, 0, 0, 1)) << rle;  // first stored row is the bottom
    EXPECT_EQ(img->get_pixel(0, 0), glm::vec4(0, 0, 1, 1)) << rle;
    EXPECT_EQ(img->get_pixel(3, 0), glm::vec4(1, 1, 1, 1)) << rle;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Image::load(put("short.tga", whole.substr(0, whole.size() - 1)))) << rle;
    testing::internal::GetCapturedStdout();
  }
  const char claim[] = "\x00\x00\x0a\x09\xdf\xff\x24\xff\x2e\x20\x23\x24\x46\x4f\x52\x0c\x20\x23";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Image::load(put("claim.tga", std::string(claim, sizeof claim - 1))));
  testing::internal::GetCapturedStdout();
}

// Found by the image fuzzer: a Huffman table of more than 256 codes overruns stb's tables.
TEST_F(HostileFiles, AJpegHuffmanTableOfTooManyCodesIsRefused) {
  Image img = Image::create(16, 8, Image::Format::RGB8);
  img.fill({0.2f, 0.5f, 0.7f, 1});
  ASSERT_TRUE(img.save_jpg((dir / "ok.jpg").string(), 90));
  const std::string jpg = slurp(dir / "ok.jpg");
  ASSERT_TRUE(Image::load_from_memory(reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size()));
  std::string table = "\xFF\xC4";
  const size_t codes = 16 * 40;  // 640 codes, each count 40
  const size_t len = 2 + 17 + codes;
  table += static_cast<char>(len >> 8);
  table += static_cast<char>(len & 0xFF);
  table += '\0';
  table += std::string(16, static_cast<char>(40)) + std::string(codes, '\1');
  const std::string inside = jpg.substr(0, 2) + table + jpg.substr(2);
  // The second find: fill bytes before the start marker, which stb skips.
  for (const std::string& bad : {inside, "\xFF" + inside, jpg.substr(0, 2) + table.substr(0, 30)})
    EXPECT_FALSE(Image::load_from_memory(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()));
}

TEST_F(HostileFiles, NonRegularPathsAreRefusedAtOnce) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Image::load(fifo));
  EXPECT_FALSE(Image::load("/dev/zero"));
  EXPECT_FALSE(Font::load(fifo));
  EXPECT_FALSE(load_gltf(fifo));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("IMAGE noload " + fifo + " not a regular file"), std::string::npos) << out;
  EXPECT_NE(out.find("FONT load_failed path=" + fifo + " not a regular file"), std::string::npos) << out;
  EXPECT_NE(out.find("GLTF noload " + fifo + " not a regular file"), std::string::npos) << out;
}

TEST_F(HostileFiles, DamagedFontsGiveNoFont) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Font::load(put("empty.ttf", "")));
  EXPECT_FALSE(Font::load(put("junk.ttf", std::string("\0\1\0\0\0\x20", 6) + std::string(40, '\xff'))));
  testing::internal::GetCapturedStdout();
}

TEST_F(HostileFiles, GltfFilesThatPointOutsideOrNestDeepAreHandled) {
  // A .gltf whose buffer names a FIFO beside it: refused, not waited on.
  ASSERT_EQ(mkfifo((dir / "pipe.bin").c_str(), 0644), 0);
  const std::string gltf =
      R"({"asset":{"version":"2.0"},"buffers":[{"uri":"pipe.bin","byteLength":12}],)"
      R"("bufferViews":[{"buffer":0,"byteLength":12}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"VEC3"}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}]})";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(load_gltf(put("fifo_buffer.gltf", gltf)));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GLTF noload"), std::string::npos);

  // A chain of 50000 nodes, one inside the next: read without deep recursion.
  std::string nodes;
  for (int i = 0; i < 50000; ++i)
    nodes += (i ? "," : "") + std::string(R"({"children":[)") + (i + 1 < 50000 ? std::to_string(i + 1) : "") +
             "]}";
  const std::string deep = R"({"asset":{"version":"2.0"},"nodes":[)" + nodes + "]}";
  testing::internal::CaptureStdout();
  std::optional<GltfScene> scene = parse_gltf(deep, true, dir.string(), "deep.gltf");
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(scene);
  EXPECT_TRUE(scene->meshes.empty());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A small full tmpfs: every capture write says it failed and leaves no empty or partial file.
TEST_F(HostileFiles, WritesOnAFullDiskFailAndLeaveNothingBehind) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=32k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  struct Unmount {
    std::string d;
    ~Unmount() { umount2(d.c_str(), MNT_DETACH); }
  } unmount{dir.string()};
  {
    std::ofstream fill(dir / "fill", std::ios::binary);
    std::string block(4096, 'f');
    for (int i = 0; i < 16 && fill; ++i) fill << block << std::flush;
  }
  Image img = Image::create(256, 256, Image::Format::RGB8);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      img.set_pixel(x, y, {(x * 37 % 256) / 255.0f, (y * 91 % 256) / 255.0f, 0.5f, 1});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(img.save_png((dir / "shot.png").string()));
  EXPECT_FALSE(img.save_hdr((dir / "sky.hdr").string()));
  EXPECT_FALSE(append_line((dir / "clip_out.txt").string(), std::string(40000, 'x')));
  std::string why;
  EXPECT_FALSE(write_file_replacing((dir / "perf_out.txt").string(), std::string(40000, 'p'), why));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("IMAGE nosave " + (dir / "shot.png").string()), std::string::npos) << out;
  EXPECT_NE(out.find("APPEND failed " + (dir / "clip_out.txt").string()), std::string::npos) << out;
  EXPECT_FALSE(why.empty());
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "fill" || e.path().filename() == "clip_out.txt") << e.path();
}

}  // namespace
}  // namespace eng
