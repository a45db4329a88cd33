#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/profiler.h"
#include "tests/render/render_fixture.h"

namespace eng::test {

TEST_F(RenderTest, ReadFrameHasWindowSizeAndBottomRowFirst) {
  add_camera({0, 0, 5}, {0, 0, 0});
  auto env = add_env();
  env->background_color = {0, 0, 1};
  auto red = std::make_shared<StandardMaterial>();
  red->albedo_color = {1, 0, 0, 1};
  red->unshaded = true;
  // A wide red box filling the top half of the view only.
  add_mesh(make_box({20, 10, 0.1f}), {0, 5, 0}, red);
  Image img = draw();
  ASSERT_EQ(img.width(), W);
  ASSERT_EQ(img.height(), H);
  EXPECT_EQ(img.format(), Image::Format::RGBA8);
  // Row 0 of the read-back is the bottom of the screen: background there, red at the top.
  EXPECT_GT(img.get_pixel(W / 2, H - 2).r, 0.9f);
  EXPECT_LT(img.get_pixel(W / 2, 1).r, 0.1f);
  EXPECT_GT(img.get_pixel(W / 2, 1).b, 0.9f);
}

TEST_F(RenderTest, SunSideOfBoxIsBrighter) {
  add_camera({0, 0, 4}, {0, 0, 0});
  add_env(glm::vec3(0.1f));
  add_sun(glm::normalize(glm::vec3(-1, 0, -0.2f)));  // light travels toward -x: lights the +x face
  auto* box = add_mesh(make_box({1.2f, 1.2f, 1.2f}), {0, 0, 0});
  box->set_rotation({0, glm::radians(45.0f), 0});  // shows the +x and -z... faces +x and +z
  draw();
  float right = lum(W / 2 + 12, H / 2), left = lum(W / 2 - 12, H / 2);
  EXPECT_GT(right, left + 40.0f) << "right " << right << " left " << left;
}

TEST_F(RenderTest, UnshadedColourIsEncodedToSrgbExactly) {
  add_camera({0, 0, 3}, {0, 0, 0});
  add_env();
  auto mat = std::make_shared<StandardMaterial>();
  mat->albedo_color = {0.5f, 0.25f, 0.75f, 1};  // sRGB in, sRGB out
  mat->unshaded = true;
  add_mesh(make_quad({4, 4}), {0, 0, 0}, mat);
  draw();
  glm::vec4 p = px(W / 2, H / 2);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.g, 64, 2);
  EXPECT_NEAR(p.b, 191, 2);
}

TEST_F(RenderTest, BoxCastsShadowOnPlane) {
  DirectionalLight* sun = add_shadowed_plane().sun;
  add_mesh(make_box({1, 1, 1}), {2, 2, 0});
  // The box hangs above the plane at x = 2; straight down light puts the shadow at (2, 0, 0).
  Camera* cam = tree->current_camera() ? dynamic_cast<Camera*>(tree->current_camera()) : nullptr;
  ASSERT_NE(cam, nullptr);
  draw();
  glm::vec3 shadow_px = cam->unproject_position({2, 0, 0}, {W, H});
  glm::vec3 lit_px = cam->unproject_position({-2, 0, 0}, {W, H});
  float in_shadow = lum(int(shadow_px.x), int(shadow_px.y));
  float lit = lum(int(lit_px.x), int(lit_px.y));
  EXPECT_LT(in_shadow, lit * 0.6f) << "shadow " << in_shadow << " lit " << lit;
  // Switching shadows off brings the shadowed spot back to the lit level.
  sun->shadow_enabled = false;
  draw();
  EXPECT_NEAR(lum(int(shadow_px.x), int(shadow_px.y)), lit, 6.0f);
}

