/*
 * Collects one frame's figures in a working record and publishes it as the last whole frame when
 * the frame ends. A frame runs begin_frame, then passes one after another, then end_frame; draws
 * and state changes are added to the open pass. GPU time comes either from a ring of timer
 * queries, read without waiting and hence late, or from glFinish around each pass. The median and
 * text functions work on finished profiles and touch no profiler state.
 */
#include "engine/render/profiler.h"

#include <algorithm>
#include <cstring>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace eng {

namespace {

// GL_EXT_disjoint_timer_query; its results are read through the core query calls.
constexpr GLenum TIME_ELAPSED = 0x88BF;
constexpr GLenum GPU_DISJOINT = 0x8FBB;

// Indexed by the Pass value, so the order must follow that enum.
constexpr const char* PASS_NAMES[PASS_COUNT] = {"shadow", "opaque", "sky", "transparent", "hud"};

std::string ms(double v) { return fixed(v, 2); }

}  // namespace

const char* pass_name(Pass p) { return PASS_NAMES[static_cast<int>(p)]; }

FrameProfiler& frame_profiler() {
  static FrameProfiler p;
  return p;
}

void FrameProfiler::init() {
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // llvmpipe's timer queries span the whole binned scene, not the pass inside it.
  const bool software = renderer && std::strstr(renderer, "llvmpipe");
  timer_queries_ = !software && ext && std::strstr(ext, "GL_EXT_disjoint_timer_query");
  if (timer_queries_)
    for (auto& frame : queries_) glGenQueries(PASS_COUNT, frame.data());
  log("PROFILER gpu_clock=", timer_queries_ ? "timer_query" : "finish_in_profiling_runs");
}

FrameProfiler::GpuClock FrameProfiler::gpu_clock() const {
  if (timer_queries_) return GpuClock::TimerQuery;
  return profiling_ ? GpuClock::Finish : GpuClock::None;
}

void FrameProfiler::read_queries() {
  // end_frame has already advanced frames_, so this slot is the one about to be reused: after
  // frame 5 it is 6 % 4 = 2, last filled no later than frame 2.
  const int slot = static_cast<int>(frames_ % QUERY_FRAMES);
  GLint disjoint = 0;
  // One read covers all passes, because querying the disjoint flag also resets it.
  glGetIntegerv(GPU_DISJOINT, &disjoint);
  for (int p = 0; p < PASS_COUNT; ++p) {
    if (!query_used_[slot][p]) continue;
    GLuint available = 0;
    glGetQueryObjectuiv(queries_[slot][p], GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) continue;  // stays unread: a later frame reuses the query
    GLuint ns = 0;
    glGetQueryObjectuiv(queries_[slot][p], GL_QUERY_RESULT, &ns);
    // Freed even after a disjoint, whose time is discarded and leaves the older figure in place.
    query_used_[slot][p] = false;
    if (!disjoint) last_.passes[p].gpu_ms = ns / 1e6;
  }
}

void FrameProfiler::begin_frame() {
  current_ = FrameProfile{};
  current_.frame = frames_;
  active_ = -1;
  frame_start_ = now_seconds();
}

void FrameProfiler::begin_pass(Pass p) {
  // Opening a pass closes the one before, which lets the renderer go from opaque to sky without an
  // end_pass.
  if (active_ >= 0) end_pass();
  active_ = static_cast<int>(p);
  // Drains earlier work before the clock starts, so it is not billed to this pass.
  if (gpu_clock() == GpuClock::Finish) glFinish();
  const int slot = static_cast<int>(frames_ % QUERY_FRAMES);
  // A query whose result is still unread is not restarted; end_pass tests the same flag, so begin
  // and end stay paired.
  if (timer_queries_ && !query_used_[slot][active_]) glBeginQuery(TIME_ELAPSED, queries_[slot][active_]);
  first_draw_pending_ = true;
  pass_start_ = now_seconds();
}

void FrameProfiler::end_pass() {
  if (active_ < 0) return;
  PassFigures& f = current_.passes[active_];
  const int slot = static_cast<int>(frames_ % QUERY_FRAMES);
  if (timer_queries_ && !query_used_[slot][active_]) {
    glEndQuery(TIME_ELAPSED);
    query_used_[slot][active_] = true;
  }
  // Read before the closing glFinish, so CPU time excludes that wait; it adds up if a pass is
  // opened twice in a frame.
  f.cpu_ms += (now_seconds() - pass_start_) * 1000.0;
  if (gpu_clock() == GpuClock::Finish) {
    glFinish();
    f.gpu_ms = (now_seconds() - pass_start_) * 1000.0;
  }
  active_ = -1;
}

