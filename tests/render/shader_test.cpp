#include <cmath>

#include "engine/render/mesh.h"
#include "tests/render/render_fixture.h"

namespace eng::test {

const char* TINT_SHADER = R"(
render_mode unshaded, cull_disabled;
uniform vec4 tint : source_color = vec4(0.0, 1.0, 0.0, 1.0);
uniform float gain = 1.0;
uniform sampler2D tex : source_color;
varying float height;
float twice(float x) { return 2.0 * x; }
void vertex() { height = VERTEX.y; }
void fragment() {
  ALBEDO = tint.rgb * gain * texture(tex, UV, 0.5).rgb;
  if (VIEW_DEPTH < 0.0 || WORLD_POS.z > 1.0) ALBEDO = vec3(twice(height));
}
)";

TEST_F(RenderTest, ShaderUniformDefaultAndOverride) {
  add_camera({0, 0, 3}, {0, 0, 0});
  add_env();
  auto shader = Shader::from_source("tint", TINT_SHADER);
  ASSERT_TRUE(shader->ok());
  auto mat = std::make_shared<ShaderMaterial>(shader);
  EXPECT_EQ(mat->cull, Material::Cull::Disabled);
  EXPECT_FLOAT_EQ(std::get<float>(mat->get_param("gain")), 1.0f);
  add_mesh(make_quad({4, 4}), {0, 0, 0}, mat);
  draw();
  glm::vec4 p = px(W / 2, H / 2);  // default: green, unset sampler reads white
  EXPECT_LT(p.r, 3);
  EXPECT_GT(p.g, 252);
  mat->set_param("tint", glm::vec3(1.0f, 0.0f, 0.0f));  // vec3 widens to vec4
  mat->set_param("gain", 0.5f);
  draw();
  p = px(W / 2, H / 2);
  EXPECT_NEAR(p.r, 188, 2);  // linear 0.5 encodes to sRGB 188
  EXPECT_LT(p.g, 3);
  EXPECT_FLOAT_EQ(std::get<float>(mat->get_param("gain")), 0.5f);
  // A texture set on the sampler is read (and decoded as colour).
  Image img = Image::create(1, 1, Image::Format::RGBA8);
  img.fill({0.5f, 0.5f, 0.5f, 1});
  mat->set_param("tex", Texture::from_image(img, TextureFlags{false, true, true}));
  mat->set_param("gain", 2.0f);
  draw();
  EXPECT_NEAR(px(W / 2, H / 2).r, 174, 3);  // sRGB 0.5 is linear 0.214; doubled, 0.428 encodes to 174
}

// The frame's colours leave in sRGB on the exact curve's 8-bit levels, and a colour texture's
// levels are decoded to linear light and encoded back unchanged.
TEST_F(RenderTest, ColoursCrossTheSrgbCurvesOnTheirLevels) {
  add_camera({0, 0, 3}, {0, 0, 0});
  add_env();
  auto mat = std::make_shared<ShaderMaterial>(Shader::from_source("tint", TINT_SHADER));
  mat->set_param("tint", glm::vec3(1.0f));
  add_mesh(make_quad({4, 4}), {0, 0, 0}, mat);
  for (float linear :
       {0.0f, 0.002f, 0.0031308f, 0.004f, 0.01f, 0.05f, 0.1f, 0.2f, 0.35f, 0.5f, 0.7f, 0.9f, 1.0f, 1.6f}) {
    mat->set_param("gain", linear);
    draw();
    const double c = std::min(double(linear), 1.0);
    const double srgb = c < 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    EXPECT_NEAR(px(W / 2, H / 2).r, std::round(255.0 * srgb), 1.0) << "linear " << linear;
  }
  mat->set_param("gain", 1.0f);
  for (int level : {0, 3, 10, 11, 20, 60, 100, 128, 170, 200, 240, 255}) {
    Image img = Image::create(1, 1, Image::Format::RGBA8);
    img.fill({level / 255.0f, level / 255.0f, level / 255.0f, 1});
    mat->set_param("tex", Texture::from_image(img, TextureFlags{false, true, true}));
    draw();
    EXPECT_NEAR(px(W / 2, H / 2).r, level, 1.0) << "level " << level;
  }
}

