// The GL ES 3.0 drawing of the 2D layers: one shader, one vertex stream of batched quads,
// a glyph atlas filled from the fonts on demand.
#include <GLES3/gl3.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/profiler.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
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
constexpr float MODE_SHAPE = 0.0f, MODE_IMAGE = 1.0f, MODE_GLYPH = 2.0f;

struct Vertex {
  float pos[2];
  float uv[2];
  float local[2];
  float half[2];
  float params[3];
  float fill[4];
  float border[4];
};

GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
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

// Shelf packing of glyph bitmaps into one single-channel texture; cleared when full.
struct GlyphAtlas {
  GLuint tex = 0;
  int shelf_x = 0, shelf_y = 0, shelf_h = 0;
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
    if (shelf_x + w > ATLAS_SIZE) {
      shelf_x = 0;
      shelf_y += shelf_h;
      shelf_h = 0;
    }
    if (shelf_y + h > ATLAS_SIZE) {
      flush();
      placed.clear();
      shelf_x = shelf_y = shelf_h = 0;
    }
    const glm::ivec4 r(shelf_x, shelf_y, g.width, g.height);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (g.width > 0 && g.height > 0)
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.z, r.w, GL_RED, GL_UNSIGNED_BYTE, g.coverage.data());
    shelf_x += w;
    shelf_h = std::max(shelf_h, h);
    placed[g.serial] = r;
    return r;
  }
};

class GlCanvas : public UiCanvas {
 public:
  bool init() {
    GLuint vs = compile(GL_VERTEX_SHADER, UI_VERT), fs = compile(GL_FRAGMENT_SHADER, UI_FRAG);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      log("UI shader_link_failed");
      return false;
    }
    u_viewport_ = glGetUniformLocation(program_, "u_viewport");
    u_tex_ = glGetUniformLocation(program_, "u_tex");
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
    attr(4, 3, offsetof(Vertex, params));
    attr(5, 4, offsetof(Vertex, fill));
    attr(6, 4, offsetof(Vertex, border));
    glBindVertexArray(0);
    atlas_.init();
    return true;
  }

  void begin(const ScreenTransform& xf) {
    xf_ = xf;
    clips_.clear();
    bound_ = 0;
    glViewport(0, 0, static_cast<GLsizei>(xf.window.x), static_cast<GLsizei>(xf.window.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(u_viewport_, xf.window.x, xf.window.y);
    glUniform1i(u_tex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
  }

  void end() {
    flush();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }

  void rounded_rect(const Rect& r, const glm::vec4& fill, float radius, float border_width,
                    const glm::vec4& border_color) override {
    if (fill.a <= 0.0f && (border_width <= 0.0f || border_color.a <= 0.0f)) return;
    const float s = xf_.scale;
    quad(r, {0, 0}, {1, 0}, 0, {radius * s, border_width * s, MODE_SHAPE}, fill, border_color);
  }

  void image(const Texture& tex, const Rect& r, glm::vec2 uv_min, glm::vec2 uv_max,
             const glm::vec4& color) override {
    if (color.a <= 0.0f) return;
    quad(r, uv_min, uv_max, tex.gl_id(), {0, 0, MODE_IMAGE}, color, glm::vec4(0.0f));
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
          quad({pen + g.bearing, glm::vec2(g.width, g.height)}, uv0, uv1, atlas_.tex, {0, 0, MODE_GLYPH},
               color, glm::vec4(0.0f));
        }
      }
      pen.x += advance;
    }
  }

  void push_clip(const Rect& r) override {
    flush();
    glm::vec2 a = xf_.screen_to_window(r.position), b = xf_.screen_to_window(r.end());
    if (!clips_.empty()) {
      a = glm::max(a, clips_.back().first);
      b = glm::min(b, clips_.back().second);
    }
    clips_.push_back({a, glm::max(a, b)});
    apply_clip();
  }

  void pop_clip() override {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    apply_clip();
  }

 private:
  void apply_clip() {
    if (clips_.empty()) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    const auto [a, b] = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(a.x), static_cast<GLint>(xf_.window.y - b.y),
              static_cast<GLsizei>(b.x - a.x), static_cast<GLsizei>(b.y - a.y));
  }

  // One quad of logical rectangle r; texture 0 draws with whatever texture is bound.
  void quad(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, GLuint tex, glm::vec3 params, const glm::vec4& fill,
            const glm::vec4& border) {
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    if (tex != 0 && tex != bound_) {
      flush();
      bound_ = tex;
    }
    const glm::vec2 p0 = xf_.screen_to_window(r.position), p1 = xf_.screen_to_window(r.end());
    const glm::vec2 half = (p1 - p0) * 0.5f;
    auto v = [&](float fx, float fy) {
      Vertex out{};
      out.pos[0] = fx ? p1.x : p0.x;
      out.pos[1] = fy ? p1.y : p0.y;
      out.uv[0] = fx ? uv1.x : uv0.x;
      out.uv[1] = fy ? uv1.y : uv0.y;
      out.local[0] = fx ? half.x : -half.x;
      out.local[1] = fy ? half.y : -half.y;
      out.half[0] = half.x;
      out.half[1] = half.y;
      out.params[0] = params.x;
      out.params[1] = params.y;
      out.params[2] = params.z;
      for (int i = 0; i < 4; ++i) {
        out.fill[i] = fill[i];
        out.border[i] = border[i];
      }
      verts_.push_back(out);
    };
    v(0, 0), v(1, 0), v(1, 1), v(0, 0), v(1, 1), v(0, 1);
  }

  void flush() {
    if (verts_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, bound_ ? bound_ : atlas_.tex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    frame_profiler().count_draw(int64_t(verts_.size() / 3));
    verts_.clear();
  }

  GLuint program_ = 0, vao_ = 0, vbo_ = 0, bound_ = 0;
  GLint u_viewport_ = -1, u_tex_ = -1;
  GlyphAtlas atlas_;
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

void draw_ui(SceneTree& tree, int window_w, int window_h) {
  set_window_size(window_w, window_h);
  std::vector<UiLayer*> layers;
  tree.root()->walk([&](Node* n) {
    if (auto* l = dynamic_cast<UiLayer*>(n); l && l->is_visible_in_tree()) layers.push_back(l);
  });
  if (layers.empty()) return;
  std::stable_sort(layers.begin(), layers.end(), [](UiLayer* a, UiLayer* b) { return a->layer < b->layer; });

  static GlCanvas* canvas = nullptr;
  static bool failed = false;
  if (failed) return;
  if (!canvas) {
    canvas = new GlCanvas();  // lives with the GL context, for the whole process
    if (!canvas->init()) {
      failed = true;
      return;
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
  canvas->end();
}

}  // namespace eng
