#pragma once
// Materials: the built-in StandardMaterial and ShaderMaterial running a surface shader.
// Both are lit by the same model (linear Lambert + GGX, sun with shadows, point lights,
// ambient, depth fog); colour inputs are sRGB and decoded, the output is encoded to sRGB.
//
// Surface shader source (GLSL ES 3.00, in the manner of a Godot surface shader):
//   render_mode unshaded, cull_disabled, blend_mix;      // optional, see ShaderModes
//   uniform float rough = 0.95;                           // defaults are parsed out
//   uniform vec4 tint : source_color = vec4(1.0);         // ": hint" after the name
//   uniform sampler2D tex : source_color;                 // colour data: read as linear
//   uniform sampler2D nrm : hint_normal;                  // unset samplers read white
//   varying vec3 w;                                       // shared vertex -> fragment
//   float helper(float x) { return x * x; }               // helpers, consts, #defines
//   void vertex() { ... }                                 // optional
//   void fragment() { ... }                               // optional
// Types: float, int, bool, vec2, vec3, vec4, mat4, sampler2D. Hints source_color /
// hint_albedo / hint_color on a sampler make texture() reads of it return linear colour;
// on a vec3/vec4 uniform they decode the value from sRGB. The hint `variant` on a float, int or
// bool makes it a compile-time constant: each material's value picks a program built for it, so
// branches on it cost nothing (a software rasteriser runs both sides of a uniform branch).
// Other hints are ignored.
// Texture reads: texture(s, uv) or texture(s, uv, bias) only.
//
// vertex() built-ins (model space unless said): inout vec3 VERTEX, NORMAL; inout vec4 TANGENT
// (w = bitangent sign); inout vec2 UV, UV2; inout vec4 COLOR (vertex colour times the instance
// colour); in mat4 WORLD_MATRIX (= MODEL_MATRIX, the instance's transform for multimeshes),
// VIEW_MATRIX, PROJECTION_MATRIX, INV_VIEW_MATRIX; in int INSTANCE_ID; in vec4 INSTANCE_COLOR;
// in vec3 CAMERA_POS (world); in float TIME.
// fragment() built-ins: in vec2 UV, UV2; in vec4 COLOR; in vec3 VERTEX (view-space position),
// WORLD_POS, CAMERA_POS (world); in vec3 VIEW (world, unit, surface -> camera); in float
// VIEW_DEPTH (distance along the camera's view axis, positive); in vec4 FRAGCOORD; in bool
// FRONT_FACING; in float TIME; inout vec3 NORMAL (world space, unit, flipped on back faces),
// TANGENT, BINORMAL (world space). Outputs: ALBEDO (linear, default 1), ALPHA (1), ROUGHNESS (1),
// METALLIC (0), SPECULAR (0.5), EMISSION (linear, 0, added unlit), NORMAL_MAP (tangent space,
// 0..1 encoded; when written, it replaces NORMAL), NORMAL_MAP_DEPTH (1), AO (1).
//
// Render modes: unshaded (ALBEDO shown as is, no lights, still fogged unless fog_disabled);
// cull_back (default), cull_front, cull_disabled; blend_mix, blend_add (transparent pass,
// sorted back to front, no depth writes unless depth_draw_always); depth_draw_always,
// depth_draw_never, depth_draw_alpha_prepass (treated as always); depth_test_disabled;
// alpha_scissor (discard where ALPHA < 0.5, also in the shadow pass); shadows_disabled
// (receives none); shadow_cast_off (never drawn into the shadow map); fog_disabled
// (no environment fog). A shader whose fragment() contains `discard` also runs it in the
// shadow pass so cut-outs cast cut-out shadows.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Texture;

class Material {
 public:
  enum class Cull { Back, Front, Disabled };
  enum class Transparency { Opaque, AlphaScissor, Blend, Add };

  virtual ~Material();

  Cull cull = Cull::Back;
  int render_priority = 0;  // higher draws later within its pass
  bool depth_test = true;
  bool depth_write = true;
  Transparency transparency = Transparency::Opaque;
  float alpha_scissor = 0.5f;
  bool fog_enabled = true;  // environment fog
  bool receive_shadows = true;
  bool cast_shadows = true;

  bool is_transparent() const {
    return transparency == Transparency::Blend || transparency == Transparency::Add;
  }
};