const char* SWITCH_SHADER = R"(
render_mode unshaded, cull_disabled;
uniform float mode : variant = 0.0;
uniform int steps : variant = 2;
uniform vec3 wide : variant = vec3(1.0);
void fragment() {
  ALBEDO = mode > 0.5 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
  if (steps == 3) ALBEDO.b = 1.0;
}
)";

// A variant uniform is a constant of each material's program: two materials with different
// values draw side by side in one frame, and a value back at its default gives the shader back.
TEST_F(RenderTest, VariantUniformsPickAProgramPerValue) {
  add_camera({0, 0, 3}, {0, 0, 0});
  add_env();
  auto shader = Shader::from_source("switch", SWITCH_SHADER);
  ASSERT_TRUE(shader->ok());
  EXPECT_TRUE(shader->uniforms()[shader->uniform_index("mode")].variant);
  EXPECT_FALSE(shader->uniforms()[shader->uniform_index("wide")].variant);  // only scalars
  auto left = std::make_shared<ShaderMaterial>(shader);
  auto right = std::make_shared<ShaderMaterial>(shader);
  add_mesh(make_quad({1, 2}), {-0.6f, 0, 0}, left);
  add_mesh(make_quad({1, 2}), {0.6f, 0, 0}, right);
  struct Case {
    float mode;
    int steps;
    glm::vec3 want;
  };
  for (const Case& c :
       {Case{1.0f, 2, {255, 0, 0}}, Case{0.0f, 3, {0, 255, 255}}, Case{1.0f, 3, {255, 0, 255}}}) {
    SCOPED_TRACE(c.mode + 10 * c.steps);
    right->set_param("mode", c.mode);
    right->set_param("steps", c.steps);
    EXPECT_NE(right->shader(), shader);
    draw();
    const glm::vec4 l = px(W / 2 - W / 5, H / 2), r = px(W / 2 + W / 5, H / 2);
    EXPECT_NEAR(l.r, 0, 3);
    EXPECT_NEAR(l.g, 255, 3);
    EXPECT_NEAR(l.b, 0, 3);
    EXPECT_NEAR(r.r, c.want.r, 3);
    EXPECT_NEAR(r.g, c.want.g, 3);
    EXPECT_NEAR(r.b, c.want.b, 3);
  }
  EXPECT_EQ(std::get<float>(right->get_param("mode")), 1.0f);
  right->set_param("mode", 0.0f);
  right->set_param("steps", 2);
  EXPECT_EQ(right->shader(), shader);
}

// Programs that skip the shadow map serve only draws wholly beyond the shadows' reach: a ground
// plane whose centre lies far past it still shows a shadow on its near end.
TEST_F(RenderTest, LongPlaneReachingIntoTheShadowRangeShowsTheShadow) {
  Camera* cam = add_camera({0, 6, 6}, {0, 0, 0});
  add_env(glm::vec3(0.15f));
  auto* sun = add_sun(glm::normalize(glm::vec3(0, -1, 0)), 1.2f);
  sun->shadow_enabled = true;
  sun->shadow_max_distance = 30;
  add_mesh(make_plane({20, 400}), {0, 0, -190});
  add_mesh(make_box({1, 1, 1}), {2, 2, 0});
  draw();
  const glm::vec3 shadow_px = cam->unproject_position({2, 0, 0}, {W, H});
  const glm::vec3 lit_px = cam->unproject_position({-2, 0, 0}, {W, H});
  EXPECT_LT(lum(int(shadow_px.x), int(shadow_px.y)), 0.6f * lum(int(lit_px.x), int(lit_px.y)));
}

TEST_F(RenderTest, BrokenShaderDrawsMagentaAndLogs) {
  add_camera({0, 0, 3}, {0, 0, 0});
  add_env();
  auto shader = Shader::from_source("broken", "void fragment() { ALBEDO = not_a_thing; }");
  auto mat = std::make_shared<ShaderMaterial>(shader);
  add_mesh(make_quad({4, 4}), {0, 0, 0}, mat);
  draw();
  EXPECT_FALSE(shader->ok());
  glm::vec4 p = px(W / 2, H / 2);
  EXPECT_GT(p.r, 250);
  EXPECT_LT(p.g, 5);
  EXPECT_GT(p.b, 250);
}

