#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/mesh_gpu.h"
#include "engine/render/nodes.h"
#include "engine/render/profiler.h"
#include "engine/render/shader_program.h"
#include "engine/render/skeleton_node.h"
#include "engine/render/sky_bake.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"

namespace eng {

namespace {

constexpr int SHADOW_SIZE = 1280;  // texels per split tile
// A cached shadow area is this much wider than the view needs, so it moves only now and then;
// with SHADOW_SIZE it keeps 1024 texels across the needed width.
constexpr float SHADOW_AREA_MARGIN = 0.25f;
constexpr int SETTLE_FRAMES = 10;  // frames a new caster stays put before it is static
// A caster seen moving (an animal standing a while between walks) stays a moving caster
// this long after it stops: each change between static and moving re-draws the static map.
constexpr int MOVED_SETTLE_FRAMES = 600;
constexpr float SUN_MOVE_COS = 0.99999f;       // a sun turned further re-draws the static map
constexpr int TRACK_FORGET_FRAMES = 120;       // casters unseen this long are forgotten
constexpr int MOVING_RECT_PAD = 3;             // texels around a moving caster's footprint
constexpr int MAX_POINT_LIGHTS = 8;            // per draw
constexpr float STATE_SORT_DEPTH = 60.0f;      // opaque draws past this are grouped by state
constexpr int SOFTWARE_FLUSH_EVERY = 32;       // opaque draws per flushed part on llvmpipe
constexpr float SHADOW_CASTER_REACH = 150.0f;  // metres behind a split still casting into it
constexpr float SHADOW_FADE_START = 0.9f;      // of the max distance
constexpr glm::vec3 DEFAULT_CLEAR{0.3f};

const char* SKY_SOURCE =
#include "engine/render/shaders/sky.glsl.inc"
    ;

// Copies a depth texture's texels into the bound depth target over the given quads (atlas
// texels), drawn so nothing waits on it.
const char* DEPTH_COPY_SOURCE = R"(
#ifdef ENG_VERTEX
layout(location = 0) in vec2 a_texel;
uniform vec2 u_atlas_size;
void main() { gl_Position = vec4(a_texel / u_atlas_size * 2.0 - 1.0, 0.0, 1.0); }
#else
precision highp float;
precision highp sampler2D;
uniform sampler2D u_depth;
void main() { gl_FragDepth = texelFetch(u_depth, ivec2(gl_FragCoord.xy), 0).r; }
#endif
)";

glm::vec3 srgb_to_linear(glm::vec3 c) {
  for (int i = 0; i < 3; ++i)
    c[i] = c[i] <= 0.04045f ? c[i] / 12.92f : std::pow((c[i] + 0.055f) / 1.055f, 2.4f);
  return c;
}

// The shaders' exposure uniform: 0 turns the tone map off.
float tone_map_exposure(const Environment* e) {
  return e && e->tone_map ? std::max(e->exposure, 1e-3f) : 0.0f;
}

struct Plane {
  glm::vec3 n;
  float d;
};

// Planes of a view-projection, normals pointing inside.
void frustum_planes(const glm::mat4& vp, Plane out[6]) {
  glm::mat4 t = glm::transpose(vp);
  glm::vec4 p[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(glm::vec3(p[i]));
    out[i] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
}

bool aabb_in_frustum(const AABB& b, const Plane planes[6]) {
  for (int i = 0; i < 6; ++i) {
    const Plane& pl = planes[i];
    glm::vec3 far_corner(pl.n.x >= 0 ? b.max.x : b.min.x, pl.n.y >= 0 ? b.max.y : b.min.y,
                         pl.n.z >= 0 ? b.max.z : b.min.z);
    if (glm::dot(pl.n, far_corner) + pl.d < 0.0f) return false;
  }
  return true;
}

uint64_t hash_bytes(uint64_t h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

template <class T>
uint64_t hash_value(uint64_t h, const T& v) {
  return hash_bytes(h, &v, sizeof v);
}

constexpr uint64_t HASH_SEED = 1469598103934665603ull;

float aabb_distance2(const AABB& b, const glm::vec3& p) {
  glm::vec3 q = glm::clamp(p, b.min, b.max);
  return glm::dot(q - p, q - p);
}

}  // namespace

struct PointLightData {
  glm::vec4 pos_range;
  glm::vec4 color_atten;
  uint32_t cull_mask;
};

struct DrawItem {
  const Object3D* node_ptr;  // for the profiler's draw timing
  const Mesh* mesh;
  size_t surface;
  const MultiMesh* multimesh;
  bool far_mesh;               // the multimesh drawn with its far mesh
  const Skeleton3D* skeleton;  // skinned surfaces only
  int instances;
  const Material* material;
  Shader* shader;
  glm::mat4 model;
  AABB bounds;
  float depth;
  int node;  // index of the instance node in this frame, for the objects count
  bool color;
  bool shadow;
  bool moving;           // a caster drawn every frame over the cached static shadow map
  uint64_t caster_hash;  // its node's mesh, instances and transform
  uint8_t point_count;
  uint8_t points[MAX_POINT_LIGHTS];
};

struct StandardSlots {
  int albedo_color, albedo_texture, roughness, metallic, specular, normal_texture, normal_scale,
      roughness_texture, emission_linear, uv1_scale, uv1_offset;
};

// The standard shader's `variant` switches, one bit each in that order.
constexpr const char* STANDARD_SWITCHES[] = {"has_albedo_texture", "has_normal_texture",
                                             "has_roughness_texture", "vertex_color_use_as_albedo",
                                             "vertex_color_is_srgb"};
constexpr int STANDARD_VARIANTS = 1 << std::size(STANDARD_SWITCHES);

// A colour and depth target of any size.
struct OffscreenTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
  bool ensure(int width, int height) {
    if (fbo && w == width && h == height) return true;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &color);
      glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    w = ok ? width : 0;
    h = ok ? height : 0;
    if (!ok) log("RENDERER offscreen target incomplete ", width, "x", height);
    return ok;
  }
  void release() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    fbo = 0;
  }
};

// A depth atlas of two split tiles side by side.
struct ShadowAtlas {
  GLuint fbo = 0, tex = 0;
};

// The light-space box a split's shadows are drawn for.
struct ShadowArea {
  glm::vec3 centre{0.0f};  // light space
  float radius = 0.0f;
  float needed = 0.0f;  // the view's own radius when the area was placed
  glm::mat4 light_vp{1.0f};
  float depth_range = 1.0f, texel = 0.0f;
};

// Whether a caster has moved lately.
struct CasterTrack {
  uint64_t hash = 0;
  int still = 0;
  uint64_t seen = 0;
  bool moved = false;  // changed since it was first seen
};

// A moving caster's footprint in atlas texels: x0, y0, x1, y1 (empty when x1 <= x0).
using TexelRect = glm::ivec4;

struct RendererState {
  GLuint sky_program = 0;
  GLint sky_inv_proj = -1, sky_inv_view = -1;
  SkyBake sky_bake;
  GLuint empty_vao = 0;
  GLuint depth_copy_program = 0, raw_sampler = 0, copy_vao = 0, copy_vbo = 0;
  std::vector<glm::vec2> copy_quads;  // the copy's triangles, atlas texels
  // The static casters' map (re-drawn only when they or the area change) and the map the
  // colour pass samples: the static map with the moving casters drawn over it.
  ShadowAtlas static_map, live_map;
  ShadowArea area[2];
  glm::vec3 area_sun{0.0f};
  int area_tiles = 0;
  uint64_t static_hash = 0;
  bool static_valid = false;
  std::vector<TexelRect> moving_rects, rects_now;  // moving casters last frame and now
  std::unordered_map<const Object3D*, CasterTrack> tracks;
  uint64_t frame_no = 0;
  OffscreenTarget image, scaled;
  std::shared_ptr<Texture> white;
  std::shared_ptr<StandardMaterial> default_material;
  StandardSlots std_slots{};
  std::array<Shader*, STANDARD_VARIANTS> standard_variants{};  // by switch bits, made on first use

