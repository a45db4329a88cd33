// The GL ES 3.0 drawing of the 2D layers: one vertex stream of batched quads, a glyph atlas
// filled from the fonts on demand and an image atlas into which every picture is drawn on
// first use, mip level by mip level. Clips are cut into the quads, so a frame is a few draws,
// one per batch of one kind of quad (DrawBatches), each with the program of its kind; each
// pixel reads one picture at most (a software rasteriser runs every branch of a shader, so a
// choice among many samplers would read them all).
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/profiler.h"
#include "engine/render/shader_program.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/draw_batches.h"
#include "engine/ui/draw_ui.h"
#include "engine/ui/font.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_layer.h"

namespace eng {

namespace {

const char* UI_VERT =
#include "engine/ui/shaders/ui.vert.glsl"
    ;
const char* UI_FRAG =
#include "engine/ui/shaders/ui.frag.glsl"
    ;

constexpr int ATLAS_SIZE = 1024;
constexpr int IMAGE_UNIT = 0;  // the image atlas stays bound here
constexpr int ATLAS_UNIT = 1;  // the glyph atlas
constexpr int IMAGE_ATLAS_SIZE = 2048;
constexpr int IMAGE_ATLAS_LEVELS = 6;                       // 2048 down to 64
constexpr int IMAGE_ALIGN = 1 << (IMAGE_ATLAS_LEVELS - 1);  // places start on whole texels at every level
constexpr int IMAGE_PAD = IMAGE_ALIGN;                      // clear texels between pictures
constexpr int COPY_UNIT = 2;                                // a picture being drawn into the atlas
// The kinds of quad, each drawn by its own program (UI_KIND in the fragment shader).
enum QuadKind : int { KIND_SHAPE = 0, KIND_IMAGE = 1, KIND_GLYPH = 2 };
static_assert(DrawBatches::KINDS == 3);

struct Vertex {
  float pos[2];
  float uv[2];
  float local[2];
  float half[2];
  float params[2];  // corner radius, border width
  float fill[4];
  float border[4];
};

GLuint compile(GLenum kind, const std::string& source) {
  GLuint s = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    log("UI shader_compile_failed ", info);
  }
  return s;
}

// Shelf packing in a square of side `size`: places go left to right along shelves, shelves
// top to bottom. When the square holds no more, the atlas is cleared and packing starts again.
struct Shelves {
  int size = 0;
  int x = 0, y = 0, h = 0;

  // The corner of a w x hh place; nullopt when it does not fit below the last shelf.
  std::optional<glm::ivec2> place(int w, int hh) {
    if (x + w > size) {
      x = 0;
      y += h;
      h = 0;
    }
    if (y + hh > size) return std::nullopt;
    const glm::ivec2 at(x, y);
    x += w;
    h = std::max(h, hh);
    return at;
  }
  void reset() { x = y = h = 0; }
};

// Shelf packing of glyph bitmaps into one single-channel texture; cleared when full.
struct GlyphAtlas {
  GLuint tex = 0;
  Shelves shelves{ATLAS_SIZE};
  std::unordered_map<uint32_t, glm::ivec4> placed;  // serial -> x, y, w, h

  void init() {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    std::vector<uint8_t> zero(ATLAS_SIZE * ATLAS_SIZE, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Atlas rectangle of a glyph; nullopt when it cannot fit even an empty atlas.
  // `flush` is called before the atlas is cleared, so queued quads keep valid coordinates.
  template <class Flush>
  std::optional<glm::ivec4> find_or_add(const Glyph& g, Flush&& flush) {
    if (auto it = placed.find(g.serial); it != placed.end()) return it->second;
    const int w = g.width + 1, h = g.height + 1;  // one texel apart so filtering never bleeds
    if (w > ATLAS_SIZE || h > ATLAS_SIZE) return std::nullopt;
    std::optional<glm::ivec2> at = shelves.place(w, h);
    if (!at) {
      flush();
      placed.clear();
      shelves.reset();
      at = shelves.place(w, h);
    }
    const glm::ivec4 r(at->x, at->y, g.width, g.height);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (g.width > 0 && g.height > 0)
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.z, r.w, GL_RED, GL_UNSIGNED_BYTE, g.coverage.data());
    placed[g.serial] = r;
    return r;
  }
};

const char* COPY_SOURCE = R"(
#ifdef ENG_VERTEX
uniform vec4 u_rect;  // x0, y0, x1, y1 in the level's pixels
uniform vec2 u_size;  // the level's size
out vec2 v_uv;
const vec2 CORNERS[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
void main() {
  vec2 c = CORNERS[gl_VertexID];
  v_uv = c;
  gl_Position = vec4(mix(u_rect.xy, u_rect.zw, c) / u_size * 2.0 - 1.0, 0.0, 1.0);
}
#else
precision highp float;
uniform sampler2D u_src;
uniform float u_level;
in vec2 v_uv;
out vec4 frag;
void main() { frag = textureLod(u_src, v_uv, u_level); }
#endif
)";

// Every picture the layers show, each drawn once into one mipmapped texture; shelf packed,
// cleared when full. A picture is known by its texture and GL name.
struct ImageAtlas {
  GLuint tex = 0, fbo = 0, program = 0, vao = 0;
  GLint u_rect = -1, u_size = -1, u_level = -1;
  Shelves shelves{IMAGE_ATLAS_SIZE};
  std::unordered_map<const Texture*, std::pair<GLuint, glm::ivec4>> placed;  // -> name, x, y, w, h

