#pragma once
// The sky panorama as the sky pass shows it, in an octahedral map: decoded, scaled by the sky's
// energy, tone mapped and encoded again, once per change of panorama or settings, so a sky pixel
// only looks its colour up along its direction. (A cube map would do as well, but a software
// rasteriser finishes every queued draw before one that samples a cube.)
#include <memory>

#include "engine/render/gl.h"

namespace eng {

class Texture;

class SkyBake {
 public:
  SkyBake() = default;
  ~SkyBake();
  SkyBake(const SkyBake&) = delete;
  SkyBake& operator=(const SkyBake&) = delete;

  static constexpr int MAP_SIZE = 512;  // texels a side: about a 512-wide panorama's on the horizon

  // The map of the panorama for these settings, redrawn when they changed; 0 (and logged)
  // when it cannot be made. Leaves the bound framebuffer and viewport as they were; when it
  // draws, it binds its own program and the panorama on the sky's texture unit.
  GLuint update(const std::shared_ptr<Texture>& panorama, float energy, float exposure);

 private:
  bool ensure_program();

  GLuint program_ = 0, vao_ = 0, fbo_ = 0, tex_ = 0;
  GLint energy_loc_ = -1, srgb_loc_ = -1, exposure_loc_ = -1;
  bool failed_ = false;
  // What the picture holds.
  std::weak_ptr<Texture> panorama_;
  float energy_ = -1.0f, exposure_ = -1.0f;
};

}  // namespace eng
