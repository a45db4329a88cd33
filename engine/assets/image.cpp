#include "engine/assets/image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

// Only the formats the loader reads are compiled in: stb's other readers would take untrusted
// files too (a PNM header's digits overflowed its width counter).
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_HDR
#define STBI_ONLY_TGA
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <sched.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include "engine/core/check.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"

namespace eng {

namespace {
uint8_t quantise(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

Image from_stb(void* pixels, int w, int h, int ch, bool hdr) {
  using F = Image::Format;
  F f = hdr ? (ch == 4 ? F::RGBAF : F::RGBF) : (ch == 1 ? F::L8 : ch == 3 ? F::RGB8 : F::RGBA8);
  Image img = Image::create(w, h, f);
  std::memcpy(img.data(), pixels, img.byte_size());
  stbi_image_free(pixels);
  return img;
}

// Whole files larger than this are not pictures of ours.
constexpr size_t MAX_FILE_BYTES = 64u << 20;
// A decoded picture may take at most this much memory.
constexpr uint64_t MAX_DECODED_BYTES = 256u << 20;

// The Radiance header's lines up to the resolution line, as stb reads them; the offset of the
// first pixel byte and the size, or false when the header is not complete.
bool hdr_header(const uint8_t* b, size_t size, size_t& data, long& w, long& h) {
  size_t p = 0;
  auto next_line = [&](std::string& line) {
    const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(b + p, '\n', size - p));
    if (!nl) return false;
    line.assign(reinterpret_cast<const char*>(b + p), nl - (b + p));
    p = static_cast<size_t>(nl - b) + 1;
    return true;
  };
  std::string line;
  if (!next_line(line) || (line != "#?RADIANCE" && line != "#?RGBE")) return false;
  do {
    if (!next_line(line)) return false;
  } while (!line.empty());
  if (!next_line(line) || line.rfind("-Y ", 0) != 0) return false;
  char* end = nullptr;
  h = std::strtol(line.c_str() + 3, &end, 10);
  while (*end == ' ') ++end;
  if (std::strncmp(end, "+X ", 3) != 0) return false;
  w = std::strtol(end + 3, nullptr, 10);
  data = p;
  return true;
}

// Walks the run-length scanlines without decoding: stb's HDR reader loops forever on a zero
// count, which a short or hostile file supplies, so only complete, well-formed streams pass.
bool hdr_stream_complete(const uint8_t* b, size_t size) {
  size_t p = 0;
  long w = 0, h = 0;
  if (!hdr_header(b, size, p, w, h) || w <= 0 || h <= 0 || w > STBI_MAX_DIMENSIONS || h > STBI_MAX_DIMENSIONS)
    return false;
  const uint64_t flat_bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
  if (w < 8 || w >= 32768) return size - p >= flat_bytes;
  for (long j = 0; j < h; ++j) {
    if (size - p < 4) return false;
    if (b[p] != 2 || b[p + 1] != 2 || (b[p + 2] & 0x80)) return size - p >= flat_bytes;  // flat pixels
    if (((b[p + 2] << 8) | b[p + 3]) != w) return false;
    p += 4;
    for (int k = 0; k < 4; ++k) {
      for (long i = 0; i < w;) {
        if (p >= size) return false;
        const unsigned count = b[p++];
        if (count > 128) {
          if (count - 128 > static_cast<unsigned long>(w - i) || p >= size) return false;
          ++p;
          i += count - 128;
        } else {
          if (count == 0 || count > static_cast<unsigned long>(w - i) || size - p < count) return false;
          p += count;
          i += count;
        }
      }
    }
  }
  return true;
}

// Walks a JPEG's marker segments: Debian's stb writes past its Huffman tables when a table
// declares more than 256 codes, so such files (and cut-off table segments) are refused.
bool jpeg_tables_sane(const uint8_t* b, size_t size) {
  if (size < 2 || b[0] != 0xFF) return true;  // not a JPEG (stb skips fill bytes before SOI)
  for (size_t p = 0; p + 1 < size;) {
    const uint8_t m = b[p + 1];
    if (b[p] != 0xFF || m == 0xFF) {  // entropy-coded data, junk or fill bytes
      ++p;
      continue;
    }
    if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {  // no length
      p += 2;
      continue;
    }
    if (m == 0xD9) return true;
    if (p + 4 > size) return false;
    const size_t len = (static_cast<size_t>(b[p + 2]) << 8) | b[p + 3];
    if (len < 2 || p + 2 + len > size) return false;
    if (m == 0xC4) {
      for (size_t i = p + 4, end = p + 2 + len; i < end;) {
        if (i + 17 > end) return false;
        size_t codes = 0;
        for (int k = 1; k <= 16; ++k) codes += b[i + k];
        if (codes > 256) return false;
        i += 17 + codes;
      }
    }
    p += 2 + len;
  }
  return true;
}

// stb allocates a buffer for each PNG data (IDAT) chunk's stated length before it reads the
// chunk: an empty first chunk hands memcpy a null pointer, and a length past the end of the file
// makes it reserve up to 2 GB for a few bytes. Such files are refused.
bool png_data_chunks_sane(const uint8_t* b, size_t size) {
  static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(b, SIGNATURE, 8) != 0) return true;  // not a PNG
  bool first = true;
  for (size_t p = 8; p + 8 <= size;) {
    const uint64_t len = (uint64_t(b[p]) << 24) | (b[p + 1] << 16) | (b[p + 2] << 8) | b[p + 3];
    if (std::memcmp(b + p + 4, "IDAT", 4) == 0) {
      if ((first && len == 0) || len > size - (p + 8)) return false;
      first = false;
    }
    p += 12 + len;
  }
  return true;  // without data chunks stb refuses the file itself
}

// TGA has no signature: stb reads a file as TGA when its second byte (the colour-map type) is
// 0 or 1, which no other format it reads has there. Its reader fills a short stream with
// zeros, so an 18-byte header can claim a 256 MB picture; only complete streams pass.
bool tga_stream_complete(const uint8_t* b, size_t size) {
  if (size < 2 || b[1] > 1) return true;  // not a TGA
  if (size < 18) return false;
  auto u16 = [&](size_t at) { return static_cast<uint64_t>(b[at] | (b[at + 1] << 8)); };
  const unsigned type = b[2], bpp = b[16];
  const uint64_t map_bytes = b[1] ? u16(5) * ((b[7] + 7u) / 8u) : 0;
  const uint64_t data = 18u + b[0] + map_bytes, pixels = u16(12) * u16(14), px = (bpp + 7u) / 8u;
  if (px == 0 || data > size) return false;
  if (type < 8) return size - data >= pixels * px;
  uint64_t p = data;
  for (uint64_t done = 0; done < pixels;) {  // each packet takes at least one byte
    if (p >= size) return false;
    const uint64_t count = (b[p] & 0x7Fu) + 1u, packet = 1u + ((b[p] & 0x80u) ? px : count * px);
    if (size - p < packet) return false;
    p += packet;
    done += count;
  }
  return true;
}

void append_bytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Writes encoded bytes whole (or not at all); false with "IMAGE nosave <path> <why>".
bool saved(const std::string& path, const std::string& bytes, std::string why) {
  if (why.empty() && bytes.empty()) why = "nothing encoded";
  if (why.empty() && write_file_replacing(path, bytes, why)) return true;
  log("IMAGE nosave ", path, " ", why);
  return false;
}

std::optional<Image> decode(stbi_uc const* bytes, int size) {
  int w = 0, h = 0, n = 0;
  const bool hdr = stbi_is_hdr_from_memory(bytes, size);
  if (hdr && !hdr_stream_complete(bytes, static_cast<size_t>(size))) return std::nullopt;
  if (!jpeg_tables_sane(bytes, static_cast<size_t>(size))) return std::nullopt;
  if (!tga_stream_complete(bytes, static_cast<size_t>(size))) return std::nullopt;
  if (!png_data_chunks_sane(bytes, static_cast<size_t>(size))) return std::nullopt;
  if (!stbi_info_from_memory(bytes, size, &w, &h, &n) || w <= 0 || h <= 0) return std::nullopt;
  const int want = hdr ? 3 : n == 1 ? 1 : n == 3 ? 3 : 4;  // grey+alpha widens to RGBA
  const uint64_t decoded = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * want * (hdr ? 4 : 1);
  if (decoded > MAX_DECODED_BYTES) return std::nullopt;
  if (hdr) {
    float* px = stbi_loadf_from_memory(bytes, size, &w, &h, &n, 3);
    if (!px) return std::nullopt;
    return from_stb(px, w, h, 3, true);
  }
  stbi_uc* px = stbi_load_from_memory(bytes, size, &w, &h, &n, want);
  if (!px) return std::nullopt;
  return from_stb(px, w, h, want, false);
}
}  // namespace