  std::vector<DrawItem> items;
  std::vector<const DrawItem*> opaque, transparent, casters, static_casters, moving_casters;
  std::vector<PointLightData> point_lights;
  std::vector<std::pair<float, int>> light_pick;
  uint64_t stamp = 0;  // changes whenever the shared uniforms change

  // Shared uniform values of the current pass.
  glm::mat4 view{1}, proj{1}, inv_view{1};
  glm::vec3 camera_pos{0};
  float time = 0;
  bool sun_on = false, shadow_on = false;
  glm::vec3 sun_dir{0, -1, 0}, sun_color{0};
  glm::mat4 shadow_mat[2]{glm::mat4(1), glm::mat4(1)};
  glm::vec4 shadow_range{0};
  glm::vec2 shadow_bias{0}, shadow_offset{0};
  const Environment* env = nullptr;

  // GL state cache.
  GLuint program = 0;
  // Texture units are shared by every program: the material whose textures are bound.
  const Material* bound_material = nullptr;
  GLuint bound_material_program = 0;
  std::array<GLuint, 32> unit_tex{};  // what bind_texture left on each unit
  GLuint vao = 0;
  int cull = -1;
  int blend = -1;
  int depth_write = -1;
  int depth_test = -1;
};

namespace {

void set_cull(RendererState& s, Material::Cull c, bool flip = false) {
  int v = static_cast<int>(c) + (flip ? 3 : 0);
  if (s.cull == v) return;
  s.cull = v;
  frame_profiler().count_state_change();
  if (c == Material::Cull::Disabled) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace((c == Material::Cull::Back) != flip ? GL_BACK : GL_FRONT);
}

void set_blend(RendererState& s, Material::Transparency t) {
  int v = t == Material::Transparency::Blend ? 1 : t == Material::Transparency::Add ? 2 : 0;
  if (s.blend == v) return;
  s.blend = v;
  frame_profiler().count_state_change();
  if (v == 0) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, v == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE, GL_ONE,
                        GL_ONE_MINUS_SRC_ALPHA);
  }
}

void set_depth(RendererState& s, bool test, bool write) {
  if (s.depth_test != int(test)) {
    s.depth_test = test;
    frame_profiler().count_state_change();
    test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  }
  if (s.depth_write != int(write)) {
    s.depth_write = write;
    frame_profiler().count_state_change();
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  }
}

// The environment's background is its sky panorama.
bool sky_shown(const Environment* e) {
  return e && e->background == Environment::Background::Sky && e->sky_panorama;
}

void upload_shared(RendererState& s, ShaderProgram& p) {
  const GLint* L = p.loc;
  glUniformMatrix4fv(L[U_VIEW], 1, GL_FALSE, glm::value_ptr(s.view));
  glUniformMatrix4fv(L[U_PROJ], 1, GL_FALSE, glm::value_ptr(s.proj));
  glUniformMatrix4fv(L[U_INV_VIEW], 1, GL_FALSE, glm::value_ptr(s.inv_view));
  glUniform3fv(L[U_CAMERA_POS], 1, glm::value_ptr(s.camera_pos));
  glUniform1f(L[U_TIME], s.time);
  glUniform1i(L[U_SUN_ON], s.sun_on);
  glUniform3fv(L[U_SUN_DIR], 1, glm::value_ptr(s.sun_dir));
  glUniform3fv(L[U_SUN_COLOR], 1, glm::value_ptr(s.sun_color));
  glUniform1i(L[U_SHADOW_ON], s.shadow_on);
  glUniformMatrix4fv(L[U_SHADOW_MAT0], 1, GL_FALSE, glm::value_ptr(s.shadow_mat[0]));
  glUniformMatrix4fv(L[U_SHADOW_MAT1], 1, GL_FALSE, glm::value_ptr(s.shadow_mat[1]));
  glUniform4fv(L[U_SHADOW_RANGE], 1, glm::value_ptr(s.shadow_range));
  glUniform2fv(L[U_SHADOW_BIAS], 1, glm::value_ptr(s.shadow_bias));
  glUniform2fv(L[U_SHADOW_OFFSET], 1, glm::value_ptr(s.shadow_offset));
  glUniform2f(L[U_SHADOW_TEXEL], 1.0f / (2 * SHADOW_SIZE), 1.0f / SHADOW_SIZE);
  const Environment* e = s.env;
  glm::vec3 ambient = e ? srgb_to_linear(e->ambient_color) * e->ambient_energy : glm::vec3(0.0f);
  const bool sky = sky_shown(e);
  glUniform3fv(L[U_AMBIENT], 1, glm::value_ptr(ambient));
  glUniform1f(L[U_SKY_CONTRIB], sky ? std::clamp(e->ambient_sky_contribution, 0.0f, 1.0f) : 0.0f);
  glUniform1f(L[U_SKY_ENERGY], e ? e->sky_energy : 1.0f);
  glUniform1i(L[U_SKY_SRGB], sky && !e->sky_panorama->is_float());
  glUniform1f(L[U_EXPOSURE], tone_map_exposure(e));
  bool fog = e && e->fog_enabled;
  glUniform1i(L[U_FOG_ON], fog);
  if (fog) {
    glUniform3fv(L[U_FOG_COLOR], 1, glm::value_ptr(srgb_to_linear(e->fog_color)));
    glUniform2f(L[U_FOG_DEPTH], e->fog_depth_begin, e->fog_depth_end);
    glUniform1f(L[U_FOG_SUN_AMOUNT], e->fog_sun_amount);
  }
}

// A material's texture on its unit; a unit that holds it already is left alone, so the
// driver does not check the fragment stage's textures again.
void bind_texture(RendererState& s, int unit, const Texture* t) {
  if (unit < 0) return;                 // the sampler is not read by this program
  glActiveTexture(GL_TEXTURE0 + unit);  // first: a first upload binds the new texture here
  const GLuint name = (t ? t : s.white.get())->gl_id();
  if (size_t(unit) < s.unit_tex.size()) {
    if (s.unit_tex[size_t(unit)] == name) return;
    s.unit_tex[size_t(unit)] = name;
  }
  frame_profiler().count_state_change();
  glBindTexture(GL_TEXTURE_2D, name);
}

void upload_value(RendererState& s, const Shader::Uniform& u, GLint loc, int unit, const ParamValue& v) {
  using T = Shader::UniformType;
  switch (u.type) {
    case T::Float:
      glUniform1f(loc, std::get<float>(v));
      break;
    case T::Int:
      glUniform1i(loc, std::get<int>(v));
      break;
    case T::Bool:
      glUniform1i(loc, std::get<bool>(v));
      break;
    case T::Vec2:
      glUniform2fv(loc, 1, glm::value_ptr(std::get<glm::vec2>(v)));
      break;
    case T::Vec3: {
      glm::vec3 c = std::get<glm::vec3>(v);
      if (u.color) c = srgb_to_linear(c);
      glUniform3fv(loc, 1, glm::value_ptr(c));
      break;
    }
    case T::Vec4: {
      glm::vec4 c = std::get<glm::vec4>(v);
      if (u.color) c = glm::vec4(srgb_to_linear(glm::vec3(c)), c.a);
      glUniform4fv(loc, 1, glm::value_ptr(c));
      break;
    }
    case T::Mat4:
      glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(std::get<glm::mat4>(v)));
      break;
    case T::Sampler2D:
      bind_texture(s, unit, std::get<std::shared_ptr<Texture>>(v).get());
      break;
  }
}

