#pragma once
// Where a windowed frame's time goes: events, the tree's step (simulation, physics, scripts),
// the 3D render's submission, the HUD (with a capture's read-back and the flush), and the
// swap (waiting for the rasteriser to finish the frame, then the image reaching the screen).
// With --frame-log a "FRAME parts" line gives each part's median and the frames per second
// every few seconds.
#include <array>
#include <string>
#include <vector>

namespace eng {

enum class FramePart { Events, Step, Render, Hud, Swap };
constexpr int FRAME_PART_COUNT = 5;
const char* frame_part_name(FramePart p);

class FrameParts {
 public:
  static constexpr double REPORT_PERIOD_S = 2.0;

  // Starts a frame at now (seconds); each mark closes the part that ran since the last one.
  void begin(double now);
  // The whole frame's time runs from one begin to the next.
  void mark(FramePart p, double now);

  // Frames collected since the last report.
  int frames() const { return static_cast<int>(totals_.size()); }
  // "frames=N fps=F events_ms=... swap_ms=... total_ms=..." over the frames collected (each
  // part's median); empty when no frame was collected. Clears the collection.
  std::string take_report();
  // True once REPORT_PERIOD_S has passed since the first frame collected.
  bool report_due(double now) const;

 private:
  void end(double now);

  double frame_start_ = -1.0, part_start_ = 0.0, window_start_ = -1.0;
  std::array<double, FRAME_PART_COUNT> current_{};
  std::array<std::vector<double>, FRAME_PART_COUNT> parts_;
  std::vector<double> totals_;
};

}  // namespace eng