  bool init() {
    program = link_program("ui_atlas_copy", std::string("#define ENG_VERTEX\n") + COPY_SOURCE, COPY_SOURCE);
    if (!program) return false;
    u_rect = glGetUniformLocation(program, "u_rect");
    u_size = glGetUniformLocation(program, "u_size");
    u_level = glGetUniformLocation(program, "u_level");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_src"), COPY_UNIT);
    glGenVertexArrays(1, &vao);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexStorage2D(GL_TEXTURE_2D, IMAGE_ATLAS_LEVELS, GL_RGBA8, IMAGE_ATLAS_SIZE, IMAGE_ATLAS_SIZE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    clear();
    return true;
  }

  void clear() {
    placed.clear();
    pending.clear();
    shelves.reset();
    cleared = true;
  }

  // Level-0 texels of a picture, placing it first; nullopt when it cannot fit even an empty
  // atlas. A placed picture is drawn in by the next draw_pending(). `flush` is called before
  // the atlas is cleared, so queued quads keep valid places.
  template <class Flush>
  std::optional<glm::ivec4> find_or_add(const Texture& t, Flush&& flush) {
    const GLuint name = t.gl_id();
    if (auto it = placed.find(&t); it != placed.end() && it->second.first == name) return it->second.second;
    auto up = [](int v) { return (v + IMAGE_ALIGN - 1) / IMAGE_ALIGN * IMAGE_ALIGN; };
    const int w = up(t.width() + IMAGE_PAD), h = up(t.height() + IMAGE_PAD);
    if (t.width() <= 0 || t.height() <= 0 || w > IMAGE_ATLAS_SIZE || h > IMAGE_ATLAS_SIZE)
      return std::nullopt;
    std::optional<glm::ivec2> at = shelves.place(w, h);
    if (!at) {
      flush();
      clear();
      at = shelves.place(w, h);
    }
    const glm::ivec4 r(at->x, at->y, t.width(), t.height());
    pending.push_back({name, r});
    placed[&t] = {name, r};
    return r;
  }

  // The pictures placed since the last call, drawn in level by level (after a clear, when
  // one is due), each atlas level from the picture's own level (its last one past its chain).
  // Each level is its own render target, so a batch of pictures costs the rasteriser one pass
  // per level rather than one per picture and level. True when it drew (and so left its own
  // program bound).
  // llvmpipe keeps each pass it rasterised until it takes the pass up again for new work, and
  // reading a texture that a kept pass drew into waits for the whole queue. Each level is drawn
  // on an idle queue and finished, so the next pass recycles it and the HUD's reads of the atlas
  // do not wait for the 3D frame. Pictures come in rarely, so these waits are few.
  bool draw_pending() {
    if (pending.empty() && !cleared) return false;
    GLint prev = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDisable(GL_BLEND);
    glUseProgram(program);
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0 + COPY_UNIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (int l = 0; l < IMAGE_ATLAS_LEVELS; ++l) {
      const int size = IMAGE_ATLAS_SIZE >> l;
      const float k = 1.0f / float(1 << l);
      glFinish();
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, l);
      glViewport(0, 0, size, size);
      if (cleared) glClear(GL_COLOR_BUFFER_BIT);
      glUniform2f(u_size, float(size), float(size));
      glUniform1f(u_level, float(l));
      for (const Copy& c : pending) {
        const glm::ivec4& r = c.rect;
        glBindTexture(GL_TEXTURE_2D, c.name);
        glUniform4f(u_rect, r.x * k, r.y * k, (r.x + r.z) * k, (r.y + r.w) * k);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        frame_profiler().count_draw(2);
      }
    }
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_BLEND);
    pending.clear();
    cleared = false;
    return true;
  }

