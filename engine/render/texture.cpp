/*
 * Turns CPU images into OpenGL textures and shares the ones loaded from disk. from_image records
 * size, flags and memory charge from a pending copy of the pixels, which upload later sends to GL
 * and then drops. That upload runs straight away if the GL flag is set, otherwise on the first
 * gl_id call, so textures can be created before a context exists. load_texture sits on top and
 * remembers both its successes and its failures for the life of the process.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/gl.h"

namespace eng {

namespace {
bool g_gl_available = false;
}

bool gl_available() { return g_gl_available; }
// Turning this on uploads nothing by itself; textures made earlier go up at their first gl_id
// call.
void set_gl_available(bool on) { g_gl_available = on; }

std::shared_ptr<Texture> Texture::from_image(const Image& image, TextureFlags flags) {
  auto tex = std::shared_ptr<Texture>(new Texture());
  tex->flags_ = flags;
  if (image.empty()) {
    tex->pending_ = Image::create(1, 1, Image::Format::RGBA8);
    tex->pending_.fill(glm::vec4(1.0f));
  } else {
    tex->pending_ = image;
  }
  tex->width_ = tex->pending_.width();
  tex->height_ = tex->pending_.height();
  // Judged by channel count alone, so a four-channel image whose pixels are all opaque still
  // counts as having alpha.
  tex->has_alpha_ = tex->pending_.channels() == 4;
  tex->is_float_ = tex->pending_.is_float();
  size_t bytes = tex->pending_.byte_size();
  // Each mip level has about a quarter of the texels of the one above, so a full chain adds about
  // a third: 64 bytes are charged as 64 + 21 = 85.
  tex->charge_ = MemoryCharge(MemKind::Textures, flags.mipmaps ? bytes + bytes / 3 : bytes);
  if (gl_available()) tex->upload();
  return tex;
}

std::shared_ptr<Texture> Texture::solid(const glm::vec4& color) {
  Image img = Image::create(1, 1, Image::Format::RGBA8);
  // A single texel has no smaller levels, so mipmaps are off.
  img.fill(color);
  return from_image(img, TextureFlags{false, true, true});
}

Texture::~Texture() {
  // An id of 0 means the texture was never uploaded, so there is no GL object to delete.
  if (id_ && gl_available()) glDeleteTextures(1, &id_);
}

unsigned Texture::gl_id() const {
  if (!id_) upload();
  return id_;
}

namespace {

// Levels of a full chain down to 1x1.
int mip_levels(int w, int h) {
  // Counts the base level too: 8x2 goes to 4x1, 2x1 and 1x1, which makes 4. The shorter side stays
  // at 1 while the longer one keeps halving.
  int levels = 1;
  while (w > 1 || h > 1) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    ++levels;
  }
  return levels;
}

// Mip chains are box-filtered here and uploaded level by level into storage allocated once:
// GLES 3.0 cannot generate mipmaps of half-float textures, and a software driver compiles
// shaders to generate them.
void upload_mip_chain(const Image& img, GLenum format, GLenum type) {
  // A 1x1 image is complete with level 0, which the caller has already sent.
  if (img.width() <= 1 && img.height() <= 1) return;
  Image level = img.halved();
  for (int l = 1;; ++l) {
    glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, level.width(), level.height(), format, type, level.data());
    if (level.width() <= 1 && level.height() <= 1) return;
    level = level.halved();
  }
}

}  // namespace

void Texture::upload() const {
  const Image& img = pending_;
  GLenum internal = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
  switch (img.format()) {
    case Image::Format::L8:
      internal = GL_R8;
      format = GL_RED;
      break;
    case Image::Format::RGB8:
      internal = GL_RGB8;
      format = GL_RGB;
      break;
    case Image::Format::RGBA8:
      break;
    // Half floats filter on every GLES 3.0 device; full floats need an extension.
    case Image::Format::RGBF:
      internal = GL_RGB16F;
      format = GL_RGB;
      type = GL_FLOAT;
      break;
    case Image::Format::RGBAF:
      internal = GL_RGBA16F;
      format = GL_RGBA;
      type = GL_FLOAT;
      break;
  }
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are sent without padding. Under GL's default alignment of 4, a 3-pixel RGB8 row of 9
  // bytes would be read as 12 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexStorage2D(GL_TEXTURE_2D, flags_.mipmaps ? mip_levels(img.width(), img.height()) : 1, internal,
                 img.width(), img.height());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width(), img.height(), format, type, img.data());
  if (img.format() == Image::Format::L8) {
    // Grey images read as (l, l, l, 1) like the CPU side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
  }
  GLenum mag = flags_.filter ? GL_LINEAR : GL_NEAREST;
  // Bilinear within the nearest level: blending two levels doubles every minified read's cost
  // on a software rasteriser.
  GLenum min = flags_.mipmaps ? (flags_.filter ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST) : mag;
  // Writes to the texture bound above, into the levels that glTexStorage2D reserved, so it has to
  // follow both calls.
  if (flags_.mipmaps) upload_mip_chain(img, format, type);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  GLenum wrap = flags_.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // img refers to pending_, so the pixels can be released only after the last read of them.
  pending_ = Image();
}

std::shared_ptr<Texture> load_texture(const std::string& path, TextureFlags flags) {
  using Key = std::tuple<std::string, bool, bool, bool>;
  static std::map<Key, std::shared_ptr<Texture>> cache;
  static std::set<std::string> reported_missing;
  Key key{path, flags.mipmaps, flags.filter, flags.repeat};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // Failures are remembered by path without the flags, so a file that failed once is not tried
  // again under other flags.
  if (reported_missing.count(path)) return nullptr;
  std::optional<Image> img = Image::load(asset_path(path));
  if (!img) {
    reported_missing.insert(path);
    log("TEXTURE missing ", path);
    return nullptr;
  }
  auto tex = Texture::from_image(*img, flags);
  tex->path = path;
  // The cache holds a strong reference, so a loaded texture outlives its last user and later calls
  // return the same object.
  cache[key] = tex;
  return tex;
}

}  // namespace eng