void bind_standard_textures(RendererState& s, ShaderProgram& p, const StandardMaterial& m) {
  const StandardSlots& k = s.std_slots;
  bind_texture(s, p.user_unit[k.albedo_texture], m.albedo_texture.get());
  bind_texture(s, p.user_unit[k.normal_texture], m.normal_texture.get());
  bind_texture(s, p.user_unit[k.roughness_texture], m.roughness_texture.get());
}

void upload_standard(RendererState& s, ShaderProgram& p, const StandardMaterial& m) {
  const StandardSlots& k = s.std_slots;
  auto loc = [&](int slot) { return p.user_loc[slot]; };
  glUniform4fv(loc(k.albedo_color), 1,
               glm::value_ptr(glm::vec4(srgb_to_linear(glm::vec3(m.albedo_color)), m.albedo_color.a)));
  bind_standard_textures(s, p, m);
  glUniform1f(loc(k.roughness), m.roughness);
  glUniform1f(loc(k.metallic), m.metallic);
  glUniform1f(loc(k.specular), m.specular);
  glUniform1f(loc(k.normal_scale), m.normal_scale);
  glm::vec3 em = m.emission_enabled ? srgb_to_linear(m.emission) * m.emission_energy : glm::vec3(0.0f);
  glUniform3fv(loc(k.emission_linear), 1, glm::value_ptr(em));
  glUniform3fv(loc(k.uv1_scale), 1, glm::value_ptr(m.uv1_scale));
  glUniform3fv(loc(k.uv1_offset), 1, glm::value_ptr(m.uv1_offset));
}

// The textures of a material whose values the program holds already.
void bind_material_textures(RendererState& s, ShaderProgram& p, const Material& m, const Shader& shader) {
  if (auto* sm = dynamic_cast<const StandardMaterial*>(&m)) {
    if (&shader != fallback_shader().get()) bind_standard_textures(s, p, *sm);
  } else if (auto* shm = dynamic_cast<const ShaderMaterial*>(&m)) {
    const auto& uniforms = shader.uniforms();
    if (shm->shader().get() != &shader) return;
    const auto& values = shm->values();
    for (size_t i = 0; i < uniforms.size(); ++i)
      if (uniforms[i].type == Shader::UniformType::Sampler2D && p.user_unit[i] >= 0)
        upload_value(s, uniforms[i], p.user_loc[i], p.user_unit[i],
                     values[i] ? *values[i] : uniforms[i].default_value);
  }
}

// Unshaded: the material says so, or its shader (the magenta fallback among them), or the shader
// failed.
bool is_unshaded(const Material& m, const Shader& shader) {
  if (!shader.ok() || shader.modes().unshaded) return true;
  const auto* sm = dynamic_cast<const StandardMaterial*>(&m);
  return sm && sm->unshaded;
}

void upload_material(RendererState& s, ShaderProgram& p, const Material& m, const Shader& shader) {
  if (auto* sm = dynamic_cast<const StandardMaterial*>(&m)) {
    if (&shader != fallback_shader().get()) upload_standard(s, p, *sm);
  } else if (auto* shm = dynamic_cast<const ShaderMaterial*>(&m)) {
    const auto& uniforms = shader.uniforms();
    if (shm->shader().get() == &shader) {
      const auto& values = shm->values();
      for (size_t i = 0; i < uniforms.size(); ++i) {
        if (p.user_loc[i] < 0 && p.user_unit[i] < 0) continue;
        upload_value(s, uniforms[i], p.user_loc[i], p.user_unit[i],
                     values[i] ? *values[i] : uniforms[i].default_value);
      }
    }
  }
  glUniform1f(p.loc[U_ALPHA_SCISSOR],
              m.transparency == Material::Transparency::AlphaScissor ? m.alpha_scissor : -1.0f);
  glUniform1i(p.loc[U_MAT_FOG], m.fog_enabled);
  glUniform1i(p.loc[U_MAT_SHADOWS], m.receive_shadows);
}