 private:
  struct Copy {
    GLuint name;
    glm::ivec4 rect;
  };
  std::vector<Copy> pending;
  bool cleared = false;  // every level is cleared before the next pictures go in
};

class GlCanvas : public UiCanvas {
 public:
  bool init() {
    for (int kind = 0; kind < DrawBatches::KINDS; ++kind)
      if (!link_kind(kind)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    auto attr = [&](GLuint loc, int n, size_t off) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
    };
    attr(0, 2, offsetof(Vertex, pos));
    attr(1, 2, offsetof(Vertex, uv));
    attr(2, 2, offsetof(Vertex, local));
    attr(3, 2, offsetof(Vertex, half));
    attr(4, 2, offsetof(Vertex, params));
    attr(5, 4, offsetof(Vertex, fill));
    attr(6, 4, offsetof(Vertex, border));
    glBindVertexArray(0);
    atlas_.init();
    if (!images_.init()) {
      log("UI image atlas shader failed");
      return false;
    }
    return true;
  }

  // Starts a frame; end() returns the number of draws it took.
  void begin(const ScreenTransform& xf) {
    xf_ = xf;
    clips_.clear();
    draws_ = 0;
    glViewport(0, 0, static_cast<GLsizei>(xf.window.x), static_cast<GLsizei>(xf.window.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Program& p : programs_) {
      glUseProgram(p.id);
      glUniform2f(p.u_viewport, xf_.window.x, xf_.window.y);
    }
    bind_inputs();
    batches_.reset();
  }

  int end() {
    flush();
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return draws_;
  }

  void rounded_rect(const Rect& r, const glm::vec4& fill, float radius, float border_width,
                    const glm::vec4& border_color) override {
    if (fill.a <= 0.0f && (border_width <= 0.0f || border_color.a <= 0.0f)) return;
    const float s = xf_.scale;
    quad(KIND_SHAPE, r, {0, 0}, {1, 0}, {radius * s, border_width * s}, fill, border_color);
  }

  void image(const Texture& tex, const Rect& r, glm::vec2 uv_min, glm::vec2 uv_max,
             const glm::vec4& color) override {
    if (color.a <= 0.0f) return;
    const auto placed = images_.find_or_add(tex, [&] { flush(); });
    if (!placed) {
      log_once_too_large(tex);
      return;
    }
    const glm::vec2 at(placed->x, placed->y), size(placed->z, placed->w);
    const glm::vec2 uv0 = (at + uv_min * size) / float(IMAGE_ATLAS_SIZE);
    const glm::vec2 uv1 = (at + uv_max * size) / float(IMAGE_ATLAS_SIZE);
    quad(KIND_IMAGE, r, uv0, uv1, {0, 0}, color, glm::vec4(0.0f));
  }

  void text(Font& font, const std::string& s, int pixel_size, glm::vec2 origin, const glm::vec4& color,
            int outline) override {
    if (color.a <= 0.0f) return;
    glm::vec2 pen = origin;
    for (uint32_t cp : decode_utf8(s)) {
      const Glyph& g = font.glyph(cp, pixel_size, outline);
      const float advance = font.glyph(cp, pixel_size, 0).advance;
      if (g.width > 0 && g.height > 0) {
        auto placed = atlas_.find_or_add(g, [&] { flush(); });
        if (placed) {
          const glm::vec2 uv0 = glm::vec2(placed->x, placed->y) / float(ATLAS_SIZE);
          const glm::vec2 uv1 = glm::vec2(placed->x + placed->z, placed->y + placed->w) / float(ATLAS_SIZE);
          quad(KIND_GLYPH, {pen + g.bearing, glm::vec2(g.width, g.height)}, uv0, uv1, {0, 0}, color,
               glm::vec4(0.0f));
        }
      }
      pen.x += advance;
    }
  }

  void push_clip(const Rect& r) override {
    glm::vec2 a = xf_.screen_to_window(r.position), b = xf_.screen_to_window(r.end());
    if (!clips_.empty()) {
      a = glm::max(a, clips_.back().first);
      b = glm::min(b, clips_.back().second);
    }
    clips_.push_back(pixel_clip(a, glm::max(a, b)));
  }

  void pop_clip() override {
    if (!clips_.empty()) clips_.pop_back();
  }

 private:
  // The whole window pixels a scissor box of a..b would keep, in window pixels from the top.
  std::pair<glm::vec2, glm::vec2> pixel_clip(glm::vec2 a, glm::vec2 b) const {
    const float x0 = std::trunc(a.x), w = std::trunc(b.x - a.x);
    const float y0 = std::trunc(xf_.window.y - b.y), h = std::trunc(b.y - a.y);
    return {{x0, xf_.window.y - (y0 + h)}, {x0 + w, xf_.window.y - y0}};
  }

  struct Program {
    GLuint id = 0;
    GLint u_viewport = -1;
  };

  // The program of one kind of quad: the fragment shader with UI_KIND defined after its
  // version line.
  bool link_kind(int kind) {
    std::string fragment = UI_FRAG;
    fragment.insert(fragment.find('\n') + 1, "#define UI_KIND " + std::to_string(kind) + "\n");
    GLuint vs = compile(GL_VERTEX_SHADER, UI_VERT), fs = compile(GL_FRAGMENT_SHADER, fragment);
    Program& p = programs_[size_t(kind)];
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      log("UI shader_link_failed kind=", kind);
      return false;
    }
    p.u_viewport = glGetUniformLocation(p.id, "u_viewport");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "u_images"), IMAGE_UNIT);
    glUniform1i(glGetUniformLocation(p.id, "u_atlas"), ATLAS_UNIT);
    return true;
  }

  // The two atlases on their units and the quads' vertex stream.
  void bind_inputs() {
    glActiveTexture(GL_TEXTURE0 + IMAGE_UNIT);
    glBindTexture(GL_TEXTURE_2D, images_.tex);
    glActiveTexture(GL_TEXTURE0 + ATLAS_UNIT);
    glBindTexture(GL_TEXTURE_2D, atlas_.tex);
    glBindVertexArray(vao_);
  }

  void log_once_too_large(const Texture& tex) {
    static bool logged = false;
    if (logged) return;
    logged = true;
    log("UI image too large for the atlas, not drawn: ", tex.path, " ", tex.width(), "x", tex.height());
  }

  // One quad of logical rectangle r, cut to the current clip (position, uv and the shape's
  // local coordinates alike).
  void quad(QuadKind kind, const Rect& r, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 params,
            const glm::vec4& fill, const glm::vec4& border) {
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    const glm::vec2 p0 = xf_.screen_to_window(r.position), p1 = xf_.screen_to_window(r.end());
    const glm::vec2 half = (p1 - p0) * 0.5f;
    glm::vec2 c0 = p0, c1 = p1;
    if (!clips_.empty()) {
      c0 = glm::max(c0, clips_.back().first);
      c1 = glm::min(c1, clips_.back().second);
      if (c0.x >= c1.x || c0.y >= c1.y) return;
    }
    const glm::vec2 t0 = (c0 - p0) / (p1 - p0), t1 = (c1 - p0) / (p1 - p0);
    const glm::vec2 cuv0 = glm::mix(uv0, uv1, t0), cuv1 = glm::mix(uv0, uv1, t1);
    const glm::vec2 l0 = glm::mix(-half, half, t0), l1 = glm::mix(-half, half, t1);
    auto v = [&](float fx, float fy) {
      Vertex out{};
      out.pos[0] = fx ? c1.x : c0.x;
      out.pos[1] = fy ? c1.y : c0.y;
      out.uv[0] = fx ? cuv1.x : cuv0.x;
      out.uv[1] = fy ? cuv1.y : cuv0.y;
      out.local[0] = fx ? l1.x : l0.x;
      out.local[1] = fy ? l1.y : l0.y;
      out.half[0] = half.x;
      out.half[1] = half.y;
      out.params[0] = params[0];
      out.params[1] = params[1];
      for (int i = 0; i < 4; ++i) {
        out.fill[i] = fill[i];
        out.border[i] = border[i];
      }
      verts_.push_back(out);
    };
    v(0, 0), v(1, 0), v(1, 1), v(0, 0), v(1, 1), v(0, 1);
    batch_of_.push_back(batches_.add(c0, c1, kind));
  }

  // Draws the queued quads batch by batch, each batch's quads in the order they came.
  void flush() {
    if (verts_.empty()) return;
    if (images_.draw_pending()) bind_inputs();
    const int batches = *std::max_element(batch_of_.begin(), batch_of_.end()) + 1;
    std::vector<size_t> first(size_t(batches) + 1, 0);
    for (int b : batch_of_) ++first[size_t(b) + 1];
    for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    sorted_.resize(verts_.size());
    std::vector<size_t> next(first.begin(), first.end() - 1);
    for (size_t q = 0; q < batch_of_.size(); ++q)
      std::copy_n(&verts_[q * 6], 6, &sorted_[next[size_t(batch_of_[q])]++ * 6]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted_.size() * sizeof(Vertex)), sorted_.data(),
                 GL_STREAM_DRAW);
    for (int b = 0; b < batches; ++b) {
      const size_t quads = first[size_t(b) + 1] - first[size_t(b)];
      if (quads == 0) continue;
      glUseProgram(programs_[size_t(b % DrawBatches::KINDS)].id);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first[size_t(b)] * 6), static_cast<GLsizei>(quads * 6));
      ++draws_;
      frame_profiler().count_draw(int64_t(quads * 2));
    }
    verts_.clear();
    batch_of_.clear();
    batches_.reset();
  }

  std::array<Program, DrawBatches::KINDS> programs_{};
  GLuint vao_ = 0, vbo_ = 0;
  int draws_ = 0;
  DrawBatches batches_;
  std::vector<int> batch_of_;  // per queued quad
  std::vector<Vertex> sorted_;
  GlyphAtlas atlas_;
  ImageAtlas images_;
  ScreenTransform xf_;
  std::vector<Vertex> verts_;
  std::vector<std::pair<glm::vec2, glm::vec2>> clips_;
};

