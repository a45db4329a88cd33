/*
 * Gives the asset tests one way to find, decode and save pictures. A test builds a full path from
 * a project-relative name, loads it as RGBA, examines or copies pixels, and may save a preview
 * under the build folder. The stb code is compiled static into each source that includes this
 * header, so several tests can link together and also call stb directly.
 */
#pragma once
// Reading generated pictures back, and writing previews into the build folder.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "tools/assetgen/asset_table.h"

namespace assetgen_test {

inline std::string project_path(const std::string& rel) { return std::string(JAZIRA_SOURCE_DIR) + "/" + rel; }
inline std::string artifact_path(const std::string& name) {
  return std::string(JAZIRA_BUILD_DIR) + "/assetgen/" + name;
}

// 8-bit RGBA pixels, rows top to bottom; empty when the file does not decode.
struct Pixels {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // No range check. With w = 10, pixel (2, 1) starts at byte (10 + 2) * 4 = 48.
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  unsigned char* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline Pixels load_pixels(const std::string& path) {
  Pixels p;
  int n = 0;
  // Asking for 4 channels gives JPEGs an alpha of 255; n receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
  if (!data) return {};
  p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
  stbi_image_free(data);
  return p;
}

inline bool save_pixels(const std::string& path, const Pixels& p) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return stbi_write_png(path.c_str(), p.w, p.h, 4, p.rgba.data(), p.w * 4) != 0;
}

}  // namespace assetgen_test
