/*
 * Draws the panorama through a small program into a square texture and hands out that texture
 * until the panorama object, energy or exposure differs. update compares the remembered inputs
 * first, then makes whatever GL objects it lacks, draws one triangle and puts back the state it
 * recorded. The inputs are remembered only after a finished draw, so a failed one is not taken for
 * a current picture.
 */
#include "engine/render/sky_bake.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/shader_program.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

// Each texel of the map: its direction, the panorama there, and the sky pass's colour path.
const char* BAKE_SOURCE = R"(
#ifdef ENG_VERTEX
void main() {
  gl_Position = vec4(eng_screen_triangle(), 0.0, 1.0);
}
#else
precision highp float;
precision highp sampler2D;
uniform sampler2D u_sky;
uniform float u_sky_energy;
uniform bool u_sky_srgb;
uniform float u_exposure;  // 0: no tone map
uniform float u_map_size;
out vec4 o_color;
void main() {
  vec3 c = textureLod(u_sky, eng_panorama_uv(eng_octahedral_dir(gl_FragCoord.xy / u_map_size)), 0.0).rgb;
  if (u_sky_srgb) c = eng_srgb_to_linear(c);
  c *= u_sky_energy;
  if (u_exposure > 0.0) c = eng_tone_map(c, u_exposure);
  o_color = vec4(eng_linear_to_srgb(c), 1.0);
}
#endif
)";

constexpr int BAKE_UNIT = UNIT_SKY;

}  // namespace

// Names are 0 until created, so destroying an instance that made nothing issues no GL calls.
SkyBake::~SkyBake() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (tex_) glDeleteTextures(1, &tex_);
}

bool SkyBake::ensure_program() {
  if (program_) return true;
  // A program that failed to build is not compiled again on each call.
  if (failed_) return false;
  program_ = link_program("sky_bake", std::string("#define ENG_VERTEX\n") + BAKE_SOURCE, BAKE_SOURCE);
  if (!program_) {
    failed_ = true;
    return false;
  }
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_sky"), BAKE_UNIT);
  energy_loc_ = glGetUniformLocation(program_, "u_sky_energy");
  srgb_loc_ = glGetUniformLocation(program_, "u_sky_srgb");
  exposure_loc_ = glGetUniformLocation(program_, "u_exposure");
  glUniform1f(glGetUniformLocation(program_, "u_map_size"), float(MAP_SIZE));
  // The vertex stage declares no inputs, so this vertex array stays empty; having its own keeps
  // other attribute setups out of the draw.
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &fbo_);
  return true;
}

GLuint SkyBake::update(const std::shared_ptr<Texture>& panorama, float energy, float exposure) {
  if (!panorama) return 0;
  // lock() gives null once the remembered panorama is gone, so a new texture at the same address
  // is not mistaken for it.
  if (tex_ && panorama_.lock() == panorama && energy == energy_ && exposure == exposure_) return tex_;
  // Without a GL name the call returns 0 and leaves failed_ alone, so a later call can still
  // succeed.
  const unsigned name = panorama->gl_id();
  if (!name || !ensure_program()) return 0;
  if (!tex_) {
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, MAP_SIZE, MAP_SIZE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  GLint prev_fbo = 0, viewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev_fbo);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glViewport(0, 0, MAP_SIZE, MAP_SIZE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform1f(energy_loc_, energy);
    // Float panoramas are taken as linear already; the others are decoded from sRGB.
    glUniform1i(srgb_loc_, !panorama->is_float());
    glUniform1f(exposure_loc_, exposure);
    glActiveTexture(GL_TEXTURE0 + BAKE_UNIT);
    glBindTexture(GL_TEXTURE_2D, name);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
  }
  // Runs on both outcomes, since the framebuffer was switched before the completeness test; depth
  // and blend change only in the branch above.
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev_fbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (!complete) {
    log("SKY bake framebuffer incomplete; the sky is not drawn");
    failed_ = true;
    return 0;
  }
  panorama_ = panorama;
  energy_ = energy;
  exposure_ = exposure;
  return tex_;
}

}  // namespace eng