Image Image::create(int w, int h, Format f) {
  JZ_CHECK(w >= 0 && h >= 0, "an image of ", w, "x", h);
  Image img;
  img.width_ = w;
  img.height_ = h;
  img.format_ = f;
  img.bytes_.assign(static_cast<size_t>(img.width_) * img.height_ * img.pixel_size(), 0);
  return img;
}

int Image::channels() const {
  switch (format_) {
    case Format::L8:
      return 1;
    case Format::RGB8:
    case Format::RGBF:
      return 3;
    default:
      return 4;
  }
}

bool Image::is_float() const { return format_ == Format::RGBF || format_ == Format::RGBAF; }

size_t Image::pixel_size() const { return channels() * (is_float() ? sizeof(float) : 1); }

glm::vec4 Image::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  const uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * width_ + x) * pixel_size();
  int ch = channels();
  float v[4] = {0, 0, 0, 1};
  for (int c = 0; c < ch; ++c) {
    if (is_float()) {
      std::memcpy(&v[c], p + c * sizeof(float), sizeof(float));
    } else {
      v[c] = p[c] / 255.0f;
    }
  }
  if (ch == 1) return {v[0], v[0], v[0], 1.0f};
  return {v[0], v[1], v[2], v[3]};
}

void Image::set_pixel(int x, int y, const glm::vec4& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * width_ + x) * pixel_size();
  for (int i = 0; i < channels(); ++i) {
    if (is_float()) {
      std::memcpy(p + i * sizeof(float), &c[i], sizeof(float));
    } else {
      p[i] = quantise(c[i]);
    }
  }
}

