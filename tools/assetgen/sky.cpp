// ui/sky.hdr: an equirectangular daylight sky in linear light. The gradient follows the
// game's own sky colours; the sun sits where the game's sun light comes from, and soft
// clouds drift in the upper half. Everything is a function of the view direction, so the
// left and right edges meet.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/makers.h"
#include "tools/assetgen/tile_noise.h"

namespace jz::assetgen {

namespace {

constexpr int SKY_W = 1024;
constexpr int SKY_H = 512;
constexpr float PI = 3.14159265f;

const glm::vec3 ZENITH(0.34f, 0.53f, 0.8f);
const glm::vec3 HORIZON(0.78f, 0.86f, 0.94f);
const glm::vec3 GROUND(0.56f, 0.61f, 0.64f);
// The direction toward the sun: the game's sunlight travels along (-0.369, -0.766, 0.527).
const glm::vec3 TO_SUN = glm::normalize(glm::vec3(0.369f, 0.766f, -0.527f));
const glm::vec3 SUN_COLOUR(1.0f, 0.96f, 0.88f);

glm::vec3 to_linear(glm::vec3 c) { return glm::pow(c, glm::vec3(2.2f)); }

// Pixel centre -> unit direction; u = 0.5 looks toward -z, v = 0 is straight up.
glm::vec3 direction(float u, float v) {
  float lon = (u - 0.5f) * 2 * PI;
  float lat = (0.5f - v) * PI;
  return {std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)};
}

glm::vec3 gradient(float t) {
  if (t < 0.5f) return glm::mix(HORIZON, ZENITH, std::pow(1 - 2 * t, 0.62f));
  return glm::mix(HORIZON, GROUND, std::pow(2 * (t - 0.5f), 0.7f));
}

}  // namespace

bool make_sky(const std::string& path) {
  Canvas sky(SKY_W, SKY_H);
  TileNoise clouds(31, 64);
  for (int y = 0; y < SKY_H; ++y) {
    float v = (y + 0.5f) / SKY_H;
    for (int x = 0; x < SKY_W; ++x) {
      float u = (x + 0.5f) / SKY_W;
      glm::vec3 d = direction(u, v);
      glm::vec3 c = to_linear(gradient(v));
      float cos_sun = glm::dot(d, TO_SUN);
      if (d.y > -0.02f) {
        // Clouds on a flat layer overhead: they crowd and flatten toward the horizon.
        float el = std::max(d.y, 0.0f);
        glm::vec2 p = glm::vec2(d.x, d.z) / (el + 0.15f) * 1.6f + 7.0f;
        float n = clouds.fbm(p, 5, 0.55f) * 0.5f + 0.5f;
        float cover = smoothstep(0.52f, 0.78f, n) * smoothstep(0.0f, 0.08f, el) * (1 - 0.6f * el);
        float lit = 0.85f + 0.35f * std::max(cos_sun, 0.0f);
        glm::vec3 cloud = glm::vec3(1.0f, 0.99f, 0.97f) * lit * (0.82f + 0.25f * n);
        c = glm::mix(c, cloud, cover * 0.85f);
      }
      // Sun disc, a tight halo and a wide glow; the ground half gets none of the disc.
      float ang = std::acos(std::clamp(cos_sun, -1.0f, 1.0f));
      glm::vec3 sun = SUN_COLOUR * (0.9f * std::exp(-ang * 9.0f) + 0.25f * std::exp(-ang * 2.5f));
      if (d.y > 0) sun += SUN_COLOUR * 60.0f * smoothstep(0.0100f, 0.0085f, ang);
      sky.at(x, y) = Rgba(c + sun, 1);
    }
  }
  return sky.save_hdr(path);
}

}  // namespace jz::assetgen
