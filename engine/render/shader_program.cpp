/*
 * Turns parsed surface shaders into GL programs on demand and caches them per shader. A request
 * enters through program_for, which normalises the lighting, derives an integer key and calls
 * build when that key has no program yet. build puts the variant's defines before the two
 * templates, pastes in the shader's declarations and bodies, and hands both texts to link_program,
 * which other GL code can call with its own sources. Uniform locations and texture units are
 * settled at build time, so a GL context must be current whenever a program may be built.
 */
#include "engine/render/shader_program.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/render/skeleton_node.h"

namespace eng {

namespace {

const char* VERTEX_TEMPLATE =
#include "engine/render/shaders/surface_vertex.glsl.inc"
    ;
const char* FRAGMENT_TEMPLATE =
#include "engine/render/shaders/surface_fragment.glsl.inc"
    ;
const char* COMMON =
#include "engine/render/shaders/common.glsl.inc"
    ;
const char* STANDARD_SOURCE =
#include "engine/render/shaders/standard.shader.inc"
    ;

// GLSL ES requires the version line before anything else, so link_program puts this ahead of the
// helpers and defines. Fragment shaders have no default precision for float, and sampler2DShadow
// has none in either stage.
constexpr const char* HEADER =
    "#version 300 es\n"
    "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

// Indexed by EngineUniform: build stores the location of name i in loc[i], so a slot added to the
// enum needs its name at the same position here.
const char* ENGINE_UNIFORM_NAMES[U_COUNT] = {
    "u_model",          "u_view",          "u_proj",          "u_inv_view",     "u_camera_pos",
    "u_time",           "u_alpha_scissor", "u_mat_fog",       "u_mat_shadows",  "u_sun_on",
    "u_sun_dir",        "u_sun_color",     "u_shadow_on",     "u_shadow_mat0",  "u_shadow_mat1",
    "u_shadow_range",   "u_shadow_bias",   "u_shadow_offset", "u_shadow_texel", "u_shadow_map",
    "u_point_pos",      "u_point_color",   "u_ambient",       "u_sky_contrib",  "u_sky_energy",
    "u_sky_srgb",       "u_sky",           "u_fog_on",        "u_fog_color",    "u_fog_depth",
    "u_fog_sun_amount", "u_exposure"};

const char* glsl_type(Shader::UniformType t) {
  using T = Shader::UniformType;
  switch (t) {
    case T::Float:
      return "float";
    case T::Int:
      return "int";
    case T::Bool:
      return "bool";
    case T::Vec2:
      return "vec2";
    case T::Vec3:
      return "vec3";
    case T::Vec4:
      return "vec4";
    case T::Mat4:
      return "mat4";
    case T::Sampler2D:
      return "sampler2D";
  }
  return "float";
}

// Replaces the first occurrence alone; without the marker the text stays as it was.
void replace(std::string& s, const std::string& marker, const std::string& with) {
  size_t at = s.find(marker);
  if (at != std::string::npos) s.replace(at, marker.size(), with);
}

// "flat int x;" -> "flat out int x;"
std::string varyings_as(const std::string& varyings, const char* storage) {
  std::string out;
  size_t start = 0;
  while (start < varyings.size()) {
    size_t end = varyings.find('\n', start);
    if (end == std::string::npos) end = varyings.size();
    std::string line = varyings.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::string interp;
    // GLSL ES 3.00 wants the interpolation qualifier before in or out, so it is cut off the line
    // and put back ahead of the storage word.
    for (const char* q : {"flat ", "smooth "})
      if (line.rfind(q, 0) == 0) {
        interp = q;
        line = line.substr(interp.size());
      }
    out += interp + storage + " " + line + "\n";
  }
  return out;
}

std::string glsl_literal(const ParamValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  float f = std::get<float>(v);
  if (std::isnan(f)) f = 0.0f;  // GLSL has no literal for these
  // Infinities become the largest finite float. NaN has to be gone by now, since clamp passes it
  // through.
  f = std::clamp(f, -FLT_MAX, FLT_MAX);
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.9g", f);
  std::string text = buf;
  // GLSL ES does not convert int to float implicitly: 2.0f prints as "2" and must become "2.0",
  // while "1e+10" already reads as a float.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string user_block(const Shader& s, const char* storage) {
  std::string out;
  // One value per uniform, variant or not, because variant_constants pairs the two lists by index.
  std::vector<ParamValue> fixed;
  for (size_t i = 0; i < s.uniforms().size(); ++i) fixed.push_back(s.fixed_value(int(i)));
  out += variant_constants(s.uniforms(), fixed);
  for (const Shader::Uniform& u : s.uniforms())
    if (!u.variant) out += std::string("uniform ") + glsl_type(u.type) + " " + u.name + ";\n";
  out += varyings_as(s.parsed().varyings, storage);
  out += s.parsed().globals;
  return out;
}

GLuint compile_stage(const std::string& name, GLenum type, const std::string& src) {
  GLuint sh = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(sh, 1, &p, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[4096];
    glGetShaderInfoLog(sh, sizeof(info), nullptr, info);
    log("SHADER ", name, " compile_failed ", type == GL_VERTEX_SHADER ? "vertex" : "fragment", ": ", info);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

bool build(Shader& s, RenderPass pass, VertexKind kind, ProgramLighting lighting, ShaderProgram& prog) {
  std::string defines;
  if (kind == VertexKind::Instanced) defines += "#define ENG_INSTANCED\n";
  if (kind == VertexKind::Skinned)
    defines += "#define ENG_SKINNED\n#define ENG_MAX_JOINTS " + std::to_string(MAX_SKIN_JOINTS) + "\n";
  if (pass == RenderPass::Color) defines += "#define ENG_COLOR_PASS\n#define ENG_RUN_FRAGMENT\n";
  if (pass == RenderPass::Color)
    defines += "#define ENG_POINT_LIGHTS " + std::to_string(lighting.points) + "\n";
  if (pass == RenderPass::Color && lighting.linear_falloff) defines += "#define ENG_POINT_LINEAR\n";
  if (pass == RenderPass::Color && lighting.shadows) defines += "#define ENG_SUN_SHADOW\n";
  if (pass == RenderPass::Color && lighting.sky_ambient) defines += "#define ENG_SKY_AMBIENT\n";
  if (pass == RenderPass::Color && !lighting.lit) defines += "#define ENG_UNSHADED\n";
  if (pass == RenderPass::DepthCutout) defines += "#define ENG_RUN_FRAGMENT\n";
  if (s.parsed().writes_normal_map) defines += "#define ENG_NORMAL_MAP\n";
  std::string vs = VERTEX_TEMPLATE;
  replace(vs, "//@USER", user_block(s, "out"));
  replace(vs, "//@VERTEX_BODY", s.parsed().vertex_body);
  std::string fs = FRAGMENT_TEMPLATE;
  replace(fs, "//@USER", user_block(s, "in"));
  replace(fs, "//@FRAGMENT_BODY", s.parsed().fragment_body);
  GLuint id = link_program(s.name(), defines + vs, defines + fs);
  if (!id) return false;
  prog.id = id;
  for (int i = 0; i < U_COUNT; ++i) prog.loc[i] = glGetUniformLocation(id, ENGINE_UNIFORM_NAMES[i]);
  glUseProgram(id);
  // GLSL ES 3.00 cannot state a block's binding in the source, so it is set here; the index is
  // invalid where the program has no such active block.
  GLuint joints = glGetUniformBlockIndex(id, "EngJoints");
  if (joints != GL_INVALID_INDEX) glUniformBlockBinding(id, joints, JOINT_BLOCK_BINDING);
  // Sampler units are program state and need setting once. A sampler left unset would read unit 0,
  // which is UNIT_SHADOW.
  if (prog.loc[U_SHADOW_MAP] >= 0) glUniform1i(prog.loc[U_SHADOW_MAP], UNIT_SHADOW);
  if (prog.loc[U_SKY] >= 0) glUniform1i(prog.loc[U_SKY], UNIT_SKY);
  int unit = UNIT_FIRST_USER;
  // Both user lists get one entry per uniform, so they share its index: a float and two samplers
  // give units -1, 2, 3. A sampler with location -1 still takes a unit, which keeps the numbering
  // equal in each variant of the shader.
  for (const Shader::Uniform& u : s.uniforms()) {
    GLint loc = glGetUniformLocation(id, u.name.c_str());
    prog.user_loc.push_back(loc);
    if (u.type == Shader::UniformType::Sampler2D) {
      prog.user_unit.push_back(unit);
      if (loc >= 0) glUniform1i(loc, unit);
      ++unit;
    } else {
      prog.user_unit.push_back(-1);
    }
  }
  return true;
}

}  // namespace

std::string variant_constants(const std::vector<Shader::Uniform>& uniforms,
                              const std::vector<ParamValue>& fixed) {
  std::string out;
  for (size_t i = 0; i < uniforms.size() && i < fixed.size(); ++i)
    if (uniforms[i].variant)
      out += std::string("const ") + glsl_type(uniforms[i].type) + " " + uniforms[i].name + " = " +
             glsl_literal(fixed[i]) + ";\n";
  return out;
}

const char* common_glsl() { return COMMON; }

// The final order is header, helpers, then the given text, so the helpers cannot see defines that
// the caller passes; the fragment stage's helpers do see ENG_FRAGMENT.
GLuint link_program(const std::string& name, const std::string& vertex, const std::string& fragment) {
  GLuint vs = compile_stage(name, GL_VERTEX_SHADER, std::string(HEADER) + COMMON + vertex);
  GLuint fs = compile_stage(name, GL_FRAGMENT_SHADER,
                            std::string(HEADER) + "#define ENG_FRAGMENT\n" + COMMON + fragment);
  // Both stages are compiled before this test, so the log shows the errors of each.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[4096];
    glGetProgramInfoLog(prog, sizeof(info), nullptr, info);
    log("SHADER ", name, " link_failed: ", info);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

void compile_programs(Shader& shader) { program_for(shader, RenderPass::Color, VertexKind::Plain); }

ShaderProgram* program_for(Shader& shader, RenderPass pass, VertexKind kind, ProgramLighting lighting) {
  if (!shader.ok()) return nullptr;
  // Settings that cannot change the program are levelled first, so that equal programs share a
  // key: the depth passes take the default lighting, and linear falloff is dropped at zero points.
  // The clamp keeps index() inside its range.
  if (pass != RenderPass::Color) lighting = {};
  lighting.points = std::clamp(lighting.points, 0, MAX_PROGRAM_POINTS);
  lighting.linear_falloff = lighting.linear_falloff && lighting.points > 0;
  // Unique per combination: index() runs from 0 to 72, hence the factor of 73. Color, Skinned and
  // default lighting give (0 * 3 + 2) * 73 + 4 = 150.
  const int key =
      (int(pass) * VERTEX_KINDS + int(kind)) * (ProgramLighting::UNLIT_INDEX + 1) + lighting.index();
  // A new key adds an entry with id 0, which reads as not built. References into an unordered_map
  // survive later insertions, so returned pointers outlast the building of other variants.
  ShaderProgram& p = shader.programs().programs[key];
  if (!p.id && !build(shader, pass, kind, lighting, p)) {
    shader.mark_failed();
    return nullptr;
  }
  return &p;
}

std::shared_ptr<Shader> standard_shader() {
  static std::shared_ptr<Shader> s = Shader::from_source("standard", STANDARD_SOURCE);
  return s;
}

std::shared_ptr<Shader> fallback_shader() {
  static std::shared_ptr<Shader> s = Shader::from_source(
      "fallback", "render_mode unshaded;\nvoid fragment() { ALBEDO = vec3(1.0, 0.0, 1.0); }\n");
  return s;
}

}  // namespace eng