void Image::fill(const glm::vec4& c) {
  if (empty()) return;
  set_pixel(0, 0, c);
  size_t ps = pixel_size();
  for (size_t off = ps; off < bytes_.size(); off += ps) std::memcpy(bytes_.data() + off, bytes_.data(), ps);
}

namespace {

std::optional<Image> read_picture(const std::string& path) {
  FileRead file = read_regular_file(path, MAX_FILE_BYTES);
  std::optional<Image> img;
  if (file.ok())
    img = Image::load_from_memory(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
  if (!img) log("IMAGE noload ", path, file.ok() ? "" : " ", file.why);
  return img;
}

int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Pictures decoded by workers, each handed over once; the destructor waits for the workers.
class PictureBatch {
 public:
  explicit PictureBatch(std::vector<std::string> paths)
      : paths_(std::move(paths)), pictures_(paths_.size()), taken_(paths_.size(), false) {
    for (auto& p : pictures_) futures_.push_back(p.get_future());
    const int workers = std::min<int>(usable_cores(), static_cast<int>(paths_.size()));
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { decode_all(); });
  }
  ~PictureBatch() {
    for (std::thread& t : workers_) t.join();
  }
  PictureBatch(const PictureBatch&) = delete;
  PictureBatch& operator=(const PictureBatch&) = delete;

  // The picture of path when the batch holds it untaken (waiting for its decode).
  std::optional<std::optional<Image>> take(const std::string& path) {
    std::unique_lock lock(mutex_);
    for (size_t i = 0; i < paths_.size(); ++i)
      if (!taken_[i] && paths_[i] == path) {
        taken_[i] = true;
        lock.unlock();
        return futures_[i].get();
      }
    return std::nullopt;
  }
  std::vector<std::string> untaken() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (size_t i = 0; i < paths_.size(); ++i)
      if (!taken_[i]) out.push_back(paths_[i]);
    return out;
  }