TEST_F(RenderTest, ShadowsOnlyCasterIsInvisibleButCasts) {
  add_camera({0, 6, 6}, {0, 0, 0});
  add_env(glm::vec3(0.15f));
  auto* sun = add_sun({0, -1, 0});
  sun->shadow_enabled = true;
  sun->shadow_max_distance = 30;
  add_mesh(make_plane({20, 20}), {0, 0, 0});
  auto* caster = add_mesh(make_box({1, 1, 1}), {0, 2, 0});
  caster->cast_shadow = ShadowCasting::ShadowsOnly;
  auto* cam = dynamic_cast<Camera*>(tree->current_camera());
  draw();
  glm::vec3 under = cam->unproject_position({0, 0, 0}, {W, H});
  glm::vec3 box_px = cam->unproject_position({0, 2, 0.5f}, {W, H});
  glm::vec3 lit_px = cam->unproject_position({-3, 0, 0}, {W, H});
  EXPECT_LT(lum(int(under.x), int(under.y)), lum(int(lit_px.x), int(lit_px.y)) * 0.6f);
  // Where the box would be drawn the plane (lit, further away) shows through, not the box.
  EXPECT_GT(lum(int(box_px.x), int(box_px.y)), 0.0f);
  caster->cast_shadow = ShadowCasting::Off;
  draw();
  EXPECT_NEAR(lum(int(under.x), int(under.y)), lum(int(lit_px.x), int(lit_px.y)), 6.0f);
}

TEST_F(RenderTest, FogPullsFarObjectToFogColour) {
  add_camera({0, 0, 0}, {0, 0, -1});
  auto env = add_env(glm::vec3(0.3f));
  env->fog_enabled = true;
  env->fog_color = {0.2f, 0.8f, 0.3f};
  env->fog_depth_begin = 10;
  env->fog_depth_end = 100;
  auto mat = std::make_shared<StandardMaterial>();
  mat->albedo_color = {1, 0, 0, 1};
  mat->unshaded = true;
  auto* q = add_mesh(make_quad({400, 400}), {0, 0, -5}, mat);
  struct Case {
    float depth;
    glm::vec3 expect;  // sRGB 0..255
  };
  for (Case c : {Case{5, {255, 0, 0}}, Case{150, {0.2f * 255, 0.8f * 255, 0.3f * 255}}}) {
    q->set_position({0, 0, -c.depth});
    draw();
    glm::vec4 p = px(W / 2, H / 2);
    EXPECT_NEAR(p.r, c.expect.r, 3) << c.depth;
    EXPECT_NEAR(p.g, c.expect.g, 3) << c.depth;
  }
  // Half way along the ramp: between both (linear mix in linear light).
  q->set_position({0, 0, -55});
  draw();
  glm::vec4 p = px(W / 2, H / 2);
  EXPECT_GT(p.r, 60);
  EXPECT_GT(p.g, 60);
  // A material with fog off keeps its colour.
  mat->fog_enabled = false;
  q->set_position({0, 0, -150});
  draw();
  EXPECT_GT(px(W / 2, H / 2).r, 250);
}

TEST_F(RenderTest, PointLightBrightensNearbySurfaceOnly) {
  add_camera({0, 0, 6}, {0, 0, 0});
  add_env(glm::vec3(0.05f));
  add_mesh(make_quad({12, 6}), {0, 0, 0});
  auto* light = root->add(std::make_unique<PointLight>("lamp"));
  light->set_position({-3, 0, 0.8f});
  light->range = 2.0f;
  light->energy = 2.0f;
  auto* cam = dynamic_cast<Camera*>(tree->current_camera());
  draw();
  glm::vec3 near_px = cam->unproject_position({-3, 0, 0}, {W, H});
  glm::vec3 far_px = cam->unproject_position({3, 0, 0}, {W, H});
  float near_l = lum(int(near_px.x), int(near_px.y)), far_l = lum(int(far_px.x), int(far_px.y));
  EXPECT_GT(near_l, far_l + 60.0f) << near_l << " vs " << far_l;
  // Out of range: at 2.5 m from the light the surface gets only ambient.
  glm::vec3 edge_px = cam->unproject_position({-0.5f, 0, 0}, {W, H});
  EXPECT_NEAR(lum(int(edge_px.x), int(edge_px.y)), far_l, 3.0f);
}