void make_shadow_atlas(ShadowAtlas& a) {
  glGenTextures(1, &a.tex);
  glBindTexture(GL_TEXTURE_2D, a.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 2 * SHADOW_SIZE, SHADOW_SIZE, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &a.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, a.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, a.tex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log("RENDERER shadow_fbo incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (state_) {
    for (ShadowAtlas* a : {&state_->static_map, &state_->live_map}) {
      glDeleteFramebuffers(1, &a->fbo);
      glDeleteTextures(1, &a->tex);
    }
    state_->image.release();
    state_->scaled.release();
    glDeleteProgram(state_->depth_copy_program);
    glDeleteVertexArrays(1, &state_->copy_vao);
    glDeleteBuffers(1, &state_->copy_vbo);
    glDeleteSamplers(1, &state_->raw_sampler);
    glDeleteProgram(state_->sky_program);
    glDeleteVertexArrays(1, &state_->empty_vao);
  }
}

bool Renderer::init() {
  const GLubyte* renderer = glGetString(GL_RENDERER);
  const GLubyte* version = glGetString(GL_VERSION);
  if (!renderer || !version) {
    log("RENDERER nocontext");
    return false;
  }
  log("RENDERER ", reinterpret_cast<const char*>(renderer), " ", reinterpret_cast<const char*>(version));
  if (std::strstr(reinterpret_cast<const char*>(renderer), "llvmpipe")) flush_every_ = SOFTWARE_FLUSH_EVERY;
  set_gl_available(true);
  auto s = std::make_unique<RendererState>();
  s->sky_program = link_program("sky", std::string("#define ENG_VERTEX\n") + SKY_SOURCE, SKY_SOURCE);
  if (s->sky_program) {
    s->sky_inv_proj = glGetUniformLocation(s->sky_program, "u_inv_proj");
    s->sky_inv_view = glGetUniformLocation(s->sky_program, "u_inv_view");
    glUseProgram(s->sky_program);
    glUniform1i(glGetUniformLocation(s->sky_program, "u_sky_map"), UNIT_SKY);
  }
  glGenVertexArrays(1, &s->empty_vao);

  for (ShadowAtlas* a : {&s->static_map, &s->live_map}) make_shadow_atlas(*a);
  s->depth_copy_program =
      link_program("depth_copy", std::string("#define ENG_VERTEX\n") + DEPTH_COPY_SOURCE, DEPTH_COPY_SOURCE);
  if (s->depth_copy_program) {
    glUseProgram(s->depth_copy_program);
    glUniform1i(glGetUniformLocation(s->depth_copy_program, "u_depth"), UNIT_SHADOW);
    glUniform2f(glGetUniformLocation(s->depth_copy_program, "u_atlas_size"), 2.0f * SHADOW_SIZE, SHADOW_SIZE);
  }
  glGenVertexArrays(1, &s->copy_vao);
  glGenBuffers(1, &s->copy_vbo);
  glBindVertexArray(s->copy_vao);
  glBindBuffer(GL_ARRAY_BUFFER, s->copy_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  glBindVertexArray(0);
  glGenSamplers(1, &s->raw_sampler);
  glSamplerParameteri(s->raw_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(s->raw_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(s->raw_sampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  frame_profiler().init();

  s->white = Texture::solid(glm::vec4(1.0f));
  s->default_material = std::make_shared<StandardMaterial>();
  Shader& std_shader = *standard_shader();
  auto slot = [&](const char* n) { return std_shader.uniform_index(n); };
  s->std_slots = {slot("albedo_color"), slot("albedo_texture"),    slot("roughness"),
                  slot("metallic"),     slot("specular"),          slot("normal_texture"),
                  slot("normal_scale"), slot("roughness_texture"), slot("emission_linear"),
                  slot("uv1_scale"),    slot("uv1_offset")};
  compile_programs(std_shader);
  compile_programs(*fallback_shader());
  if (!std_shader.ok()) log("RENDERER standard shader failed");
  state_ = std::move(s);
  return true;
}

namespace {

struct Scene {
  Camera* camera = nullptr;
  DirectionalLight* sun = nullptr;
  const Environment* env = nullptr;
  std::vector<PointLight*> points;
  std::vector<Object3D*> drawables;
  std::vector<const Skeleton3D*> skeletons;  // per drawable: the nearest skeleton above it
};

// Visible nodes only: a hidden node hides its whole subtree.
void gather(Node* n, Scene& sc, const Skeleton3D* skel = nullptr) {
  if (!n->visible) return;
  if (auto* sk = dynamic_cast<Skeleton3D*>(n)) skel = sk;
  if (auto* mi = dynamic_cast<MeshInstance*>(n)) {
    sc.drawables.push_back(mi);
    sc.skeletons.push_back(skel);
  } else if (auto* mmi = dynamic_cast<MultiMeshInstance*>(n)) {
    sc.drawables.push_back(mmi);
    sc.skeletons.push_back(nullptr);
  } else if (auto* cam = dynamic_cast<Camera*>(n)) {
    if (!sc.camera) sc.camera = cam;
  } else if (auto* dl = dynamic_cast<DirectionalLight*>(n)) {
    if (!sc.sun) sc.sun = dl;
  } else if (auto* pl = dynamic_cast<PointLight*>(n)) {
    sc.points.push_back(pl);
  } else if (auto* eh = dynamic_cast<EnvironmentHolder*>(n)) {
    if (!sc.env && eh->environment) sc.env = eh->environment.get();
  }
  for (const auto& c : n->children()) gather(c.get(), sc, skel);
}

// Settings the renderer does not draw say so once.
void report_unbuilt(const Scene& sc) {
  static bool height_fog = false, four_splits = false;
  if (sc.env && sc.env->fog_height_enabled && !height_fog) {
    height_fog = true;
    log("RENDERER height_fog not built: depth fog only");
  }
  if (sc.sun && sc.sun->shadow_enabled &&
      sc.sun->shadow_mode == DirectionalLight::ShadowMode::Parallel4Splits && !four_splits) {
    four_splits = true;
    log("RENDERER shadow_mode 4 splits not built: drawn as 2 splits");
  }
}

// The nearest point lights (up to MAX_POINT_LIGHTS) whose range reaches the box and whose
// mask shares a bit with the layers.
void pick_point_lights(RendererState& s, const AABB& box, uint32_t layers, DrawItem& item) {
  item.point_count = 0;
  if (s.point_lights.empty()) return;
  s.light_pick.clear();
  for (size_t i = 0; i < s.point_lights.size(); ++i) {
    if (!(s.point_lights[i].cull_mask & layers)) continue;
    const glm::vec4& pr = s.point_lights[i].pos_range;
    float d2 = aabb_distance2(box, glm::vec3(pr));
    if (d2 < pr.w * pr.w) s.light_pick.push_back({d2, int(i)});
  }
  std::sort(s.light_pick.begin(), s.light_pick.end());
  item.point_count = uint8_t(std::min<size_t>(s.light_pick.size(), MAX_POINT_LIGHTS));
  for (int i = 0; i < item.point_count; ++i) item.points[i] = uint8_t(s.light_pick[i].second);
}

// The lights a draw's colour program evaluates: none when it is unshaded; point lights when one
// reaches it; the shadow map when shadows are on, the material takes them and part of the draw
// lies within their reach; the sky panorama when the environment's ambient light takes some of it;
// a falloff without a power when every point light it takes has attenuation 1.
ProgramLighting lighting_of(const RendererState& s, const DrawItem& it) {
  if (is_unshaded(*it.material, *it.shader)) return {0, false, false, false};
  const glm::vec3 fwd = -glm::normalize(glm::vec3(s.inv_view[2]));
  float nearest = 1e30f;
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 corner(c & 1 ? it.bounds.max.x : it.bounds.min.x,
                           c & 2 ? it.bounds.max.y : it.bounds.min.y,
                           c & 4 ? it.bounds.max.z : it.bounds.min.z);
    nearest = std::min(nearest, glm::dot(corner - s.camera_pos, fwd));
  }
  const bool sky = sky_shown(s.env) && s.env->ambient_sky_contribution > 0.0f;
  bool linear = true;  // program_for drops it for a draw without point lights
  for (int i = 0; i < it.point_count; ++i)
    linear = linear && s.point_lights[it.points[i]].color_atten.a == 1.0f;
  return {int(it.point_count), s.shadow_on && it.material->receive_shadows && nearest < s.shadow_range.y, sky,
          true, linear};
}

// The standard shader compiled for a material's switches: its textures and vertex colours.
Shader* standard_variant(RendererState& s, const StandardMaterial& m) {
  const bool on[] = {m.albedo_texture != nullptr, m.normal_texture != nullptr, m.roughness_texture != nullptr,
                     m.vertex_color_use_as_albedo, m.vertex_color_is_srgb};
  int bits = 0;
  for (size_t b = 0; b < std::size(on); ++b) bits |= on[b] ? 1 << b : 0;
  Shader*& v = s.standard_variants[size_t(bits)];
  if (!v) {
    const std::shared_ptr<Shader>& base = standard_shader();
    std::vector<std::optional<ParamValue>> values(base->uniforms().size());
    for (size_t b = 0; b < std::size(on); ++b)
      values[size_t(base->uniform_index(STANDARD_SWITCHES[b]))] = ParamValue(on[b] ? 1.0f : 0.0f);
    const std::shared_ptr<Shader> variant = base->variant_for(values);
    v = variant ? variant.get() : base.get();  // the base shader keeps its variants alive
  }
  return v;
}

Shader* shader_of(RendererState& s, const Material& m) {
  Shader* shader = nullptr;
  if (auto* shm = dynamic_cast<const ShaderMaterial*>(&m))
    shader = shm->shader().get();
  else if (auto* sm = dynamic_cast<const StandardMaterial*>(&m))
    shader = standard_variant(s, *sm);
  else
    shader = standard_shader().get();
  return shader && shader->ok() ? shader : fallback_shader().get();
}

glm::mat4 light_view_of(const glm::vec3& dir) {
  glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::lookAt(glm::vec3(0.0f), dir, up);
}

// The sphere around the slice of the view frustum between depths near and far, in light space.
struct SplitSphere {
  glm::vec3 centre;
  float radius;
};

SplitSphere split_sphere(const glm::mat4& cam_world, float fov_y, float aspect, float near, float far,
                         const glm::mat4& light_view) {
  float ty = std::tan(fov_y * 0.5f), tx = ty * aspect;
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    float z = (i & 4) ? far : near;
    glm::vec3 p((i & 1 ? 1.0f : -1.0f) * tx * z, (i & 2 ? 1.0f : -1.0f) * ty * z, -z);
    corners[i] = glm::vec3(cam_world * glm::vec4(p, 1.0f));
  }
  glm::vec3 centre(0.0f);
  for (auto& c : corners) centre += c;
  centre /= 8.0f;
  float radius = 0.0f;
  for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
  return {glm::vec3(light_view * glm::vec4(centre, 1.0f)), radius};
}

// An area with room around the view's sphere, snapped to whole texels so the shadow does
// not crawl; casters up to SHADOW_CASTER_REACH behind it still count.
ShadowArea place_area(const glm::mat4& light_view, const SplitSphere& need) {
  ShadowArea a;
  a.needed = need.radius;
  a.radius = std::ceil(need.radius * (1.0f + SHADOW_AREA_MARGIN) * 16.0f) / 16.0f;
  a.texel = 2.0f * a.radius / SHADOW_SIZE;
  glm::vec3 lc = need.centre;
  lc.x = std::floor(lc.x / a.texel) * a.texel;
  lc.y = std::floor(lc.y / a.texel) * a.texel;
  a.centre = lc;
  float back = a.radius + SHADOW_CASTER_REACH;
  a.depth_range = back + a.radius;
  // View space looks down -z: the box runs from lc.z + back behind to lc.z - radius ahead.
  glm::mat4 proj = glm::ortho(lc.x - a.radius, lc.x + a.radius, lc.y - a.radius, lc.y + a.radius,
                              -lc.z - back, -lc.z + a.radius);
  a.light_vp = proj * light_view;
  return a;
}

bool area_holds(const ShadowArea& a, const SplitSphere& need) {
  return std::fabs(need.radius - a.needed) < 1e-3f &&
         glm::length(need.centre - a.centre) + need.radius <= a.radius;
}

bool rect_empty(const TexelRect& r) { return r.z <= r.x || r.w <= r.y; }

// Where each caster falls in tile t of the atlas, in texels, appended to out.
void footprints(const std::vector<const DrawItem*>& casters, const glm::mat4& light_vp, int t,
                std::vector<TexelRect>& out) {
  Plane planes[6];
  frustum_planes(light_vp, planes);
  planes[4].d += SHADOW_CASTER_REACH;
  auto texel = [](float ndc) { return (ndc * 0.5f + 0.5f) * SHADOW_SIZE; };
  for (const DrawItem* it : casters) {
    if (!aabb_in_frustum(it->bounds, planes)) continue;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      glm::vec3 c(i & 1 ? it->bounds.max.x : it->bounds.min.x, i & 2 ? it->bounds.max.y : it->bounds.min.y,
                  i & 4 ? it->bounds.max.z : it->bounds.min.z);
      glm::vec2 ndc = glm::vec2(light_vp * glm::vec4(c, 1.0f));
      lo = glm::min(lo, ndc);
      hi = glm::max(hi, ndc);
    }
    TexelRect r(int(std::floor(texel(lo.x))) - MOVING_RECT_PAD,
                int(std::floor(texel(lo.y))) - MOVING_RECT_PAD, int(std::ceil(texel(hi.x))) + MOVING_RECT_PAD,
                int(std::ceil(texel(hi.y))) + MOVING_RECT_PAD);
    r = glm::clamp(r, 0, SHADOW_SIZE);
    if (rect_empty(r)) continue;
    r += TexelRect(t * SHADOW_SIZE, 0, t * SHADOW_SIZE, 0);
    if (out.empty() || out.back() != r) out.push_back(r);  // the surfaces of one node
  }
}

bool tile_has(const std::vector<TexelRect>& rects, int t) {
  return std::any_of(rects.begin(), rects.end(), [t](const TexelRect& r) { return r.x / SHADOW_SIZE == t; });
}

// True while the caster has changed its mesh, instances or transform within SETTLE_FRAMES
// (MOVED_SETTLE_FRAMES once it has moved).
bool track_moving(RendererState& s, const Object3D* obj, uint64_t hash) {
  CasterTrack& t = s.tracks[obj];
  const bool changed = t.seen != 0 && t.hash != hash;
  t.moved |= changed;
  const int settle = t.moved ? MOVED_SETTLE_FRAMES : SETTLE_FRAMES;
  t.still = (t.seen != 0 && !changed) ? std::min(t.still + 1, settle) : 0;
  t.hash = hash;
  t.seen = s.frame_no;
  return t.still < settle;
}

void forget_old_tracks(RendererState& s) {
  if (s.frame_no % TRACK_FORGET_FRAMES != 0) return;
  for (auto it = s.tracks.begin(); it != s.tracks.end();)
    it = s.frame_no - it->second.seen > TRACK_FORGET_FRAMES ? s.tracks.erase(it) : std::next(it);
}

uint64_t caster_hash(const Object3D& obj, const glm::mat4& model, const Mesh& mesh, const MultiMesh* mm) {
  uint64_t h = hash_bytes(HASH_SEED, glm::value_ptr(model), sizeof(float) * 16);
  h = hash_value(h, &mesh);
  h = hash_value(h, mesh.surface_count());
  h = hash_value(h, mm);
  if (mm) {
    h = hash_value(h, mm->shape_version());
    h = hash_value(h, mm->visible_instance_count());
  }
  return hash_value(h, &obj);
}

}  // namespace

void Renderer::render(SceneTree& tree, int width, int height) {
  if (!state_) return;
  RendererState& s = *state_;
  const double now = now_seconds();
  if (last_render_s_ > 0.0) scale_.frame_done((now - last_render_s_) * 1000.0);
  last_render_s_ = now;
  state_->time = static_cast<float>(tree.game_time());
  Camera* current = dynamic_cast<Camera*>(tree.current_camera());
  const float k = full_scale_held_ ? 1.0f : scale_.scale();
  const int sw = std::max(1, int(std::lround(width * k))), sh = std::max(1, int(std::lround(height * k)));
  if (k >= 1.0f || !s.scaled.ensure(sw, sh)) {
    target_ = 0;
    render_scene(tree.root(), current, width, height);
    return;
  }
  // The 3D pass at the scale, stretched over the window; the UI draws over it at full size.
  target_ = s.scaled.fbo;
  render_scene(tree.root(), current, sw, sh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scaled.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  target_ = 0;
  last_width_ = width;
  last_height_ = height;
}

Image Renderer::render_image(SceneTree& tree, int width, int height) {
  if (!state_ || width <= 0 || height <= 0) return Image();
  RendererState& s = *state_;
  if (!s.image.ensure(width, height)) return Image();
  target_ = s.image.fbo;
  state_->time = static_cast<float>(tree.game_time());
  render_scene(tree.root(), dynamic_cast<Camera*>(tree.current_camera()), width, height);
  Image img = read_frame();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return img;
}

void Renderer::render_node(Node& root, int width, int height) {
  if (!state_) return;
  target_ = 0;
  render_scene(&root, nullptr, width, height);
}

void Renderer::render_scene(Node* root, Camera* camera, int width, int height) {
  RendererState& s = *state_;
  ++s.frame_no;
  forget_old_tracks(s);
  stats_.draw_calls = stats_.objects = stats_.vertices = 0;
  last_width_ = width;
  last_height_ = height;
  Scene sc;
  gather(root, sc);
  if (camera && !camera->is_visible_in_tree()) camera = nullptr;
  if (!camera) camera = sc.camera;
  s.env = sc.env;
  report_unbuilt(sc);
  s.program = 0;
  s.bound_material = nullptr;
  s.unit_tex.fill(0);
  s.vao = 0;
  s.cull = s.blend = s.depth_write = s.depth_test = -1;

  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, width, height);
  glm::vec3 clear = DEFAULT_CLEAR;
  if (sc.env)
    clear = sc.env->background == Environment::Background::Color ? sc.env->background_color : glm::vec3(0.0f);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  // The stencil shares the depth's words: clearing both is a plain fill, where the depth alone
  // has every word read back to keep its stencil bits.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera) {
    static bool reported = false;
    if (!reported) log("RENDERER nocamera");
    reported = true;
    return;
  }

  float aspect = float(width) / float(std::max(height, 1));
  glm::mat4 cam_world = camera->global_transform().to_mat4();
  s.view = glm::inverse(cam_world);
  s.inv_view = cam_world;
  s.proj = camera->projection(aspect);
  s.camera_pos = glm::vec3(cam_world[3]);
  glm::vec3 cam_fwd = -glm::normalize(glm::vec3(cam_world[2]));
  Plane planes[6];
  frustum_planes(s.proj * s.view, planes);

  // Lights.
  s.sun_on = sc.sun != nullptr;
  if (sc.sun) {
    s.sun_dir = sc.sun->direction();
    s.sun_color = srgb_to_linear(sc.sun->color) * sc.sun->energy;
  }
  s.point_lights.clear();
  for (PointLight* pl : sc.points) {
    glm::vec3 p = pl->global_position();
    s.point_lights.push_back({glm::vec4(p, std::max(pl->range, 1e-3f)),
                              glm::vec4(srgb_to_linear(pl->color) * pl->energy, pl->attenuation),
                              pl->cull_mask});
  }

  // Draw items, one per surface of every drawable.
  s.items.clear();
  int node_index = 0;
  for (size_t d = 0; d < sc.drawables.size(); ++d) {
    Object3D* obj = sc.drawables[d];
    const Mesh* mesh = nullptr;
    const MultiMesh* mm = nullptr;
    const Material* override_mat = nullptr;
    ShadowCasting casting = ShadowCasting::On;
    uint32_t layers = 1;
    float sorting_offset = 0.0f;
    bool per_surface = false;  // culled surface by surface
    AABB local;
    if (auto* mi = dynamic_cast<MeshInstance*>(obj)) {
      mesh = mi->mesh.get();
      override_mat = mi->material_override.get();
      casting = mi->cast_shadow;
      layers = mi->layers;
      sorting_offset = mi->sorting_offset;
      per_surface = mesh && mesh->surface_count() > 1 && !mi->custom_aabb && mi->extra_cull_margin <= 0.0f &&
                    !sc.skeletons[d];
      if (mesh) local = mi->custom_aabb ? *mi->custom_aabb : mesh->aabb();
      if (local.valid() && mi->extra_cull_margin > 0.0f) {
        local.min -= glm::vec3(mi->extra_cull_margin);
        local.max += glm::vec3(mi->extra_cull_margin);
      }
    } else if (auto* mmi = dynamic_cast<MultiMeshInstance*>(obj)) {
      mm = mmi->multimesh.get();
      if (!mm || !mm->mesh || mm->visible_instance_count() == 0) continue;
      mesh = mm->mesh.get();
      override_mat = mmi->material_override.get();
      casting = mmi->cast_shadow;
      layers = mmi->layers;
      sorting_offset = mmi->sorting_offset;
      local = mm->aabb();
    }
    if (!mesh || mesh->surface_count() == 0 || !local.valid()) continue;
    glm::mat4 model = obj->global_transform().to_mat4();
    AABB bounds = local.transformed(model);
    const bool far_mesh = mm && mm->far_mesh && mm->far_mesh->surface_count() > 0 &&
                          mm->far_distance > 0.0f &&
                          aabb_distance2(bounds, s.camera_pos) > mm->far_distance * mm->far_distance;
    if (far_mesh) mesh = mm->far_mesh.get();
    bool color = casting != ShadowCasting::ShadowsOnly && aabb_in_frustum(bounds, planes);
    bool shadow = casting != ShadowCasting::Off && sc.sun && sc.sun->shadow_enabled;
    if (!color && !shadow) continue;
    DrawItem item{};
    item.node_ptr = obj;
    item.mesh = mesh;
    item.multimesh = mm;
    item.far_mesh = far_mesh;
    item.instances = mm ? mm->visible_instance_count() : 1;
    item.model = model;
    item.bounds = bounds;
    const float depth = glm::dot(bounds.center() - s.camera_pos, cam_fwd) - sorting_offset;
    item.node = node_index++;
    item.shadow = shadow;
    if (shadow)
      item.moving = track_moving(s, obj, caster_hash(*obj, model, *mesh, mm)) || sc.skeletons[d] != nullptr;
    if (color && !per_surface) pick_point_lights(s, bounds, layers, item);
    for (size_t surf = 0; surf < mesh->surface_count(); ++surf) {
      const Material* m = override_mat ? override_mat : mesh->surface_material(surf).get();
      if (!m) m = s.default_material.get();
      item.surface = surf;
      item.color = color;
      item.depth = depth;
      if (per_surface) {
        item.bounds = mesh->surface_aabb(surf).transformed(model);
        item.color = color && aabb_in_frustum(item.bounds, planes);
        item.depth = glm::dot(item.bounds.center() - s.camera_pos, cam_fwd) - sorting_offset;
        if (item.color) pick_point_lights(s, item.bounds, layers, item);
      }
      item.material = m;
      item.shader = shader_of(s, *m);
      item.skeleton = sc.skeletons[d] && mesh->surface_arrays(surf).skinned() ? sc.skeletons[d] : nullptr;
      if (item.skeleton) item.skeleton->gpu_joints();  // once per pose change, before any draw
      item.shadow = shadow && m->cast_shadows && !m->is_transparent();
      if (item.color || item.shadow) s.items.push_back(item);
    }
  }
  s.opaque.clear();
  s.transparent.clear();
  s.casters.clear();
  for (const DrawItem& it : s.items) {
    if (it.color) (it.material->is_transparent() ? s.transparent : s.opaque).push_back(&it);
    if (it.shadow) s.casters.push_back(&it);
  }

  // Sun shadow map.
  FrameProfiler& prof = frame_profiler();
  s.shadow_on = false;
  if (sc.sun && sc.sun->shadow_enabled && !s.casters.empty()) {
    prof.begin_pass(Pass::Shadow);
    render_shadows(*camera, *sc.sun, aspect);
    prof.end_pass();
  }

  // Opaque front to back, sky, transparent back to front.
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, width, height);
  ++s.stamp;
  glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
  glBindTexture(GL_TEXTURE_2D, s.live_map.tex);
  glActiveTexture(GL_TEXTURE0 + UNIT_SKY);
  const Texture* sky = sc.env && sc.env->sky_panorama ? sc.env->sky_panorama.get() : s.white.get();
  glBindTexture(GL_TEXTURE_2D, sky->gl_id());
  // Near draws front to back, as they hide the most; past STATE_SORT_DEPTH a draw covers few
  // pixels, and draws of one shader, material and mesh go together so the state changes less.
  std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->material->render_priority != b->material->render_priority)
      return a->material->render_priority < b->material->render_priority;
    const bool far_a = a->depth > STATE_SORT_DEPTH, far_b = b->depth > STATE_SORT_DEPTH;
    if (far_a != far_b) return far_b;
    if (far_a && a->shader != b->shader) return std::less<>()(a->shader, b->shader);
    if (far_a && a->material != b->material) return std::less<>()(a->material, b->material);
    if (far_a && a->mesh != b->mesh) return std::less<>()(a->mesh, b->mesh);
    if (far_a && a->surface != b->surface) return a->surface < b->surface;
    return a->depth < b->depth;
  });
  std::sort(s.transparent.begin(), s.transparent.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->material->render_priority != b->material->render_priority)
      return a->material->render_priority < b->material->render_priority;
    return a->depth > b->depth;
  });
  // Sampling a shadow map drawn this frame makes the rasteriser finish all the work queued before:
  // the first draw that samples it goes first, while the queue holds the shadow pass alone.
  const auto shadowed = std::find_if(s.opaque.begin(), s.opaque.end(),
                                     [&](const DrawItem* it) { return lighting_of(s, *it).shadows; });
  if (shadowed != s.opaque.end()) std::rotate(s.opaque.begin(), shadowed, shadowed + 1);
  int last_node = -1;
  // Opaque draws are flushed in parts (flush_every_) and timed alone in a draw-timing run.
  auto draw_list = [&](const std::vector<const DrawItem*>& list, int flush_every) {
    int drawn = 0;
    for (const DrawItem* it : list) {
      if (prof.draw_timing() ? !timed_draw(*it) : !draw_item(*it, true)) continue;
      if (it->node != last_node) ++stats_.objects;
      last_node = it->node;
      if (flush_every > 0 && ++drawn % flush_every == 0) glFlush();
    }
  };
  prof.begin_pass(Pass::Opaque);
  const bool counting = count_overdraw_ && overdraw_.begin();
  draw_list(s.opaque, flush_every_);
  if (counting) {
    overdraw_figures_ = overdraw_.end(width, height);
    s.program = 0;
  }
  if (sky_shown(sc.env)) {
    prof.begin_pass(Pass::Sky);
    draw_sky(*sc.env);
  }
  prof.begin_pass(Pass::Transparent);
  draw_list(s.transparent, 0);
  set_blend(s, Material::Transparency::Opaque);
  set_depth(s, true, true);
  glBindVertexArray(0);
  prof.end_pass();
}

