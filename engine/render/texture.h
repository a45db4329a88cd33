#pragma once
// GPU textures made from images, and the texture cache keyed by project path and flags.
#include <memory>
#include <string>

#include "engine/assets/image.h"
#include "engine/core/memory.h"

namespace eng {

struct TextureFlags {
  bool mipmaps = true;
  bool filter = true;  // linear, else nearest
  bool repeat = true;  // else clamp to edge
  bool operator==(const TextureFlags&) const = default;
};

class Texture {
 public:
  // Uploads at once when the renderer is up; before that the image is kept and uploaded
  // on first use. An empty image gives a 1x1 white texture.
  static std::shared_ptr<Texture> from_image(const Image& image, TextureFlags flags = {});
  // A 1x1 texture of one colour (linear 0..1 values stored as 8 bit).
  static std::shared_ptr<Texture> solid(const glm::vec4& color);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Where the picture came from (a project path, or a model file's picture name); may be empty.
  std::string path;

  int width() const { return width_; }
  int height() const { return height_; }
  bool has_alpha() const { return has_alpha_; }
  // Float (HDR) data is linear light; 8-bit colour data is sRGB.
  bool is_float() const { return is_float_; }
  const TextureFlags& flags() const { return flags_; }
  // The GL name; uploads a pending image first (needs the GL context).
  unsigned gl_id() const;

 private:
  Texture() = default;
  void upload() const;

  int width_ = 0;
  int height_ = 0;
  bool has_alpha_ = false;
  bool is_float_ = false;
  TextureFlags flags_;
  mutable unsigned id_ = 0;
  mutable Image pending_;
  MemoryCharge charge_;  // the pixels, with their mip chain
};

// Loaded from asset_path(project_relative_path), cached by path and flags. A missing or
// unreadable file logs "TEXTURE missing <path>" once and gives nullptr (callers read white).
std::shared_ptr<Texture> load_texture(const std::string& project_relative_path, TextureFlags flags = {});

}  // namespace eng
