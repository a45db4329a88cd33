/*
 * Creates the scene's environment and sun, and can later swap the sky picture. build_environment
 * paints a gradient row by row, uploads it as the panorama and hangs a holder with the Environment
 * under root, followed by the sun. set_sky_mode looks for such a holder among root's children and
 * changes the same Environment in place, so fog and ambient settings carry over. Without a holder
 * it logs SKY_NOENV and changes nothing, so the build has to come first.
 */
#include "shell/environment.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"

namespace jz {

namespace {

constexpr glm::vec3 AMBIENT_COLOR{0.6f, 0.66f, 0.74f};
constexpr float AMBIENT_ENERGY = 0.85f;
constexpr glm::vec3 ENV_FOG_COLOR{0.72f, 0.82f, 0.91f};
constexpr float ENV_FOG_BEGIN = 45.0f;
constexpr float ENV_FOG_END = 620.0f;
constexpr float ENV_FOG_SUN_AMOUNT = 0.45f;

constexpr float SUN_ENERGY = 1.6f;
constexpr glm::vec3 SUN_COLOR{1.0f, 0.96f, 0.88f};
constexpr float SUN_YAW_DEG = 145.0f;
constexpr float SUN_PITCH_DEG = -50.0f;
constexpr float SUN_SHADOW_DISTANCE = 7.0f;
constexpr float SUN_SHADOW_BIAS = 0.03f;

// Looks at direct children only and takes the first holder whose environment is set. The pointer
// is borrowed from that holder.
eng::Environment* find_environment(eng::Node* root) {
  for (const auto& c : root->children())
    if (auto* holder = dynamic_cast<eng::EnvironmentHolder*>(c.get()))
      if (holder->environment) return holder->environment.get();
  return nullptr;
}

// Gives both ends of a row the same averaged colour, so the panorama matches where its repeat
// wraps round: ends of 0.2 and 0.6 both become 0.4.
void close_seam(eng::Image& img) {
  for (int y = 0; y < img.height(); ++y) {
    glm::vec4 avg = 0.5f * (img.get_pixel(0, y) + img.get_pixel(img.width() - 1, y));
    img.set_pixel(0, y, avg);
    img.set_pixel(img.width() - 1, y, avg);
  }
}

}  // namespace

glm::vec3 sky_gradient_row(int y) {
  // Dividing by 255 puts row 0 at t = 0, pure zenith, and row 255 at t = 1, pure ground. Exponents
  // below 1 keep the horizon band narrow: row 64 has t = 0.251 and is already about 65% zenith.
  double t = y / 255.0;
  if (t < 0.5) return glm::mix(SKY_HORIZON, SKY_ZENITH, static_cast<float>(std::pow(1.0 - 2.0 * t, 0.62)));
  return glm::mix(SKY_HORIZON, SKY_GROUND, static_cast<float>(std::pow(2.0 * (t - 0.5), 0.7)));
}

eng::Image make_sky_gradient() {
  eng::Image img = eng::Image::create(SKY_W, SKY_H, eng::Image::Format::RGB8);
  for (int y = 0; y < SKY_H; ++y) {
    glm::vec4 c(sky_gradient_row(y), 1.0f);
    for (int x = 0; x < SKY_W; ++x) img.set_pixel(x, y, c);
  }
  return img;
}

void build_environment(eng::Node* root) {
  auto env = std::make_shared<eng::Environment>();
  env->background = eng::Environment::Background::Sky;
  env->sky_panorama =
      eng::Texture::from_image(make_sky_gradient(), {.mipmaps = false, .filter = true, .repeat = true});
  env->sky_energy = 1.0f;
  eng::log("SKY_GRADIENT ", SKY_W, "x", SKY_H);
  env->ambient_color = AMBIENT_COLOR;
  env->ambient_energy = AMBIENT_ENERGY;
  env->ambient_sky_contribution = 0.0f;
  env->fog_enabled = true;
  env->fog_color = ENV_FOG_COLOR;
  env->fog_depth_begin = ENV_FOG_BEGIN;
  env->fog_depth_end = ENV_FOG_END;
  env->fog_sun_amount = ENV_FOG_SUN_AMOUNT;
  env->tone_map = true;
  env->fog_height_enabled = false;
  auto holder = std::make_unique<eng::EnvironmentHolder>();
  holder->environment = std::move(env);
  root->add_child(std::move(holder));
  root->add_child(make_sun());
}

std::unique_ptr<eng::DirectionalLight> make_sun() {
  auto sun = std::make_unique<eng::DirectionalLight>();
  sun->energy = SUN_ENERGY;
  sun->color = SUN_COLOR;
  sun->set_rotation({glm::radians(SUN_PITCH_DEG), glm::radians(SUN_YAW_DEG), 0.0f});
  sun->shadow_enabled = true;
  sun->shadow_mode = eng::DirectionalLight::ShadowMode::Parallel2Splits;
  sun->blend_splits = false;
  sun->shadow_max_distance = SUN_SHADOW_DISTANCE;
  sun->shadow_bias = SUN_SHADOW_BIAS;
  sun->split_1 = 0.22f;
  sun->split_2 = 0.45f;
  sun->split_3 = 0.78f;
  return sun;
}

void set_sky_mode(eng::Node* root, int mode) {
  eng::Environment* env = find_environment(root);
  if (!env) {
    eng::log("SKY_NOENV");
    return;
  }
  std::optional<eng::Image> img = eng::Image::load(eng::asset_path(SKY_HDR));
  if (!img) {
    eng::log("SKY_NOLOAD");
    return;
  }
  // Has to precede the upload below, which builds the texture from these pixels.
  if (mode >= 2) close_seam(*img);
  bool mipmaps = mode == 0 || mode == 2;
  env->sky_panorama = eng::Texture::from_image(*img, {.mipmaps = mipmaps, .filter = true, .repeat = true});
  env->background = eng::Environment::Background::Sky;
  eng::log("SKY_MODE ", mode);
}

}  // namespace jz
