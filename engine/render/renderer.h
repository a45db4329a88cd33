#pragma once
// Draws a scene tree with its current camera: shadow maps for the sun, opaque pass front to
// back, sky, transparent pass back to front; keeps frame statistics and reads frames back.
// The sun's static casters stay in a cached map, re-drawn only when they, the sun or the
// shadow area change; moving casters are drawn over a copy of it every frame. The window's
// 3D pass may be drawn at a render scale and stretched over the window.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/assets/image.h"
#include "engine/render/overdraw.h"
#include "engine/render/render_scale.h"

namespace eng {

class SceneTree;
class Node;
class Camera;
class DirectionalLight;
struct Environment;
struct DrawItem;

struct FrameStats {
  int draw_calls = 0;  // every glDraw* of the frame
  int objects = 0;     // mesh and multimesh instances drawn in the colour pass
  int vertices = 0;    // vertices submitted in the colour pass
};

struct RendererState;  // GL objects and per-frame lists

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // After the GL context exists; logs "RENDERER <GL_RENDERER> <GL_VERSION>".
  bool init();
  bool ready() const { return state_ != nullptr; }
  // Draws into the default framebuffer at width x height.
  void render(SceneTree& tree, int width, int height);
  // Same, for a subtree and a camera given directly (tools and tests).
  void render_node(Node& root, int width, int height);
  // Draws into an offscreen target of any size (not limited by the window) and returns
  // the frame, rows bottom to top; read_frame then reads the same target.
  Image render_image(SceneTree& tree, int width, int height);
  // RGBA8 of the last drawn frame, rows bottom to top as glReadPixels gives them.
  Image read_frame() const;
  const FrameStats& stats() const { return stats_; }

  // The window's 3D pass scale (render draws the 3D pass at it; the UI after it is full size).
  RenderScale& render_scale() { return scale_; }
  // Capture modes hold the 3D pass at full size whatever the scale says.
  void hold_full_scale(bool on) { full_scale_held_ = on; }
  bool full_scale_held() const { return full_scale_held_; }
  // Off, the static shadow map is re-drawn every frame (benchmarks and tests compare).
  void set_shadow_cache(bool on) { shadow_cache_ = on; }
  // Opaque draws between flushes of the queue (0: none). On llvmpipe by default, whose threads
  // start on a flushed part of the frame while the rest is still being submitted.
  void set_flush_every(int draws) { flush_every_ = draws; }
  int flush_every() const { return flush_every_; }
  // While on, each frame counts the fragments its opaque pass draws per pixel (benchmarks;
  // the frame's colours are spoiled), read through last_overdraw().
  void count_overdraw(bool on) { count_overdraw_ = on; }
  const OverdrawFigures& last_overdraw() const { return overdraw_figures_; }

 private:
  void render_scene(Node* root, Camera* camera, int width, int height);
  void render_shadows(const Camera& camera, const DirectionalLight& sun, float aspect);
  void draw_casters(const std::vector<const DrawItem*>& casters, int tile);
  void copy_static_depth(const std::vector<glm::ivec4>& rects);
  bool draw_item(const DrawItem& item, bool color_pass);
  bool timed_draw(const DrawItem& item);
  void draw_sky(const Environment& env);

  std::unique_ptr<RendererState> state_;
  FrameStats stats_;
  int last_width_ = 0, last_height_ = 0;
  unsigned target_ = 0;  // framebuffer of the last frame (0: the window)
  RenderScale scale_;
  bool full_scale_held_ = false;
  bool shadow_cache_ = true;
  int flush_every_ = 0;
  double last_render_s_ = 0.0;
  bool count_overdraw_ = false;
  OverdrawCounter overdraw_;
  OverdrawFigures overdraw_figures_;
};

}  // namespace eng