void Renderer::render_shadows(const Camera& camera, const DirectionalLight& sun, float aspect) {
  RendererState& s = *state_;
  float max_dist = std::max(sun.shadow_max_distance, camera.near_plane + 0.01f);
  bool two = sun.shadow_mode != DirectionalLight::ShadowMode::Orthogonal;
  float split = two ? std::clamp(sun.split_1, 0.01f, 0.99f) * max_dist : max_dist;
  glm::mat4 cam_world = camera.global_transform().to_mat4();
  float fov = glm::radians(camera.fov_deg);
  int tiles = two ? 2 : 1;
  const float ranges[2][2] = {{camera.near_plane, split}, {split, max_dist}};

  // The areas stay while the view is inside them and the sun holds still.
  const bool sun_held = s.area_tiles == tiles && glm::dot(s.area_sun, s.sun_dir) >= SUN_MOVE_COS;
  const glm::vec3 dir = sun_held ? s.area_sun : s.sun_dir;
  const glm::mat4 light_view = light_view_of(dir);
  bool moved = !sun_held;
  for (int t = 0; t < tiles; ++t) {
    SplitSphere need = split_sphere(cam_world, fov, aspect, ranges[t][0], ranges[t][1], light_view);
    if (sun_held && area_holds(s.area[t], need)) continue;
    s.area[t] = place_area(light_view, need);
    moved = true;
  }
  s.area_sun = dir;
  s.area_tiles = tiles;

  s.static_casters.clear();
  s.moving_casters.clear();
  uint64_t hash = HASH_SEED;
  for (const DrawItem* it : s.casters) {
    if (it->moving) {
      s.moving_casters.push_back(it);
      continue;
    }
    s.static_casters.push_back(it);
    hash = hash_value(hash_value(hash_value(hash, it->caster_hash), it->material), it->surface);
  }
  const bool redraw_static = !shadow_cache_ || moved || !s.static_valid || hash != s.static_hash;

  glDepthMask(GL_TRUE);
  s.depth_write = 1;
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  if (redraw_static) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.static_map.fbo);
    glViewport(0, 0, 2 * SHADOW_SIZE, SHADOW_SIZE);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (int t = 0; t < tiles; ++t) draw_casters(s.static_casters, t);
    s.static_hash = hash;
    s.static_valid = true;
  }
  // The live map: the static map back where moving casters were or now are, then them.
  // Untouched when nothing moves, so the frame starts no work on it.
  s.rects_now.clear();
  for (int t = 0; t < tiles; ++t) footprints(s.moving_casters, s.area[t].light_vp, t, s.rects_now);
  if (redraw_static || !s.moving_rects.empty() || !s.rects_now.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.live_map.fbo);
    if (redraw_static) {
      copy_static_depth({TexelRect(0, 0, tiles * SHADOW_SIZE, SHADOW_SIZE)});
    } else {
      s.moving_rects.insert(s.moving_rects.end(), s.rects_now.begin(), s.rects_now.end());
      copy_static_depth(s.moving_rects);
    }
    for (int t = 0; t < tiles; ++t)
      if (tile_has(s.rects_now, t)) draw_casters(s.moving_casters, t);
  }
  std::swap(s.moving_rects, s.rects_now);
  glDisable(GL_POLYGON_OFFSET_FILL);

  for (int t = 0; t < tiles; ++t) {
    // To atlas coordinates: x into this tile, y and depth to 0..1.
    glm::mat4 to_tile(1.0f);
    to_tile = glm::translate(to_tile, glm::vec3((t + 0.5f) / 2.0f, 0.5f, 0.5f));
    to_tile = glm::scale(to_tile, glm::vec3(0.5f / 2.0f, 0.5f, 0.5f));
    s.shadow_mat[t] = to_tile * s.area[t].light_vp;
    s.shadow_bias[t] = sun.shadow_bias / s.area[t].depth_range;
    s.shadow_offset[t] = s.area[t].texel * 1.5f;
  }
  if (!two) s.shadow_mat[1] = s.shadow_mat[0];
  s.shadow_range = glm::vec4(split, max_dist, max_dist * SHADOW_FADE_START, 2.0f);
  s.shadow_on = true;
  // Back to the camera for the colour pass.
  s.view = glm::inverse(cam_world);
  s.proj = camera.projection(aspect);
}