void draw_control(GlCanvas& canvas, const Control& c, const Rect& layout, float scale,
                  const glm::vec4& parent_mod) {
  const glm::vec4 mod = parent_mod * c.modulate;
  const Rect r = layout.scaled(scale);
  c.draw(canvas, r, mod);
  if (c.clip_children) canvas.push_clip(r);
  for (const auto& child : c.children()) {
    const auto* cc = dynamic_cast<const Control*>(child.get());
    if (!cc || !cc->visible) continue;
    const Rect area = c.child_area(*cc, layout);
    const Rect child_layout =
        anchored_rect(area, cc->anchor_left, cc->anchor_top, cc->anchor_right, cc->anchor_bottom,
                      cc->offset_left, cc->offset_top, cc->offset_right, cc->offset_bottom);
    draw_control(canvas, *cc, child_layout, scale, mod);
  }
  if (c.clip_children) canvas.pop_clip();
}

}  // namespace

int draw_ui(SceneTree& tree, int window_w, int window_h) {
  set_window_size(window_w, window_h);
  std::vector<UiLayer*> layers;
  tree.root()->walk([&](Node* n) {
    if (auto* l = dynamic_cast<UiLayer*>(n); l && l->is_visible_in_tree()) layers.push_back(l);
  });
  if (layers.empty()) return 0;
  std::stable_sort(layers.begin(), layers.end(), [](UiLayer* a, UiLayer* b) { return a->layer < b->layer; });

  static GlCanvas* canvas = nullptr;
  static bool failed = false;
  if (failed) return 0;
  if (!canvas) {
    canvas = new GlCanvas();  // lives with the GL context, for the whole process
    if (!canvas->init()) {
      failed = true;
      return 0;
    }
  }
  const Rect screen{{0.0f, 0.0f}, {SCREEN_W, SCREEN_H}};
  canvas->begin(screen_transform(window_w, window_h));
  for (UiLayer* l : layers)
    for (const auto& child : l->children()) {
      const auto* c = dynamic_cast<const Control*>(child.get());
      if (!c || !c->visible) continue;
      const Rect layout =
          anchored_rect(screen, c->anchor_left, c->anchor_top, c->anchor_right, c->anchor_bottom,
                        c->offset_left, c->offset_top, c->offset_right, c->offset_bottom);
      draw_control(*canvas, *c, layout, l->scale, glm::vec4(1.0f));
    }
  return canvas->end();
}

}  // namespace eng
