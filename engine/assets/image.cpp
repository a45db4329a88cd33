#include "engine/assets/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/check.h"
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

std::optional<Image> decode(stbi_uc const* bytes, int size) {
  int w = 0, h = 0, n = 0;
  if (stbi_is_hdr_from_memory(bytes, size)) {
    float* px = stbi_loadf_from_memory(bytes, size, &w, &h, &n, 3);
    if (!px) return std::nullopt;
    return from_stb(px, w, h, 3, true);
  }
  if (!stbi_info_from_memory(bytes, size, &w, &h, &n)) return std::nullopt;
  int want = n == 1 ? 1 : n == 3 ? 3 : 4;  // grey+alpha widens to RGBA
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

std::optional<Image> Image::load(const std::string& path) {
  std::error_code ec;
  FILE* f = std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr;
  std::vector<uint8_t> bytes;
  if (f) {
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (n > 0) {
      bytes.resize(static_cast<size_t>(n));
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
    std::fclose(f);
  }
  std::optional<Image> img = bytes.empty() ? std::nullopt : load_from_memory(bytes.data(), bytes.size());
  if (!img) log("IMAGE noload ", path);
  return img;
}

std::optional<Image> Image::load_from_memory(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  return decode(bytes, static_cast<int>(size));
}

bool Image::save_png(const std::string& path) const {
  bool ok = false;
  if (!empty()) {
    Image out = is_float() ? converted(format_ == Format::RGBF ? Format::RGB8 : Format::RGBA8) : *this;
    ok = stbi_write_png(path.c_str(), width_, height_, out.channels(), out.data(), width_ * out.channels()) !=
         0;
  }
  if (!ok) log("IMAGE nosave ", path);
  return ok;
}

bool Image::save_jpg(const std::string& path, int quality) const {
  bool ok = false;
  if (!empty()) {
    Image out = converted(format_ == Format::L8 ? Format::L8 : Format::RGB8);
    ok = stbi_write_jpg(path.c_str(), width_, height_, out.channels(), out.data(),
                        std::clamp(quality, 1, 100)) != 0;
  }
  if (!ok) log("IMAGE nosave ", path);
  return ok;
}

bool Image::save_hdr(const std::string& path) const {
  bool ok = false;
  if (!empty()) {
    Image out = converted(Format::RGBF);
    ok = stbi_write_hdr(path.c_str(), width_, height_, 3, reinterpret_cast<const float*>(out.data())) != 0;
  }
  if (!ok) log("IMAGE nosave ", path);
  return ok;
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

}  // namespace eng