// The static map's depth over rects of the live map (bound), in one draw rather than a blit:
// a blit reads back on a software rasteriser and waits for every queued frame.
void Renderer::copy_static_depth(const std::vector<TexelRect>& rects) {
  RendererState& s = *state_;
  if (rects.empty() || !s.depth_copy_program) return;
  s.copy_quads.clear();
  for (const TexelRect& r : rects) {
    const glm::vec2 a(r.x, r.y), b(r.z, r.w);
    s.copy_quads.insert(s.copy_quads.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
  }
  glViewport(0, 0, 2 * SHADOW_SIZE, SHADOW_SIZE);
  glUseProgram(s.depth_copy_program);
  s.program = s.depth_copy_program;
  glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
  glBindTexture(GL_TEXTURE_2D, s.static_map.tex);
  glBindSampler(UNIT_SHADOW, s.raw_sampler);
  set_depth(s, true, true);
  glDepthFunc(GL_ALWAYS);
  glBindVertexArray(s.copy_vao);
  s.vao = s.copy_vao;
  glBindBuffer(GL_ARRAY_BUFFER, s.copy_vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.copy_quads.size() * sizeof(glm::vec2)), s.copy_quads.data(),
               GL_STREAM_DRAW);
  FrameProfiler& prof = frame_profiler();
  prof.before_draw();
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(s.copy_quads.size()));
  prof.count_draw(int64_t(s.copy_quads.size() / 3));
  ++stats_.draw_calls;
  glDepthFunc(GL_LESS);
  glBindSampler(UNIT_SHADOW, 0);
  s.bound_material = nullptr;  // the shadow unit's texture changed
}

