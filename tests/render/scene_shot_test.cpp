// A whole scene as the game lights it (gradient sky, sun with two-split shadows, fog),
// written to a PNG for eyes, and the frame time of a busy scene.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "tests/render/render_fixture.h"

namespace eng::test {

namespace {
std::shared_ptr<Texture> gradient_sky() {
  Image img = Image::create(64, 32, Image::Format::RGB8);
  glm::vec3 zenith(0.34f, 0.53f, 0.8f), horizon(0.78f, 0.86f, 0.94f), ground(0.56f, 0.61f, 0.64f);
  for (int y = 0; y < 32; ++y) {
    float t = y / 31.0f;
    // Row 0 is pure zenith, row 31 pure ground, and both halves meet at the horizon colour around
    // t = 0.5. Exponents below 1 move the colour away from the horizon quickly, which keeps the
    // pale band narrow. Splitting at 0.5 also keeps the base of pow from going negative, where a
    // fractional power gives NaN.
    glm::vec3 c = t < 0.5f ? glm::mix(horizon, zenith, std::pow(1 - 2 * t, 0.62f))
                           : glm::mix(horizon, ground, std::pow(2 * (t - 0.5f), 0.7f));
    for (int x = 0; x < 64; ++x) img.set_pixel(x, y, glm::vec4(c, 1));
  }
  return Texture::from_image(img, TextureFlags{false, true, true});
}

void build_scene(RenderTest& t, Node* root, int boxes) {
  auto* holder = root->add(std::make_unique<EnvironmentHolder>("env"));
  auto env = holder->environment = std::make_shared<Environment>();
  env->sky_panorama = gradient_sky();
  env->ambient_color = {0.6f, 0.66f, 0.74f};
  env->ambient_energy = 0.85f;
  env->ambient_sky_contribution = 0;
  env->fog_enabled = true;
  env->fog_color = {0.72f, 0.82f, 0.91f};
  env->fog_depth_begin = 45;
  env->fog_depth_end = 620;
  env->fog_sun_amount = 0.45f;
  auto* sun = root->add(std::make_unique<DirectionalLight>("sun"));
  sun->set_rotation({glm::radians(-50.0f), glm::radians(145.0f), 0});
  sun->energy = 1.6f;
  sun->color = {1.0f, 0.96f, 0.88f};
  sun->shadow_enabled = true;
  sun->shadow_mode = DirectionalLight::ShadowMode::Parallel2Splits;
  sun->shadow_max_distance = 20;
  sun->shadow_bias = 0.03f;
  sun->split_1 = 0.22f;
  auto ground = std::make_shared<StandardMaterial>();
  ground->albedo_color = {0.45f, 0.6f, 0.3f, 1};
  auto* plane = root->add(std::make_unique<MeshInstance>("ground"));
  plane->mesh = make_plane({400, 400});
  plane->material_override = ground;
  // One mesh and one material serve every box, so a change to either shows on all of them.
  auto box_mesh = make_box({1, 1, 1});
  auto box_mat = std::make_shared<StandardMaterial>();
  box_mat->albedo_color = {0.8f, 0.45f, 0.3f, 1};
  box_mat->roughness = 0.5f;
  for (int i = 0; i < boxes; ++i) {
    auto* b = root->add(std::make_unique<MeshInstance>("box"));
    b->mesh = box_mesh;
    b->material_override = box_mat;
    // Ten boxes to a row, centred on x = 0, each row 2.5 further back; i / 10 relies on integer
    // division. Box 28 lands at x = (8 - 4.5) * 2.5 = 8.75, y = 0.5 + 0.3 = 0.8, z = -3 - 2 * 2.5
    // = -8. The lowest boxes rest on the plane, since half their height is 0.5.
    b->set_position({(i % 10 - 4.5f) * 2.5f, 0.5f + (i % 3) * 0.3f, -3.0f - (i / 10) * 2.5f});
    b->set_rotation({0, i * 0.37f, 0});
  }
  auto* cam = root->add(std::make_unique<Camera>("cam"));
  cam->transform = Transform3D::looking_at({0, 4, 6}, {0, 0, -6});
  cam->make_current();
}
}  // namespace

TEST_F(RenderTest, SceneShotShowsLitBoxesShadowsAndSky) {
  build_scene(*this, root, 30);
  Image shot = renderer().render_image(*tree, 270, 480);
  // Stops the test here on a wrong size, before the reads near row 478.
  ASSERT_EQ(shot.height(), 480);
  // Sky at the top: bluish, brighter blue than red; ground at the bottom greener than blue.
  glm::vec4 sky = shot.get_pixel(135, 478), grass = shot.get_pixel(135, 2);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(grass.g, grass.b);
  // Row 0 of the shot is the bottom of the view, but a PNG starts with its top row. Flipping comes
  // after the pixel checks because it would swap the sky and grass rows.
  shot.flip_y();
  ASSERT_TRUE(shot.save_png("/tmp/render_scene.png"));
}

TEST_F(RenderTest, FrameTimeOfTwoHundredBoxesWithShadows) {
  const int w = 540, h = 960;
  build_scene(*this, root, 200);
  std::vector<double> ms;
  for (int i = 0; i < 12; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    Image img = renderer().render_image(*tree, w, h);  // the read-back waits for the frame
    ASSERT_EQ(img.width(), w);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Sorting puts slow frames, such as a first one that pays for setup, at the end. With 12
  // samples, ms[6] is the upper of the two middle values.
  std::sort(ms.begin(), ms.end());
  log("RENDER_BENCH 540x960 boxes=200 shadows=True median_ms=", fixed(ms[ms.size() / 2], 2),
      " draw_calls=", renderer().stats().draw_calls, " objects=", renderer().stats().objects);
  // The time is only logged, so a slow machine does not fail the test; what is checked is that the
  // last frame drew more than one object.
  EXPECT_GT(renderer().stats().objects, 1);
}

}  // namespace eng::test