// Attenuation 1 takes a program whose falloff needs no power; it lights as the power does.
TEST_F(RenderTest, PointLightFalloffOfAttenuationOneMatchesItsPower) {
  add_camera({0, 0, 6}, {0, 0, 0});
  add_env(glm::vec3(0.05f));
  add_mesh(make_quad({12, 6}), {0, 0, 0});
  auto* light = root->add(std::make_unique<PointLight>("lamp"));
  light->set_position({0, 0, 0.8f});
  light->range = 4.0f;
  light->energy = 2.0f;
  auto* cam = dynamic_cast<Camera*>(tree->current_camera());
  auto lum_at = [&](float x) {
    glm::vec3 p = cam->unproject_position({x, 0, 0}, {W, H});
    return lum(int(p.x), int(p.y));
  };
  auto falloff = [&](float attenuation) {
    light->attenuation = attenuation;
    draw();
    return std::vector<float>{lum_at(0.0f), lum_at(1.0f), lum_at(2.0f), lum_at(3.0f)};
  };
  const std::vector<float> linear = falloff(1.0f), power = falloff(1.0001f), square = falloff(2.0f);
  for (size_t i = 0; i < linear.size(); ++i) {
    EXPECT_NEAR(linear[i], power[i], 1.5f) << i << " m";
    if (i > 0) EXPECT_LT(linear[i], linear[i - 1]) << "dimmer with distance";
  }
  EXPECT_GT(linear[2], square[2] + 5.0f) << "a higher attenuation falls off faster";
}

TEST_F(RenderTest, PointLightSkipsInstancesOutsideItsCullMask) {
  add_camera({0, 0, 6}, {0, 0, 0});
  add_env(glm::vec3(0.05f));
  add_mesh(make_quad({3, 3}), {-2, 0, 0});
  add_mesh(make_quad({3, 3}), {2, 0, 0})->layers = 1u << 1;
  std::vector<PointLight*> lights;
  for (float x : {-2.0f, 2.0f}) {
    auto* light = root->add(std::make_unique<PointLight>("lamp"));
    light->set_position({x, 0, 0.8f});
    light->range = 2.0f;
    light->energy = 2.0f;
    light->cull_mask = ~(1u << 1);
    lights.push_back(light);
  }
  auto* cam = dynamic_cast<Camera*>(tree->current_camera());
  const glm::vec3 lit_px = cam->unproject_position({-2, 0, 0}, {W, H});
  const glm::vec3 masked_px = cam->unproject_position({2, 0, 0}, {W, H});
  auto lums = [&] {
    draw();
    return glm::vec2(lum(int(lit_px.x), int(lit_px.y)), lum(int(masked_px.x), int(masked_px.y)));
  };
  const glm::vec2 on = lums();
  for (PointLight* l : lights) l->visible = false;
  const glm::vec2 off = lums();
  EXPECT_GT(on.x, off.x + 60.0f) << "the quad in the mask is lit";
  EXPECT_NEAR(on.y, off.y, 2.0f) << "the quad outside it takes the ambient only";
}