void Renderer::draw_casters(const std::vector<const DrawItem*>& casters, int tile) {
  RendererState& s = *state_;
  // The renderer draws with view = identity and proj = the light matrix.
  s.view = glm::mat4(1.0f);
  s.proj = s.area[tile].light_vp;
  ++s.stamp;
  glViewport(tile * SHADOW_SIZE, 0, SHADOW_SIZE, SHADOW_SIZE);
  Plane planes[6];
  frustum_planes(s.proj, planes);
  planes[4].d += SHADOW_CASTER_REACH;  // casters behind the near plane still count
  for (const DrawItem* it : casters)
    if (aabb_in_frustum(it->bounds, planes)) draw_item(*it, false);
}

// The draw finished alone and recorded with its submission and raster times.
bool Renderer::timed_draw(const DrawItem& it) {
  glFinish();
  const double t0 = now_seconds();
  if (!draw_item(it, true)) return false;
  const double t1 = now_seconds();
  glFinish();
  const double t2 = now_seconds();
  const Node* parent = it.node_ptr->parent();
  const MeshGpu& g = it.mesh->gpu(it.surface);
  frame_profiler().record_draw({(parent ? parent->name() + "/" : "") + it.node_ptr->name() + " " +
                                    it.shader->name() + " lights=" + std::to_string(it.point_count) +
                                    (lighting_of(*state_, it).shadows ? " shadowed" : ""),
                                int64_t(g.count / 3) * it.instances, (t1 - t0) * 1000.0, (t2 - t1) * 1000.0});
  return true;
}

