#pragma once
// Compiled programs of a surface shader (renderer side): one per pass and instancing,
// with the locations of the engine's uniforms and of the shader's own parameters.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/material.h"

namespace eng {

// DepthCutout runs the fragment stage too, so discards and alpha scissor cut the shadow.
enum class RenderPass { Color = 0, Depth = 1, DepthCutout = 2 };

// Engine uniforms set by the renderer, by slot.
enum EngineUniform {
  U_MODEL,
  U_VIEW,
  U_PROJ,
  U_INV_VIEW,
  U_CAMERA_POS,
  U_TIME,
  U_ALPHA_SCISSOR,
  U_MAT_FOG,
  U_MAT_SHADOWS,
  U_SUN_ON,
  U_SUN_DIR,
  U_SUN_COLOR,
  U_SHADOW_ON,
  U_SHADOW_MAT0,
  U_SHADOW_MAT1,
  U_SHADOW_RANGE,
  U_SHADOW_BIAS,
  U_SHADOW_OFFSET,
  U_SHADOW_TEXEL,
  U_SHADOW_MAP,
  U_POINT_POS,
  U_POINT_COLOR,
  U_AMBIENT,
  U_SKY_CONTRIB,
  U_SKY_ENERGY,
  U_SKY_SRGB,
  U_SKY,
  U_FOG_ON,
  U_FOG_COLOR,
  U_FOG_DEPTH,
  U_FOG_SUN_AMOUNT,
  U_EXPOSURE,
  U_COUNT
};

constexpr int UNIT_SHADOW = 0;
constexpr int UNIT_SKY = 1;
constexpr int UNIT_FIRST_USER = 2;

struct ShaderProgram {
  GLuint id = 0;
  GLint loc[U_COUNT] = {};
  std::vector<GLint> user_loc;     // by uniform index
  std::vector<int> user_unit;      // texture unit of sampler uniforms, -1 otherwise
  uint64_t frame_stamp = 0;        // frame whose shared uniforms are loaded
  const void* material = nullptr;  // material whose values are loaded
};

// Vertex input of a program: plain, per-instance transforms, or skinned by joint matrices.
enum class VertexKind { Plain = 0, Instanced = 1, Skinned = 2 };
constexpr int VERTEX_KINDS = 3;

// The lights a colour program evaluates. A program without them skips the work outright: a
// software rasteriser runs every pixel through both sides of a branch on a uniform.
// An unshaded draw's program evaluates no light at all (ALBEDO shows as it is).
constexpr int MAX_PROGRAM_POINTS = 8;
struct ProgramLighting {
  int points = 0;               // point lights that reach the draw, a constant loop count
  bool shadows = true;          // the sun's shadow map may darken the draw
  bool sky_ambient = false;     // the sky panorama adds to the ambient light
  bool lit = true;              // false: unshaded, and the others are unused
  bool linear_falloff = false;  // every point light's attenuation is 1: its falloff takes no power
  static constexpr int UNLIT_INDEX = (MAX_PROGRAM_POINTS + 1) * 8;
  int index() const {
    if (!lit) return UNLIT_INDEX;
    return ((points * 2 + (shadows ? 1 : 0)) * 2 + (sky_ambient ? 1 : 0)) * 2 + (linear_falloff ? 1 : 0);
  }
};

struct ShaderProgramSet {
  // By pass, vertex kind and lighting index, each built on first use (a shader uses few of them).
  std::unordered_map<int, ShaderProgram> programs;
};

// Compiles the main variant at once so errors show early; on failure logs
// "SHADER <name> compile_failed ..." with the info log and marks the shader failed.
void compile_programs(Shader& shader);
// The variant, compiling on first use; null when the shader failed. Lighting applies to the
// colour pass only.
ShaderProgram* program_for(Shader& shader, RenderPass pass, VertexKind kind, ProgramLighting lighting = {});

// "const float name = 1.0;" lines for the `variant` uniforms at the given values.
std::string variant_constants(const std::vector<Shader::Uniform>& uniforms,
                              const std::vector<ParamValue>& fixed);

// GLSL helpers shared by every program (sRGB conversions, colour-texture reads).
const char* common_glsl();
// Compiles and links a vertex/fragment pair (both get the version line and the helpers).
GLuint link_program(const std::string& name, const std::string& vertex, const std::string& fragment);

// The built-in shaders.
std::shared_ptr<Shader> standard_shader();
std::shared_ptr<Shader> fallback_shader();  // magenta, unshaded

}  // namespace eng
