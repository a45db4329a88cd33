/*
 * Lets the stencil buffer count fragments while the caller draws, then turns the counts into
 * figures by painting each count as a colour and reading the pixels back. begin must succeed
 * before the counted draws and end must follow them on the same framebuffer, since both work on
 * whatever is bound. A failure is remembered, so it is logged once.
 */
#include "engine/render/overdraw.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/shader_program.h"

namespace eng {

namespace {

// A full-screen triangle in one colour: the count it stands for, over 255.
const char* CODE_SOURCE = R"(
#ifdef ENG_VERTEX
void main() {
  gl_Position = vec4(eng_screen_triangle(), 0.0, 1.0);
}
#else
precision highp float;
uniform float u_code;
out vec4 o_color;
void main() { o_color = vec4(u_code / 255.0, 0.0, 0.0, 1.0); }
#endif
)";

}  // namespace

OverdrawCounter::~OverdrawCounter() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool OverdrawCounter::ensure_program() {
  if (program_) return true;
  if (failed_) return false;
  program_ = link_program("overdraw", std::string("#define ENG_VERTEX\n") + CODE_SOURCE, CODE_SOURCE);
  if (!program_) {
    failed_ = true;
    return false;
  }
  code_loc_ = glGetUniformLocation(program_, "u_code");
  glGenVertexArrays(1, &vao_);
  return true;
}

bool OverdrawCounter::begin() {
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  if (bits < 8 || !ensure_program()) {
    // A failed link has set failed_ already, so this message is left for missing stencil bits, and
    // only the first time.
    if (!failed_) log("OVERDRAW unavailable stencil_bits=", bits);
    failed_ = true;
    return false;
  }
  glStencilMask(0xff);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  // Only fragments that pass both tests increment, and GL_INCR stops at 255 instead of wrapping to
  // 0.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  return true;
}

OverdrawFigures OverdrawCounter::end(int width, int height) {
  OverdrawFigures out;
  GLboolean depth_test = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND);
  GLboolean depth_write = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_write);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // The counts must hold still while the coded triangles are tested against them.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glUseProgram(program_);
  glBindVertexArray(vao_);
  // Pixels of count n take code n; the last quad takes every count from MAX_COUNT up.
  for (int n = 0; n <= OverdrawFigures::MAX_COUNT; ++n) {
    // GL_LEQUAL passes where the reference is at or below the stored count: with n = 16, a pixel
    // of 20 fragments passes and takes code 16.
    glStencilFunc(n == OverdrawFigures::MAX_COUNT ? GL_LEQUAL : GL_EQUAL, n, 0xff);
    glUniform1f(code_loc_, float(n));
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  if (depth_test) glEnable(GL_DEPTH_TEST);
  if (blend) glEnable(GL_BLEND);
  glDepthMask(depth_write);

  std::vector<unsigned char> px(size_t(width) * size_t(height) * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  std::array<size_t, OverdrawFigures::MAX_COUNT + 1> bins{};
  for (size_t i = 0; i < px.size(); i += 4) ++bins[std::min<size_t>(px[i], OverdrawFigures::MAX_COUNT)];
  const double pixels = double(width) * double(height);
  if (pixels <= 0.0) return out;
  double fragments = 0.0;
  for (int n = 0; n <= OverdrawFigures::MAX_COUNT; ++n) {
    out.share[n] = double(bins[n]) / pixels;
    fragments += double(n) * double(bins[n]);
  }
  out.valid = true;
  out.covered = 1.0 - out.share[0];
  out.per_pixel = fragments / pixels;
  // With 100 pixels, 50 untouched, 30 hit once and 20 hit twice, covered is 0.5, per_pixel 0.7 and
  // per_covered 1.4.
  out.per_covered = out.covered > 0.0 ? out.per_pixel / out.covered : 0.0;
  return out;
}

}  // namespace eng