class StandardMaterial : public Material {
 public:
  glm::vec4 albedo_color{1.0f};             // sRGB
  std::shared_ptr<Texture> albedo_texture;  // sRGB
  float roughness = 1.0f;
  float metallic = 0.0f;
  float specular = 0.5f;
  std::shared_ptr<Texture> normal_texture;
  float normal_scale = 1.0f;
  std::shared_ptr<Texture> roughness_texture;  // red channel multiplies roughness
  bool emission_enabled = false;
  glm::vec3 emission{0.0f};  // sRGB
  float emission_energy = 1.0f;
  bool unshaded = false;
  bool vertex_color_use_as_albedo = false;
  bool vertex_color_is_srgb = false;
  glm::vec3 uv1_scale{1.0f};
  glm::vec3 uv1_offset{0.0f};
};

using ParamValue =
    std::variant<float, int, bool, glm::vec2, glm::vec3, glm::vec4, glm::mat4, std::shared_ptr<Texture>>;

struct ShaderModes {
  bool unshaded = false;
  Material::Cull cull = Material::Cull::Back;
  Material::Transparency transparency = Material::Transparency::Opaque;
  bool depth_write = true;
  bool depth_test = true;
  bool receive_shadows = true;
  bool cast_shadows = true;
  bool fog = true;
};

struct ShaderProgramSet;  // compiled GL programs, one per variant (renderer side)

class Shader {
 public:
  enum class UniformType { Float, Int, Bool, Vec2, Vec3, Vec4, Mat4, Sampler2D };
  struct Uniform {
    std::string name;
    UniformType type = UniformType::Float;
    ParamValue default_value;  // a zero of the type when the source gives none
    bool color = false;        // source_color hint: sRGB decoded
    bool normal_map = false;   // hint_normal (informational)
    bool variant = false;      // `variant` hint: a constant of each compiled variant
  };

  // Parses the source; programs are compiled when the renderer is up (at once if it is).
  // A source that does not parse or compile logs "SHADER <name> ..." with the GLSL info
  // log and draws as a magenta unshaded surface.
  static std::shared_ptr<Shader> from_source(std::string name, std::string source);
  // Reads asset_path(path); a missing file logs "SHADER missing <path>" and gives the
  // magenta fallback shader.
  static std::shared_ptr<Shader> from_file(const std::string& project_relative_path);

  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<Uniform>& uniforms() const { return uniforms_; }
  int uniform_index(const std::string& name) const;  // -1 when not declared
  const ShaderModes& modes() const { return modes_; }
  // False after a parse or compile error (the shader then draws magenta).
  bool ok() const { return ok_; }
  bool uses_discard() const { return uses_discard_; }
  // The shader compiled with these values (by uniform index, empty = default) for its
  // `variant` uniforms; null when they all match this shader's own constants.
  std::shared_ptr<Shader> variant_for(const std::vector<std::optional<ParamValue>>& values);
  // The constant value of a `variant` uniform in this variant.
  const ParamValue& fixed_value(int index) const { return fixed_[index]; }

  // Renderer side.
  struct Parsed {
    std::string globals;        // helpers, consts, defines, in source order
    std::string varyings;       // "varying" lines turned into declarations by stage
    std::string vertex_body;    // inside vertex() { }
    std::string fragment_body;  // inside fragment() { }
    bool writes_normal_map = false;
  };
  const Parsed& parsed() const { return parsed_; }
  ShaderProgramSet& programs() const { return *programs_; }
  void mark_failed();  // a variant did not compile: fall back to magenta

 private:
  Shader();
  bool parse(const std::string& source);

  std::string name_;
  std::vector<Uniform> uniforms_;
  std::unordered_map<std::string, int> uniform_lookup_;
  ShaderModes modes_;
  Parsed parsed_;
  bool ok_ = true;
  bool uses_discard_ = false;
  std::vector<ParamValue> fixed_;  // by uniform index: the variant's constants
  std::map<std::string, std::shared_ptr<Shader>> variants_;
  std::unique_ptr<ShaderProgramSet> programs_;
};

class ShaderMaterial : public Material {
 public:
  // Takes cull, transparency, depth and fog/shadow settings from the shader's render modes.
  explicit ShaderMaterial(std::shared_ptr<Shader> shader);

  // The variant of the shader that the material's `variant` values select.
  std::shared_ptr<Shader> shader() const { return shader_; }
  // Values are converted to the declared type where that is lossless in spirit (int/bool
  // to float, vec3 colour to vec4 with alpha 1, ...). An undeclared name or an unusable
  // type logs "SHADER param <shader> <name> ..." once and is ignored.
  void set_param(const std::string& name, ParamValue v);
  // The set value, else the shader's default; an undeclared name gives float 0.
  ParamValue get_param(const std::string& name) const;
  // Renderer side: value slots by uniform index (empty = default).
  const std::vector<std::optional<ParamValue>>& values() const { return values_; }

 private:
  std::shared_ptr<Shader> base_, shader_;
  std::vector<std::optional<ParamValue>> values_;
};

}  // namespace eng