 private:
  void decode_all() {
    for (size_t i = next_++; i < paths_.size(); i = next_++) pictures_[i].set_value(read_picture(paths_[i]));
  }

  const std::vector<std::string> paths_;
  std::vector<std::promise<std::optional<Image>>> pictures_;
  std::vector<std::future<std::optional<Image>>> futures_;
  std::vector<bool> taken_;
  std::atomic<size_t> next_{0};
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;  // last: they start once everything above exists
};

std::mutex g_batch_mutex;
std::shared_ptr<PictureBatch> g_batch;

std::shared_ptr<PictureBatch> current_batch() {
  std::lock_guard lock(g_batch_mutex);
  return g_batch;
}

}  // namespace

std::optional<Image> Image::load(const std::string& path) {
  if (std::shared_ptr<PictureBatch> batch = current_batch())
    if (std::optional<std::optional<Image>> got = batch->take(path)) return std::move(*got);
  return read_picture(path);
}

// The page has one thread: there each picture decodes when it is loaded.
void prefetch_images([[maybe_unused]] const std::vector<std::string>& paths) {
  drop_prefetched_images();
#ifndef __EMSCRIPTEN__
  if (paths.empty()) return;
  auto batch = std::make_shared<PictureBatch>(paths);
  std::lock_guard lock(g_batch_mutex);
  g_batch = std::move(batch);
#endif
}

int drop_prefetched_images() {
  std::shared_ptr<PictureBatch> batch;
  {
    std::lock_guard lock(g_batch_mutex);
    batch = std::move(g_batch);
  }
  if (!batch) return 0;
  const std::vector<std::string> unused = batch->untaken();
  for (const std::string& path : unused) log("IMAGE prefetch_unused ", path);
  return static_cast<int>(unused.size());
}

std::optional<Image> Image::load_from_memory(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  return decode(bytes, static_cast<int>(size));
}

bool Image::save_png(const std::string& path) const {
  if (empty()) return saved(path, "", "empty image");
  Image out = is_float() ? converted(format_ == Format::RGBF ? Format::RGB8 : Format::RGBA8) : *this;
  std::string bytes;
  int ok = stbi_write_png_to_func(append_bytes, &bytes, width_, height_, out.channels(), out.data(),
                                  width_ * out.channels());
  return saved(path, bytes, ok ? "" : "encode failed");
}

bool Image::save_jpg(const std::string& path, int quality) const {
  if (empty()) return saved(path, "", "empty image");
  Image out = converted(format_ == Format::L8 ? Format::L8 : Format::RGB8);
  std::string bytes;
  int ok = stbi_write_jpg_to_func(append_bytes, &bytes, width_, height_, out.channels(), out.data(),
                                  std::clamp(quality, 1, 100));
  return saved(path, bytes, ok ? "" : "encode failed");
}

bool Image::save_hdr(const std::string& path) const {
  if (empty()) return saved(path, "", "empty image");
  Image out = converted(Format::RGBF);
  std::string bytes;
  int ok = stbi_write_hdr_to_func(append_bytes, &bytes, width_, height_, 3,
                                  reinterpret_cast<const float*>(out.data()));
  return saved(path, bytes, ok ? "" : "encode failed");
}

