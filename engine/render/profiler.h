#pragma once
// Per-pass frame figures: CPU time of each pass's submission, the time its first draw
// blocked (the rasteriser draining work the pass waits on), GPU time, draws, triangles and
// GL state changes. GPU time comes from timer queries where the driver has them (read a few
// frames late), or from glFinish brackets around every pass in a profiling run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class Pass { Shadow, Opaque, Sky, Transparent, Hud };
constexpr int PASS_COUNT = 5;
const char* pass_name(Pass p);

struct PassFigures {
  double cpu_ms = 0.0;         // from the pass's start to its last call returning
  double first_draw_ms = 0.0;  // how long the pass's first draw call took to return
  double gpu_ms = -1.0;        // -1: not measured
  int draws = 0;
  int64_t triangles = 0;
  int state_changes = 0;  // programs, vertex arrays, textures, blend/depth/cull switches
};

// One draw of a draw-timing run: it is finished alone, so its raster time includes the
// rasteriser's fixed cost of a pass (a tenth of a millisecond or two on llvmpipe).
struct DrawFigures {
  std::string what;  // the node's parent and name, the shader and its point lights
  int64_t triangles = 0;
  double cpu_ms = 0.0;     // the draw call's return (vertex work and binning on llvmpipe)
  double raster_ms = 0.0;  // from then to the finish
};

struct FrameProfile {
  std::array<PassFigures, PASS_COUNT> passes{};
  double cpu_ms = 0.0;  // whole frame, begin_frame to end_frame
  uint64_t frame = 0;
  std::vector<DrawFigures> draws;  // the opaque pass's draws, in a draw-timing run only
  const PassFigures& operator[](Pass p) const { return passes[static_cast<int>(p)]; }
};

class FrameProfiler {
 public:
  enum class GpuClock { None, TimerQuery, Finish };

  // After the GL context exists: timer queries when the driver has them.
  void init();
  // A profiling run times the GPU with glFinish brackets when there are no timer queries.
  void set_profiling(bool on) { profiling_ = on; }
  bool profiling() const { return profiling_; }
  // A draw-timing run finishes the queue around every opaque draw and records each one.
  void set_draw_timing(bool on) { draw_timing_ = on; }
  bool draw_timing() const { return draw_timing_ && active_ == static_cast<int>(Pass::Opaque); }
  void record_draw(DrawFigures d) { current_.draws.push_back(std::move(d)); }
  GpuClock gpu_clock() const;

  void begin_frame();
  void begin_pass(Pass p);
  void end_pass();
  void end_frame();
  // Inside a pass: every draw call (before_draw is optional: it times the pass's first
  // draw) and every GL state switch.
  void before_draw();
  void count_draw(int64_t triangles);
  void count_state_change() { ++current_.passes[pass_index()].state_changes; }

  // The last whole frame (with timer queries, its GPU times are a few frames older).
  const FrameProfile& last() const { return last_; }
  const char* gpu_clock_name() const;

 private:
  static constexpr int QUERY_FRAMES = 4;
  int pass_index() const { return active_ < 0 ? static_cast<int>(Pass::Hud) : active_; }
  void read_queries();

  bool profiling_ = false;
  bool draw_timing_ = false;
  bool timer_queries_ = false;
  int active_ = -1;
  double frame_start_ = 0.0, pass_start_ = 0.0;
  bool first_draw_pending_ = false;
  double draw_start_ = 0.0;
  FrameProfile current_, last_;
  uint64_t frames_ = 0;
  // Timer queries: one per pass per frame in flight; a ring read back when available.
  std::array<std::array<unsigned, PASS_COUNT>, QUERY_FRAMES> queries_{};
  std::array<std::array<bool, PASS_COUNT>, QUERY_FRAMES> query_used_{};
  std::array<uint64_t, QUERY_FRAMES> query_frame_{};
};

// The process's profiler: the renderer's passes and the UI's draws report to it.
FrameProfiler& frame_profiler();

// Each figure's median over the frames (GPU times over the frames that have one).
FrameProfile median_profile(const std::vector<FrameProfile>& frames);
// "frame_cpu_ms=.. | shadow cpu=.. first=.. gpu=.. draws=.. tris=.. states=.. | opaque ..."
std::string profile_text(const FrameProfile& f);

}  // namespace eng