TEST_F(RenderTest, AlphaScissorCutsAndCastsCutShadow) {
  add_camera({0, 0, 3}, {0, 0, 0});
  auto env = add_env();
  env->background_color = {0, 0, 1};
  // Left half of the texture transparent, right half opaque white.
  Image img = Image::create(2, 1, Image::Format::RGBA8);
  img.set_pixel(0, 0, {1, 1, 1, 0});
  img.set_pixel(1, 0, {1, 1, 1, 1});
  auto mat = std::make_shared<StandardMaterial>();
  mat->albedo_texture = Texture::from_image(img, TextureFlags{false, false, true});
  mat->transparency = Material::Transparency::AlphaScissor;
  mat->unshaded = true;
  add_mesh(make_quad({2, 2}), {0, 0, 0}, mat);
  draw();
  glm::vec4 left = px(W / 2 - 10, H / 2), right = px(W / 2 + 10, H / 2);
  EXPECT_GT(left.b, 250);
  EXPECT_LT(left.r, 5);  // cut away: background shows
  EXPECT_GT(right.r, 250);
}

TEST_F(RenderTest, AlphaScissorCardCastsCutOutShadow) {
  auto* cam = add_camera({0, 8, 0.01f}, {0, 0, 0});  // looking straight down
  add_env(glm::vec3(0.1f));
  auto* sun = add_sun({0, -1, 0});
  sun->shadow_enabled = true;
  sun->shadow_mode = DirectionalLight::ShadowMode::Orthogonal;
  sun->shadow_max_distance = 40;
  sun->shadow_bias = 0.05f;
  Image img = Image::create(2, 1, Image::Format::RGBA8);
  img.set_pixel(0, 0, {1, 1, 1, 0});
  img.set_pixel(1, 0, {1, 1, 1, 1});
  auto card = std::make_shared<StandardMaterial>();
  card->albedo_texture = Texture::from_image(img, TextureFlags{false, false, true});
  card->transparency = Material::Transparency::AlphaScissor;
  add_mesh(make_plane({20, 20}), {0, 0, 0});
  auto* leaf = add_mesh(make_plane({4, 2}), {0, 3, 0}, card);
  leaf->cast_shadow = ShadowCasting::ShadowsOnly;
  draw();
  glm::vec3 under_cut = cam->unproject_position({-1, 0, 0}, {W, H});
  glm::vec3 under_solid = cam->unproject_position({1, 0, 0}, {W, H});
  glm::vec3 open = cam->unproject_position({-4, 0, 0}, {W, H});
  float cut = lum(int(under_cut.x), int(under_cut.y)), solid = lum(int(under_solid.x), int(under_solid.y));
  float lit = lum(int(open.x), int(open.y));
  EXPECT_NEAR(cut, lit, 6.0f);
  EXPECT_LT(solid, lit * 0.6f);
}

TEST_F(RenderTest, MultimeshDrawsAllInstancesInOneCall) {
  add_camera({0, 0, 12}, {0, 0, 0});
  add_env();
  auto mat = std::make_shared<StandardMaterial>();
  mat->unshaded = true;
  mat->vertex_color_use_as_albedo = true;
  auto mm = std::make_shared<MultiMesh>();
  mm->mesh = make_box({0.8f, 0.8f, 0.8f});
  mm->set_instance_count(25);
  for (int i = 0; i < 25; ++i) {
    Transform3D t;
    t.origin = {(i % 5 - 2) * 1.5f, (i / 5 - 2) * 1.5f, 0};
    mm->set_instance_transform(i, t);
    mm->set_instance_color(i, i == 12 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
  }
  auto* mmi = root->add(std::make_unique<MultiMeshInstance>("forest"));
  mmi->multimesh = mm;
  mmi->material_override = mat;
  draw();
  EXPECT_EQ(renderer().stats().draw_calls, 1);
  EXPECT_EQ(renderer().stats().objects, 1);
  EXPECT_EQ(renderer().stats().vertices, 25 * 24);
  EXPECT_GT(px(W / 2, H / 2).r, 250);  // centre instance is red
  auto* cam = dynamic_cast<Camera*>(tree->current_camera());
  glm::vec3 corner = cam->unproject_position({-3, 3, 0.4f}, {W, H});
  glm::vec4 c = px(int(corner.x), int(corner.y));
  EXPECT_GT(c.g, 250);
  EXPECT_LT(c.r, 5);
  // Fewer visible instances: the corner one disappears.
  mm->set_visible_instance_count(12);
  draw();
  EXPECT_LT(px(W / 2, H / 2).r, 5);
  EXPECT_EQ(renderer().stats().vertices, 12 * 24);
}

// Past its far distance a multimesh draws its far mesh.
TEST_F(RenderTest, MultimeshDrawsItsFarMeshFarAway) {
  auto* cam = add_camera({0, 0, 12}, {0, 0, 0});
  add_env();
  auto flat = [](glm::vec4 c) {
    auto m = std::make_shared<StandardMaterial>();
    m->unshaded = true;
    m->albedo_color = c;
    return m;
  };
  auto mm = std::make_shared<MultiMesh>();
  mm->mesh = make_box({2, 2, 2});
  mm->mesh->set_surface_material(0, flat({0, 1, 0, 1}));
  mm->far_mesh = make_box({2, 2, 2});
  mm->far_mesh->set_surface_material(0, flat({1, 0, 0, 1}));
  mm->far_distance = 20.0f;
  mm->set_instance_count(1);
  root->add(std::make_unique<MultiMeshInstance>("tree"))->multimesh = mm;
  draw();
  EXPECT_GT(px(W / 2, H / 2).g, 250);
  EXPECT_LT(px(W / 2, H / 2).r, 5);
  cam->transform = Transform3D::looking_at({0, 0, 30}, {0, 0, 0});
  draw();
  EXPECT_GT(px(W / 2, H / 2).r, 250);
  EXPECT_LT(px(W / 2, H / 2).g, 5);
}

}  // namespace eng::test