bool Renderer::draw_item(const DrawItem& it, bool color_pass) {
  RendererState& s = *state_;
  Shader* shader = it.shader;
  const Material& m = *it.material;
  RenderPass pass = color_pass ? RenderPass::Color
                    : (shader->uses_discard() || m.transparency == Material::Transparency::AlphaScissor)
                        ? RenderPass::DepthCutout
                        : RenderPass::Depth;
  const VertexKind kind = it.multimesh  ? VertexKind::Instanced
                          : it.skeleton ? VertexKind::Skinned
                                        : VertexKind::Plain;
  ShaderProgram* p = program_for(*shader, pass, kind, lighting_of(s, it));
  if (!p) {
    shader = fallback_shader().get();
    p = program_for(*shader, color_pass ? RenderPass::Color : RenderPass::Depth, kind);
    if (!p) return false;
  }
  FrameProfiler& prof = frame_profiler();
  prof.before_draw();
  if (it.skeleton) glBindBufferBase(GL_UNIFORM_BUFFER, JOINT_BLOCK_BINDING, it.skeleton->gpu_joints());
  if (s.program != p->id) {
    glUseProgram(p->id);
    s.program = p->id;
    prof.count_state_change();
  }
  if (p->frame_stamp != s.stamp) {
    upload_shared(s, *p);
    p->frame_stamp = s.stamp;
    p->material = nullptr;
  }
  // A program keeps its uniforms; the texture units are shared by all programs.
  if (p->material != &m) {
    upload_material(s, *p, m, *shader);
    p->material = &m;
  } else if (s.bound_material != &m || s.bound_material_program != p->id) {
    bind_material_textures(s, *p, m, *shader);
  }
  s.bound_material = &m;
  s.bound_material_program = p->id;
  glUniformMatrix4fv(p->loc[U_MODEL], 1, GL_FALSE, glm::value_ptr(it.model));
  if (color_pass) {
    if (it.point_count) {
      glm::vec4 pos[MAX_POINT_LIGHTS], col[MAX_POINT_LIGHTS];
      for (int i = 0; i < it.point_count; ++i) {
        pos[i] = s.point_lights[it.points[i]].pos_range;
        col[i] = s.point_lights[it.points[i]].color_atten;
      }
      glUniform4fv(p->loc[U_POINT_POS], it.point_count, glm::value_ptr(pos[0]));
      glUniform4fv(p->loc[U_POINT_COLOR], it.point_count, glm::value_ptr(col[0]));
    }
    set_blend(s, m.transparency);
    set_depth(s, m.depth_test, m.depth_write);
  } else {
    set_depth(s, true, true);
  }
  set_cull(s, m.cull);
  const MeshGpu& g = it.mesh->gpu(it.surface);
  GLuint vao = it.multimesh ? it.multimesh->gpu_vao(it.surface, it.far_mesh) : g.vao;
  if (s.vao != vao) {
    glBindVertexArray(vao);
    s.vao = vao;
    prof.count_state_change();
  }
  if (it.multimesh) {
    if (g.ibo)
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, it.instances);
    else
      glDrawArraysInstanced(GL_TRIANGLES, 0, g.count, it.instances);
  } else {
    if (g.ibo)
      glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    else
      glDrawArrays(GL_TRIANGLES, 0, g.count);
  }
  ++stats_.draw_calls;
  prof.count_draw(int64_t(g.count / 3) * it.instances);
  if (color_pass) stats_.vertices += g.vertices * it.instances;
  return true;
}

void Renderer::draw_sky(const Environment& env) {
  RendererState& s = *state_;
  if (!s.sky_program) return;
  const GLuint baked = s.sky_bake.update(env.sky_panorama, env.sky_energy, tone_map_exposure(&env));
  if (!baked) return;
  glUseProgram(s.sky_program);
  s.program = s.sky_program;
  glm::mat4 inv_proj = glm::inverse(s.proj);
  glUniformMatrix4fv(s.sky_inv_proj, 1, GL_FALSE, glm::value_ptr(inv_proj));
  glUniformMatrix4fv(s.sky_inv_view, 1, GL_FALSE, glm::value_ptr(s.inv_view));
  // On the sky's unit in place of the panorama, which goes back after the draw for the sky light
  // of later draws.
  glActiveTexture(GL_TEXTURE0 + UNIT_SKY);
  glBindTexture(GL_TEXTURE_2D, baked);
  set_blend(s, Material::Transparency::Opaque);
  set_cull(s, Material::Cull::Disabled);
  glDepthFunc(GL_LEQUAL);
  set_depth(s, true, false);
  glBindVertexArray(s.empty_vao);
  s.vao = s.empty_vao;
  FrameProfiler& prof = frame_profiler();
  prof.before_draw();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  prof.count_draw(1);
  glBindTexture(GL_TEXTURE_2D, env.sky_panorama->gl_id());
  glDepthFunc(GL_LESS);
  ++stats_.draw_calls;
}

Image Renderer::read_frame() const {
  if (!state_ || last_width_ <= 0 || last_height_ <= 0) return Image();
  Image img = Image::create(last_width_, last_height_, Image::Format::RGBA8);
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, last_width_, last_height_, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
  return img;
}

}  // namespace eng