void Image::flip_y() {
  size_t row = static_cast<size_t>(width_) * pixel_size();
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = bytes_.data() + y * row;
    uint8_t* b = bytes_.data() + (height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

Image Image::converted(Format f) const {
  if (f == format_) return *this;
  Image out = create(width_, height_, f);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.set_pixel(x, y, get_pixel(x, y));
  return out;
}

std::optional<glm::vec3> Image::sampled_mean(int stride) const {
  JZ_CHECK(stride > 0, "a sampling stride of ", stride);
  glm::dvec3 sum(0.0);
  long n = 0;
  for (int y = 0; y < height_; y += stride)
    for (int x = 0; x < width_; x += stride) {
      sum += glm::dvec3(glm::vec3(get_pixel(x, y)));
      ++n;
    }
  if (n == 0) return std::nullopt;
  return glm::vec3(sum / double(n));
}

Image Image::halved() const {
  const int nw = std::max(1, width_ / 2), nh = std::max(1, height_ / 2);
  Image out = create(nw, nh, format_);
  const size_t ch = static_cast<size_t>(channels());
  for (int y = 0; y < nh; ++y) {
    const size_t y0 = std::min(2 * y, height_ - 1), y1 = std::min(2 * y + 1, height_ - 1);
    for (int x = 0; x < nw; ++x) {
      const size_t x0 = std::min(2 * x, width_ - 1), x1 = std::min(2 * x + 1, width_ - 1);
      const size_t at[4] = {(y0 * width_ + x0) * ch, (y0 * width_ + x1) * ch, (y1 * width_ + x0) * ch,
                            (y1 * width_ + x1) * ch};
      const size_t to = (static_cast<size_t>(y) * nw + x) * ch;
      for (size_t c = 0; c < ch; ++c) {
        if (is_float()) {
          const float* f = reinterpret_cast<const float*>(bytes_.data());
          reinterpret_cast<float*>(out.data())[to + c] =
              0.25f * (f[at[0] + c] + f[at[1] + c] + f[at[2] + c] + f[at[3] + c]);
        } else {
          const uint8_t* b = bytes_.data();
          out.bytes_[to + c] =
              static_cast<uint8_t>((b[at[0] + c] + b[at[1] + c] + b[at[2] + c] + b[at[3] + c] + 2) / 4);
        }
      }
    }
  }
  return out;
}

std::string mean_colour_path(const std::string& picture) { return picture + ".avg"; }

bool save_mean_colour(const std::string& picture, glm::vec3 mean) {
  char text[96];
  std::snprintf(text, sizeof text, "%.6f %.6f %.6f\n", mean.r, mean.g, mean.b);
  std::string why;
  if (write_file_replacing(mean_colour_path(picture), text, why)) return true;
  log("IMAGE nosave ", mean_colour_path(picture), " ", why);
  return false;
}

std::optional<glm::vec3> load_mean_colour(const std::string& picture, std::string& why) {
  const std::string path = mean_colour_path(picture);
  struct stat pic {
  }, avg{};
  if (stat(path.c_str(), &avg) != 0) {
    why = "no " + path;
    return std::nullopt;
  }
  if (stat(picture.c_str(), &pic) == 0 &&
      std::tie(pic.st_mtim.tv_sec, pic.st_mtim.tv_nsec) > std::tie(avg.st_mtim.tv_sec, avg.st_mtim.tv_nsec)) {
    why = path + " older than the picture";
    return std::nullopt;
  }
  FileRead file = read_regular_file(path, 256);
  if (!file.ok()) {
    why = path + " " + file.why;
    return std::nullopt;
  }
  glm::vec3 c;
  char end = 0;
  const int got = std::sscanf(file.bytes.c_str(), "%f %f %f %c", &c.r, &c.g, &c.b, &end);
  const bool in_range = std::isfinite(c.r + c.g + c.b) &&
                        glm::all(glm::greaterThanEqual(c, glm::vec3(0.0f))) &&
                        glm::all(glm::lessThanEqual(c, glm::vec3(1.0f)));
  if (got != 3 || !in_range) {
    why = path + " damaged";
    return std::nullopt;
  }
  return c;
}

}  // namespace eng
