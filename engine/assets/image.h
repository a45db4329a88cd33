#pragma once
// CPU images: create, read and write pixels, decode PNG/JPEG/HDR, encode PNG/JPEG/HDR.
// Rows are stored top to bottom as decoded (row 0 is the top of the picture).
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Image {
 public:
  enum class Format { L8, RGB8, RGBA8, RGBF, RGBAF };

  Image() = default;
  static Image create(int w, int h, Format f);  // zero-filled; w and h are not negative

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  int channels() const;       // 1, 3 or 4
  bool is_float() const;      // RGBF / RGBAF
  size_t pixel_size() const;  // bytes per pixel

  // Reads as (r, g, b, a); L8 gives (l, l, l, 1), formats without alpha give a = 1.
  // 8-bit channels read as value / 255. Out-of-range coordinates read (0, 0, 0, 0).
  glm::vec4 get_pixel(int x, int y) const;
  // 8-bit formats store round(c * 255) clamped to 0..255; L8 stores the red channel.
  // Out-of-range coordinates are ignored.
  void set_pixel(int x, int y, const glm::vec4& c);
  void fill(const glm::vec4& c);

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t byte_size() const { return bytes_.size(); }

  // PNG, JPEG, HDR (HDR loads as RGBF). Logs "IMAGE noload <path>" and returns nullopt on failure.
  // A picture prefetched (prefetch_images) is taken from there, waiting for its decode.
  static std::optional<Image> load(const std::string& path);
  // Decodes an encoded file held in memory; nullopt when it is not a readable image.
  static std::optional<Image> load_from_memory(const uint8_t* bytes, size_t size);
  // Float images are clamped to 0..1 when written as PNG/JPEG; 8-bit images are written
  // to HDR as value / 255. Each returns false (and logs "IMAGE nosave <path>") on failure.
  bool save_png(const std::string& path) const;
  bool save_jpg(const std::string& path, int quality) const;
  bool save_hdr(const std::string& path) const;

  void flip_y();
  Image converted(Format f) const;
  // The next mipmap level: half the size (at least 1x1), each pixel the mean of the 2x2 block
  // it covers (edge pixels repeat on odd sizes); 8-bit channels round to nearest.
  Image halved() const;
  // The mean colour of the pixels (x, y) with x and y multiples of stride; nullopt when empty.
  std::optional<glm::vec3> sampled_mean(int stride) const;

 private:
  int width_ = 0;
  int height_ = 0;
  Format format_ = Format::RGBA8;
  std::vector<uint8_t> bytes_;
};

// Decodes the pictures at paths on worker threads (as many as the cores the process may use)
// so that their later Image::load calls take them instead of decoding on the caller's
// thread. Each picture is handed over once. A new call first drops the pictures of the last.
void prefetch_images(const std::vector<std::string>& paths);
// Drops the prefetched pictures nobody loaded ("IMAGE prefetch_unused <path>" each) and ends
// the workers; returns how many were dropped.
int drop_prefetched_images();

// A picture's mean colour kept in a small text file beside it ("<picture>.avg": three reals
// 0..1, sampled_mean every MEAN_COLOUR_STRIDE pixels), so readers need not decode the picture.
inline constexpr int MEAN_COLOUR_STRIDE = 8;
std::string mean_colour_path(const std::string& picture);
bool save_mean_colour(const std::string& picture, glm::vec3 mean);
// The saved mean, or nullopt with why set when the file is missing, damaged or older than
// the picture.
std::optional<glm::vec3> load_mean_colour(const std::string& picture, std::string& why);

}  // namespace eng