void FrameProfiler::before_draw() {
  if (first_draw_pending_) draw_start_ = now_seconds();
}

void FrameProfiler::count_draw(int64_t triangles) {
  // Outside a pass this is the Hud entry, but the first-draw time is then left alone.
  PassFigures& f = current_.passes[pass_index()];
  if (first_draw_pending_ && active_ >= 0) {
    f.first_draw_ms = (now_seconds() - draw_start_) * 1000.0;
    first_draw_pending_ = false;
  }
  ++f.draws;
  f.triangles += triangles;
}

void FrameProfiler::end_frame() {
  end_pass();
  current_.cpu_ms = (now_seconds() - frame_start_) * 1000.0;
  const FrameProfile done = current_;
  ++frames_;
  if (timer_queries_) {
    // The finished frame has no GPU times of its own yet, so the previous ones are carried over
    // until read_queries replaces them.
    std::array<double, PASS_COUNT> gpu{};
    for (int p = 0; p < PASS_COUNT; ++p) gpu[p] = last_.passes[p].gpu_ms;
    last_ = done;
    for (int p = 0; p < PASS_COUNT; ++p) last_.passes[p].gpu_ms = gpu[p];
    read_queries();  // the slot the next frame reuses: a few frames old
  } else {
    last_ = done;
  }
}

const char* FrameProfiler::gpu_clock_name() const {
  switch (gpu_clock()) {
    case GpuClock::TimerQuery:
      return "timer_query";
    case GpuClock::Finish:
      return "finish";
    case GpuClock::None:
      break;
  }
  return "none";
}

namespace {

template <class Get>
double median_of(const std::vector<FrameProfile>& frames, Get get, bool skip_unmeasured = false) {
  std::vector<double> v;
  for (const FrameProfile& f : frames) {
    const double x = get(f);
    if (!(skip_unmeasured && x < 0.0)) v.push_back(x);
  }
  if (v.empty()) return -1.0;
  // Only the middle element needs its place; an even count takes the upper of the two, so {4, 1,
  // 3, 2} gives 3.
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

}  // namespace

// Each figure's median is taken on its own, so the result may mix frames; the per-draw records are
// not carried over.
FrameProfile median_profile(const std::vector<FrameProfile>& frames) {
  FrameProfile m;
  if (frames.empty()) return m;
  m.frame = frames.back().frame;
  m.cpu_ms = median_of(frames, [](const FrameProfile& f) { return f.cpu_ms; });
  for (int p = 0; p < PASS_COUNT; ++p) {
    PassFigures& o = m.passes[p];
    o.cpu_ms = median_of(frames, [p](const FrameProfile& f) { return f.passes[p].cpu_ms; });
    o.first_draw_ms = median_of(frames, [p](const FrameProfile& f) { return f.passes[p].first_draw_ms; });
    o.gpu_ms = median_of(
        frames, [p](const FrameProfile& f) { return f.passes[p].gpu_ms; }, true);
    o.draws = int(median_of(frames, [p](const FrameProfile& f) { return double(f.passes[p].draws); }));
    o.triangles =
        int64_t(median_of(frames, [p](const FrameProfile& f) { return double(f.passes[p].triangles); }));
    o.state_changes =
        int(median_of(frames, [p](const FrameProfile& f) { return double(f.passes[p].state_changes); }));
  }
  return m;
}

std::string profile_text(const FrameProfile& f) {
  std::string out = "frame_cpu_ms=" + ms(f.cpu_ms);
  for (int p = 0; p < PASS_COUNT; ++p) {
    const PassFigures& x = f.passes[p];
    out += std::string(" | ") + PASS_NAMES[p] + " cpu=" + ms(x.cpu_ms) + " first=" + ms(x.first_draw_ms) +
           " gpu=" + (x.gpu_ms < 0 ? std::string("-") : ms(x.gpu_ms)) + " draws=" + std::to_string(x.draws) +
           " tris=" + std::to_string(x.triangles) + " states=" + std::to_string(x.state_changes);
  }
  return out;
}

}  // namespace eng