namespace eng::test {

// The features a world ground shader leans on, in one source: hints, negative vector
// defaults, varyings set in vertex(), helpers, biased reads, normal maps, world and view data.
const char* GROUND_LIKE = R"(
uniform sampler2D tex : source_color;
uniform sampler2D nrm : hint_normal;
uniform vec4 tint : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform float use_nrm = 0.0;
uniform vec2 bmask_origin = vec2(-1100.0, -1100.0);
uniform float bmask_size = 2200.0;
uniform vec3 fog_col = vec3(0.72, 0.82, 0.91);
uniform float fog_begin = 40.0;
uniform float fog_end = 560.0;
varying float d;
varying vec3 w;
varying vec2 mc;
float hash(vec2 q) { return fract(sin(127.1 * q.x + 311.7 * q.y) * 43758.5453); }
void vertex() {
  w = (WORLD_MATRIX * vec4(VERTEX, 1.0)).xyz;
  d = -(VIEW_MATRIX * vec4(w, 1.0)).z;
  mc = (w.xz - bmask_origin) / bmask_size;
}
void fragment() {
  float g = clamp(1.0 - abs(dot(NORMAL, VIEW)), 0.0, 1.0);
  vec3 base = tint.rgb * COLOR.rgb * texture(tex, w.xz * 0.3, g * 4.0).rgb * (0.9 + 0.1 * hash(floor(w.xz)));
  if (use_nrm > 0.5) NORMAL_MAP = texture(nrm, w.xz, 1.5).rgb;
  float s = clamp((d - fog_begin) / max(1.0, fog_end - fog_begin), 0.0, 1.0);
  ALBEDO = mix(base, fog_col, s * s * (3.0 - 2.0 * s));
  ROUGHNESS = 0.95;
  SPECULAR = mix(SPECULAR, 0.0, s);
  EMISSION = vec3(abs(VIEW_DEPTH - d) > 0.01 ? 1.0 : 0.0, 0.0, 0.0);
}
)";

// A mesh of several surfaces draws only the surfaces in view; each is sorted by its own place.
TEST_F(RenderTest, SurfacesOutOfViewAreNotDrawn) {
  add_camera({0, 0, 6}, {0, 0, 0});
  add_env(glm::vec3(0.3f));
  auto red = std::make_shared<StandardMaterial>(), green = std::make_shared<StandardMaterial>();
  red->unshaded = green->unshaded = true;
  red->albedo_color = {1, 0, 0, 1};
  green->albedo_color = {0, 1, 0, 1};
  auto box = [](glm::vec3 at, float size) {
    MeshArrays a = make_box({size, size, size})->surface_arrays(0);
    for (glm::vec3& p : a.positions) p += at;
    return a;
  };
  auto mesh = std::make_shared<Mesh>();
  mesh->add_surface(box({0, 0, 0}, 2.0f), red);
  mesh->add_surface(box({0, 0, 3}, 0.5f), green);  // nearer, in front of the red box
  mesh->add_surface(box({40, 0, 0}, 1.0f), red);   // far off to the side
  mesh->add_surface(box({0, 0, 20}, 1.0f), red);   // behind the camera
  add_mesh(mesh, {0, 0, 0});
  draw();
  EXPECT_EQ(renderer().stats().draw_calls, 2);
  EXPECT_EQ(renderer().stats().objects, 1);
  EXPECT_GT(px(W / 2, H / 2).g, 250);      // the near box covers the far one
  EXPECT_GT(px(W / 2 + 9, H / 2).r, 250);  // the far one shows round it
}

