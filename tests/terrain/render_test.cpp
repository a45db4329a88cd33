// The world's shaders on a real GL context: the fog curve measured in pixels, and the ground
// seen from the spawn point (saved for looking at under $JAZIRA_WORKSPACE/shots or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/assets/image.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/support/offscreen_gl.h"
#include "tests/terrain/world_scene.h"

namespace jz {
namespace {

jztest::OffscreenGl& gl() { return jztest::OffscreenGl::shared(480, 270); }

glm::vec4 pixel(const eng::Image& frame, int x, int y_from_top) {
  return frame.get_pixel(x, frame.height() - 1 - y_from_top) * 255.0f;
}

float srgb(float linear) {
  return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// A scene lit by a white ambient only (no sky share): a pixel shows albedo times fog directly.
eng::Node* white_ambient_scene(eng::SceneTree& tree) {
  auto scene = std::make_unique<eng::Node>("scene");
  eng::Node* root = scene.get();
  tree.change_scene(std::move(scene));
  auto* holder = root->add(std::make_unique<eng::EnvironmentHolder>("env"));
  holder->environment = std::make_shared<eng::Environment>();
  holder->environment->background = eng::Environment::Background::Color;
  holder->environment->ambient_color = glm::vec3(1.0f);
  holder->environment->ambient_sky_contribution = 0.0f;
  return root;
}

// A camera at the origin looking down -z at a square wall of side `side` carrying mat, in a
// scene lit by a white ambient only.
struct WallView {
  eng::Camera* cam = nullptr;
  eng::MeshInstance* wall = nullptr;

  WallView(eng::Node* root, std::shared_ptr<eng::Material> mat, float side, float far_plane) {
    cam = root->add(std::make_unique<eng::Camera>("cam"));
    cam->far_plane = far_plane;
    cam->make_current();
    wall = root->add(std::make_unique<eng::MeshInstance>("wall"));
    wall->mesh = eng::make_quad({side, side});
    wall->material_override = std::move(mat);
  }
};

// The ground shader's value noise reads its lattice from this tile: each texel holds the hash
// of its lattice point, and the hashes spread evenly over [0, 1), so 0.5 is each octave's mean.
TEST(GroundShader, NoiseLatticeHoldsTheHashes) {
  const eng::Image img = TerrainMaterials::noise_lattice_image();
  ASSERT_EQ(img.width(), NOISE_TILE);
  ASSERT_EQ(img.height(), NOISE_TILE);
  double sum = 0.0;
  int low = 0, high = 0;
  for (int j = 0; j < NOISE_TILE; ++j)
    for (int i = 0; i < NOISE_TILE; ++i) {
      const double h = lattice_hash(i, j);
      ASSERT_GE(h, 0.0);
      ASSERT_LT(h, 1.0);
      ASSERT_NEAR(img.get_pixel(i, j).r, h, 0.5 / 255.0 + 1e-6) << i << "," << j;
      sum += h;
      low += h < 0.1;
      high += h >= 0.9;
    }
  const double n = double(NOISE_TILE) * NOISE_TILE;
  EXPECT_NEAR(sum / n, 0.5, 0.01);
  EXPECT_NEAR(low / n, 0.1, 0.01);
  EXPECT_NEAR(high / n, 0.1, 0.01);
}

// The baked map holds the four octaves' sums at its texel centres, and filtered between them
// it stays within a few thousandths of the noise (0.20 of which is a brightness factor), so
// reading one texel shows what evaluating the octaves per pixel showed.
TEST(GroundShader, MacroMapHoldsTheLargeScaleVariation) {
  const eng::Image img = macro_map_image();
  ASSERT_EQ(img.width(), MACRO_RES);
  ASSERT_EQ(img.height(), MACRO_RES);
  const double step = BMASK_SIZE / MACRO_RES;
  auto texel = [&](int i, int j) {
    const glm::vec4 t = img.get_pixel(std::clamp(i, 0, MACRO_RES - 1), std::clamp(j, 0, MACRO_RES - 1));
    return glm::dvec2(t.r * MACRO_COARSE_MAX, t.g * MACRO_FINE_MAX);
  };
  for (int j : {0, 300, 511, 1023})
    for (int i : {0, 17, 512, 1000}) {
      const glm::dvec2 want = ground_macro(BMASK_ORIGIN + (i + 0.5) * step, BMASK_ORIGIN + (j + 0.5) * step);
      EXPECT_NEAR(texel(i, j).x, want.x, 0.5 / 255 * MACRO_COARSE_MAX + 1e-9) << i << "," << j;
      EXPECT_NEAR(texel(i, j).y, want.y, 0.5 / 255 * MACRO_FINE_MAX + 1e-9) << i << "," << j;
    }
  // Bilinear reads between texel centres over a stretch of the island, against the octaves.
  double worst = 0.0, lo = 1.0, hi = 0.0;
  for (double z = -40.0; z < 40.0; z += 0.37)
    for (double x = -40.0; x < 40.0; x += 0.41) {
      const double u = (x - BMASK_ORIGIN) / step - 0.5, v = (z - BMASK_ORIGIN) / step - 0.5;
      const int i = int(std::floor(u)), j = int(std::floor(v));
      const double fu = u - i, fv = v - j;
      const glm::dvec2 read = glm::mix(glm::mix(texel(i, j), texel(i + 1, j), fu),
                                       glm::mix(texel(i, j + 1), texel(i + 1, j + 1), fu), fv);
      const glm::dvec2 want = ground_macro(x, z);
      worst = std::max(worst, std::abs(read.x + read.y - want.x - want.y));
      lo = std::min(lo, want.x + want.y);
      hi = std::max(hi, want.x + want.y);
    }
  EXPECT_LT(worst, 0.012);  // a brightness factor off by 0.0024 at the worst point
  EXPECT_GT(hi - lo, 0.2);  // the stretch shows the variation, not a flat patch
}

// The shader's large-scale variation, on a white wall facing the camera and lit by a white
// ambient only: each pixel's brightness is the factor 0.90 + 0.20 (coarse + fine) of the
// octaves at its world point, times what the rest of the textured path makes of white.
TEST(GroundShader, LargeScaleVariationFollowsTheOctaves) {
  ASSERT_TRUE(gl().ok);
  test::use_empty_user_data();
  eng::SceneTree tree;
  eng::Node* root = white_ambient_scene(tree);
  World w;  // never added: fog_mat works without the set-up
  auto mat = w.terrain.materials.fog_mat("", {0.6f, 0.6f, 0.6f, 1}, 1.0, 1.0);
  for (const char* off : {"no_grain", "no_spec", "no_vcol"}) mat->set_param(off, 1.0f);
  WallView view(root, mat, 400.0f, 500.0f);
  constexpr double DEPTH = 20.0;
  view.wall->set_position({0, 0, float(-DEPTH)});
  // Looking straight at the wall: the second texture layer (white too) lifts white by 0.42 * 0.9;
  // the tint is a colour, read in linear light.
  const double white = std::pow((0.6 + 0.055) / 1.055, 2.4) * (1.0 + 0.42 * 0.9);
  double lo = 10.0, hi = 0.0;
  for (double x = -180.0; x <= 180.0; x += 15.0) {
    SCOPED_TRACE(testing::Message() << "x " << x);
    view.cam->set_position({float(x), 0.0f, 0.0f});
    gl().renderer.render(tree, 480, 270);
    const glm::dvec2 m = ground_macro(x, -DEPTH);
    const double factor = 0.90 + 0.20 * (m.x + m.y);
    EXPECT_NEAR(pixel(gl().renderer.read_frame(), 240, 135).g, 255.0 * srgb(float(white * factor)), 1.0);
    lo = std::min(lo, factor);
    hi = std::max(hi, factor);
  }
  EXPECT_GT(hi - lo, 0.08);  // the points span most of the variation's range
}

// Lit by a white ambient only, with black albedo fogging toward white: the pixel shows f itself.
TEST(GroundShader, FogFactorByViewDepth) {
  ASSERT_TRUE(gl().ok);
  test::use_empty_user_data();
  eng::SceneTree tree;
  eng::Node* root = white_ambient_scene(tree);
  World w;  // never added: fog_mat works without the set-up
  auto mat = w.terrain.materials.fog_mat("", {0, 0, 0, 1}, 1.0, 0.0);
  mat->set_param("fog_col", glm::vec3(1.0f));
  mat->set_param("no_spec", 1.0f);
  WallView view(root, mat, 4000.0f, 5000.0f);

  struct Case {
    float depth, f;
  } cases[] = {{10, 0},     {39, 0},         {100, 0.03687f}, {170, 0.15625f},
               {300, 0.5f}, {430, 0.84375f}, {559, 1.0f},     {900, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth);
    view.wall->set_position({0, 0, -c.depth});
    gl().renderer.render(tree, 480, 270);
    eng::Image frame = gl().renderer.read_frame();
    glm::vec4 p = pixel(frame, 240, 135);
    EXPECT_NEAR(p.r, 255.0f * srgb(c.f), 3.0f);
    EXPECT_NEAR(p.g, p.r, 1.0f);
  }
  // A reach of 2 puts each depth's fog twice as far away.
  mat->set_param("fog_reach", 2.0f);
  for (const Case& c : {cases[2], cases[4], cases[6]}) {
    SCOPED_TRACE(testing::Message() << "depth " << 2 * c.depth << " at reach 2");
    view.wall->set_position({0, 0, -2 * c.depth});
    gl().renderer.render(tree, 480, 270);
    EXPECT_NEAR(pixel(gl().renderer.read_frame(), 240, 135).r, 255.0f * srgb(c.f), 3.0f);
  }
}

// The ground from the spawn point after the disc has streamed in: no failed shader (magenta),
// sky above, ground below, and the frame saved to look at.
// A sheer face of world-mapped ground: mapped from above it would read one texel row smeared down
// the whole face; read from the side, its horizontal stripes show one above the other.
TEST(GroundShader, SheerFaceTakesItsTextureFromTheSide) {
  ASSERT_TRUE(gl().ok);
  test::use_empty_user_data();
  eng::SceneTree tree;
  eng::Node* root = white_ambient_scene(tree);
  // Stripes across the texture's v axis: dark and light bands, 8 texels each.
  eng::Image stripes = eng::Image::create(64, 64, eng::Image::Format::RGBA8);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) stripes.set_pixel(x, y, glm::vec4(glm::vec3((y / 8) % 2 ? 0.9f : 0.1f), 1));
  World w;  // never added: fog_mat works without the set-up
  auto mat = w.terrain.materials.fog_mat("", {1, 1, 1, 1}, 1.0, 1.0);
  mat->set_param("tex", eng::Texture::from_image(stripes));
  for (const char* off : {"no_macro", "no_grain", "no_spec", "uv_world"}) mat->set_param(off, 1.0f);
  mat->set_param("uv_scale", 0.5f);
  mat->set_param("fog_begin", 100000.0f);
  WallView view(root, mat, 40.0f, 4000.0f);
  view.wall->set_position({0, 0, -8});
  gl().renderer.render(tree, 480, 270);
  eng::Image frame = gl().renderer.read_frame();
  double sum = 0.0, sum2 = 0.0;
  for (int y = 0; y < 270; ++y) {
    double v = pixel(frame, 240, y).g;
    sum += v;
    sum2 += v * v;
  }
  double mean = sum / 270, spread = std::sqrt(std::max(0.0, sum2 / 270 - mean * mean));
  EXPECT_GT(spread, 25.0) << "mean " << mean;
}

TEST(GroundShader, SpawnViewShowsGroundFogAndFarField) {
  ASSERT_TRUE(gl().ok);
  test::WorldScene s;
  World& w = *s.world;
  auto* holder = s.root->add(std::make_unique<eng::EnvironmentHolder>("env"));
  auto env = holder->environment = std::make_shared<eng::Environment>();
  env->background = eng::Environment::Background::Color;
  env->background_color = {0.78f, 0.86f, 0.94f};
  env->ambient_color = {0.6f, 0.66f, 0.74f};
  env->ambient_energy = 0.85f;
  env->ambient_sky_contribution = 0.0f;
  env->fog_enabled = true;
  env->fog_color = {0.72f, 0.82f, 0.91f};
  env->fog_depth_begin = 45.0f;
  env->fog_depth_end = 620.0f;
  s.sun->energy = 1.6f;
  s.sun->color = {1.0f, 0.96f, 0.88f};

  double x = w.start_xz.x, z = w.start_xz.y;
  for (int f = 0; f < 25; ++f) {
    w.step_around({x, z}, 1.0 / 60.0);
    s.end_frame();
  }
  ASSERT_EQ(w.terrain.streamer.chunks().size(), 37u);
  auto* cam = s.root->add(std::make_unique<eng::Camera>("cam"));
  cam->far_plane = 1600.0f;
  cam->fov_deg = 68.0f;
  float eye_y = float(w.ground_at(x, z) + 3.0);
  cam->transform = eng::Transform3D::looking_at({float(x), eye_y, float(z)},
                                                {float(x) + 40.0f, eye_y - 4.0f, float(z) - 100.0f});
  cam->make_current();
  gl().renderer.render(*s.tree, 480, 270);
  eng::Image frame = gl().renderer.read_frame();
  eng::Image shot = frame;
  shot.flip_y();
  const char* ws = std::getenv("JAZIRA_WORKSPACE");
  std::string out = std::string(ws ? ws : "/tmp") + "/terrain_spawn.png";
  shot.converted(eng::Image::Format::RGB8).save_png(out);

  int magenta = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int xx = 0; xx < frame.width(); ++xx) {
      glm::vec4 p = pixel(frame, xx, y);
      magenta += p.r > 200 && p.g < 60 && p.b > 200;
    }
  EXPECT_EQ(magenta, 0);
  // Ground in the lower part of the frame is darker and greener than the sky's pale blue.
  int sky = 0, ground = 0;
  for (int xx = 0; xx < frame.width(); ++xx) {
    sky += pixel(frame, xx, 2).b > 200.0f;
    glm::vec4 g = pixel(frame, xx, frame.height() - 3);
    ground += g.b < 150.0f && g.b < g.r;
  }
  EXPECT_GT(sky, frame.width() / 3);
  EXPECT_GT(ground, frame.width() / 2);
}

}  // namespace
}  // namespace jz