TEST_F(RenderTest, SkyPanoramaTopAndHorizon) {
  auto env = add_env();
  env->background = Environment::Background::Sky;
  Image pano = Image::create(64, 32, Image::Format::RGB8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      pano.set_pixel(x, y, y < 16 ? glm::vec4(0.1f, 0.2f, 0.9f, 1) : glm::vec4(0.9f, 0.6f, 0.1f, 1));
  env->sky_panorama = Texture::from_image(pano, TextureFlags{false, false, true});
  auto* cam = add_camera({0, 0, 0}, {0, 1, -0.001f});  // straight up
  draw();
  glm::vec4 up = px(W / 2, H / 2);
  EXPECT_NEAR(up.b, 0.9f * 255, 3);
  EXPECT_NEAR(up.r, 0.1f * 255, 3);
  cam->transform = Transform3D::looking_at({0, 0, 0}, {0, -0.3f, -1});  // below the horizon
  draw();
  glm::vec4 down = px(W / 2, H / 2);
  EXPECT_NEAR(down.r, 0.9f * 255, 3);
  // A level camera sees the horizon as a straight line through the middle row, out to the
  // screen's sides: every pixel looks along its own ray.
  cam->transform = Transform3D::looking_at({0, 0, 0}, {0, 0, -1});
  draw();
  for (int x : {1, W / 2, W - 2}) {
    int changes = 0, at = -1;
    for (int y = 0; y + 1 < H; ++y) {
      const bool a = px(x, y).r > px(x, y).b, b = px(x, y + 1).r > px(x, y + 1).b;
      if (a != b) ++changes, at = y;
    }
    EXPECT_EQ(changes, 1) << "column " << x;
    EXPECT_NEAR(at + 0.5f, H / 2.0f, 1.5f) << "column " << x;
  }
  // Energy scales the sky in linear light.
  env->sky_energy = 0.0f;
  draw();
  EXPECT_LT(px(W / 2, H / 2).r, 2);
  env->sky_energy = 1.0f;
  draw();
  EXPECT_NEAR(px(W / 2, H / 2).r, 0.9f * 255, 3) << "the sky follows its energy back";
  // A new panorama shows at once.
  env->sky_panorama = Texture::solid(glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
  draw();
  EXPECT_NEAR(px(W / 2, H / 2).g, 0.8f * 255, 3);
}

// A white quad lit by the ambient light alone takes the sky's colour in the share the
// environment gives the sky, and none of it at zero.
TEST_F(RenderTest, SkyContributionTintsTheAmbientLight) {
  auto env = add_env(glm::vec3(0.5f));
  env->background = Environment::Background::Sky;
  Image pano = Image::create(8, 4, Image::Format::RGB8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) pano.set_pixel(x, y, glm::vec4(0.1f, 0.2f, 0.9f, 1));
  env->sky_panorama = Texture::from_image(pano, TextureFlags{false, false, true});
  add_camera({0, 0, 3}, {0, 0, 0});
  auto white = std::make_shared<StandardMaterial>();
  white->albedo_color = {1, 1, 1, 1};
  white->specular = 0.0f;
  add_mesh(make_quad({4, 4}), {0, 0, 0}, white);
  struct Case {
    float contribution;
    bool blue;
  } cases[] = {{0.0f, false}, {1.0f, true}, {0.0f, false}};
  for (const Case& c : cases) {
    env->ambient_sky_contribution = c.contribution;
    draw();
    const glm::vec4 p = px(W / 2, H / 2);
    if (c.blue)
      EXPECT_GT(p.b, p.r + 60.0f) << "the sky's blue in the ambient light";
    else
      EXPECT_NEAR(p.b, p.r, 3.0f) << "the grey ambient light alone";
  }
}

// Opaque draws go nearest first, a sorting offset moves an instance ahead by that many
// metres, and a higher render priority draws last. Without depth tests the last draw shows.
TEST_F(RenderTest, OpaqueDrawOrderFollowsDepthOffsetAndPriority) {
  add_camera({0, 0, 5}, {0, 0, 0});
  add_env();
  auto flat = [](glm::vec3 c) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo_color = glm::vec4(c, 1.0f);
    m->unshaded = true;
    m->depth_test = false;
    return m;
  };
  auto red = flat({1, 0, 0}), blue = flat({0, 0, 1});
  MeshInstance* near_quad = add_mesh(make_quad({4, 4}), {0, 0, 1}, red);
  MeshInstance* far_quad = add_mesh(make_quad({4, 4}), {0, 0, -1}, blue);
  auto shown = [&] {
    draw();
    const glm::vec4 p = px(W / 2, H / 2);
    return p.r > p.b ? "near" : "far";
  };
  EXPECT_STREQ(shown(), "far") << "front to back: the far quad draws last";
  far_quad->sorting_offset = 3.0f;
  EXPECT_STREQ(shown(), "near") << "the offset puts the far quad first";
  red->render_priority = -1;
  EXPECT_STREQ(shown(), "far") << "a lower priority draws first whatever the depth";
  red->render_priority = 0;
  near_quad->sorting_offset = 4.0f;
  EXPECT_STREQ(shown(), "far");
}

// The overdraw count: a quad drawn behind an earlier one adds nothing, one drawn over an
// earlier one counts twice, and the sky's pixels count none.
TEST_F(RenderTest, OverdrawCountsFragmentsThatPassTheDepthTest) {
  add_camera({0, 0, 5}, {0, 0, 0});
  add_env();
  add_mesh(make_quad({2, 2}), {0, 0, 1});
  MeshInstance* far_quad = add_mesh(make_quad({2, 2}), {0, 0, -1});
  auto counted = [&] {
    renderer().count_overdraw(true);
    draw();
    renderer().count_overdraw(false);
    return renderer().last_overdraw();
  };
  const OverdrawFigures front = counted();
  ASSERT_TRUE(front.valid);
  EXPECT_GT(front.covered, 0.05);
  EXPECT_LT(front.covered, 0.95);
  EXPECT_NEAR(front.per_covered, 1.0, 0.01) << "the far quad is hidden where the near one lies";
  far_quad->sorting_offset = 10.0f;  // drawn first, then covered
  const OverdrawFigures back = counted();
  EXPECT_NEAR(back.covered, front.covered, 0.01);
  EXPECT_GT(back.share[2], 0.05);
  EXPECT_GT(back.per_pixel, front.per_pixel + 0.05);
  EXPECT_NEAR(back.share[0] + back.share[1] + back.share[2], 1.0, 1e-9);
}

// A draw-timing frame records each opaque draw by node and shader, and leaves the picture
// as it is; an ordinary frame records none.
TEST_F(RenderTest, DrawTimingRecordsEachOpaqueDrawAlone) {
  add_camera({0, 0, 5}, {0, 0, 0});
  add_env(glm::vec3(0.3f));
  add_mesh(make_box({1, 1, 1}), {-1, 0, 0})->set_name("left");
  add_mesh(make_box({1, 1, 1}), {1, 0, 0})->set_name("right");
  auto frame_of = [&](bool timed) {
    FrameProfiler& prof = frame_profiler();
    prof.set_draw_timing(timed);
    prof.begin_frame();
    Image img = draw();
    prof.end_frame();
    prof.set_draw_timing(false);
    return std::pair{img, prof.last().draws};
  };
  const auto [plain, none] = frame_of(false);
  EXPECT_TRUE(none.empty());
  const auto [timed, draws] = frame_of(true);
  ASSERT_EQ(draws.size(), 2u);
  for (const DrawFigures& d : draws) {
    EXPECT_TRUE(d.what.find("left standard") != std::string::npos ||
                d.what.find("right standard") != std::string::npos)
        << d.what;
    EXPECT_EQ(d.triangles, 12);
    EXPECT_GE(d.raster_ms, 0.0);
  }
  ASSERT_EQ(plain.byte_size(), timed.byte_size());
  EXPECT_TRUE(std::equal(plain.data(), plain.data() + plain.byte_size(), timed.data()));
}

// A frame flushed after every opaque draw comes out as the unflushed one; llvmpipe flushes in
// parts by default.
TEST_F(RenderTest, FlushingInPartsLeavesThePictureAlone) {
  const char* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (gl && std::strstr(gl, "llvmpipe")) EXPECT_GT(renderer().flush_every(), 0);
  add_camera({0, 2, 6}, {0, 0, 0});
  add_env(glm::vec3(0.2f));
  add_sun(glm::normalize(glm::vec3(-0.3f, -1, -0.2f)));
  for (int i = 0; i < 6; ++i) add_mesh(make_box({0.8f, 0.8f, 0.8f}), {i - 2.5f, 0.4f * (i % 2), -0.5f * i});
  const int before = renderer().flush_every();
  renderer().set_flush_every(0);
  const Image whole = draw();
  renderer().set_flush_every(1);
  const Image parts = draw();
  renderer().set_flush_every(before);
  ASSERT_EQ(whole.byte_size(), parts.byte_size());
  EXPECT_TRUE(std::equal(whole.data(), whole.data() + whole.byte_size(), parts.data()));
}

TEST_F(RenderTest, HiddenParentHidesMeshAndCullingSkipsOffscreen) {
  add_camera({0, 0, 3}, {0, 0, 0});
  add_env();
  auto mat = std::make_shared<StandardMaterial>();
  mat->unshaded = true;
  auto* parent = root->add(std::make_unique<Object3D>("parent"));
  auto* mi = parent->add(std::make_unique<MeshInstance>("child"));
  mi->mesh = make_box({1, 1, 1});
  mi->material_override = mat;
  add_mesh(make_box({1, 1, 1}), {0, 0, 50}, mat);  // behind the camera
  draw();
  EXPECT_EQ(renderer().stats().objects, 1);
  EXPECT_GT(lum(W / 2, H / 2), 250);
  parent->visible = false;
  draw();
  EXPECT_EQ(renderer().stats().objects, 0);
  EXPECT_LT(lum(W / 2, H / 2), 5);
}

}  // namespace eng::test