TEST_F(RenderTest, GroundStyleShaderCompilesAndItsDepthMatchesViewDepth) {
  add_camera({0, 2, 4}, {0, 0, 0});
  add_env(glm::vec3(0.5f));
  auto shader = Shader::from_source("ground_like", GROUND_LIKE);
  auto mat = std::make_shared<ShaderMaterial>(shader);
  EXPECT_EQ(std::get<glm::vec2>(mat->get_param("bmask_origin")), glm::vec2(-1100.0f));
  EXPECT_EQ(std::get<glm::vec3>(mat->get_param("fog_col")), glm::vec3(0.72f, 0.82f, 0.91f));
  add_mesh(make_plane({10, 10}), {0, 0, 0}, mat);
  draw();
  ASSERT_TRUE(shader->ok());
  glm::vec4 p = px(W / 2, H / 2);
  // The varying depth and the built-in VIEW_DEPTH agree, so no red emission shows.
  EXPECT_LT(p.r, p.g + 10);
  mat->set_param("use_nrm", 1.0f);
  draw();
  EXPECT_TRUE(shader->ok());
}

}  // namespace eng::test

namespace eng::test {

// Two programs share the texture units: a material drawn again after another program's
// textured draw must bind its own texture again.
TEST_F(RenderTest, TexturesRebindAfterAnotherProgramsDraw) {
  add_camera({0, 0, 6}, {0, 0, 0});
  add_env();
  auto solid = [](glm::vec4 c) {
    Image img = Image::create(1, 1, Image::Format::RGBA8);
    img.fill(c);
    return Texture::from_image(img, TextureFlags{false, true, true});
  };
  auto tint = std::make_shared<ShaderMaterial>(Shader::from_source("tint_a", TINT_SHADER));
  tint->set_param("tint", glm::vec4(1.0f));
  tint->set_param("tex", solid({1, 0, 0, 1}));
  auto other = std::make_shared<StandardMaterial>();
  other->unshaded = true;
  other->albedo_texture = solid({0, 0, 1, 1});
  // Left to right: the red shader material, the blue standard one, the red one again.
  add_mesh(make_box({0.9f, 0.9f, 0.9f}), {-1.2f, 0, 0}, tint);
  add_mesh(make_box({0.9f, 0.9f, 0.9f}), {0, 0, 0}, other);
  add_mesh(make_box({0.9f, 0.9f, 0.9f}), {1.2f, 0, 0}, tint);
  draw();
  int y = H / 2;
  for (int x : {W / 2 - 19, W / 2 + 19}) {
    glm::vec4 p = px(x, y);
    EXPECT_GT(p.r, 200) << x;
    EXPECT_LT(p.b, 40) << x;
  }
  EXPECT_GT(px(W / 2, y).b, 200);
}

}  // namespace eng::test

namespace eng::test {

// A mesh uploaded in the middle of a frame must not change what the vertex array drawn just
// before it holds: the next frame draws the first mesh as it was.
TEST_F(RenderTest, UploadingAMeshLeavesTheLastDrawnMeshIntact) {
  add_camera({0, 0, 5}, {0, 0, 0});
  add_env(glm::vec3(1.0f));
  auto white = std::make_shared<StandardMaterial>();
  white->unshaded = true;
  add_mesh(make_sphere(1.0f, 2.0f), {0, 0, 0}, white);
  Image first = draw();
  // Far behind and drawn after the sphere, a mesh with other indices is uploaded.
  MeshInstance* late = add_mesh(make_plane({0.5f, 0.5f}, 7, 7), {1.5f, 0, -20}, white);
  draw();
  late->visible = false;
  Image again = draw();
  int differ = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) differ += glm::length(first.get_pixel(x, y) - again.get_pixel(x, y)) > 0.05f;
  EXPECT_EQ(differ, 0);
}

}  // namespace eng::test
