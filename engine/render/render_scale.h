#pragma once
// The 3D pass's render scale: a fixed fraction of the window, or an automatic one that
// steps down when frames run over a target time and back up when they run well under it.
#include <vector>

namespace eng {

class RenderScale {
 public:
  static constexpr float MIN_SCALE = 0.5f;
  static constexpr float STEP = 0.125f;
  static constexpr double DEFAULT_TARGET_MS = 33.3;
  static constexpr int WINDOW_FRAMES = 15;  // frames judged together, then the scale may move

  // A fixed scale (clamped to MIN_SCALE..1); the automatic mode is left.
  void set_fixed(float scale);
  // The automatic mode, starting from the current scale.
  void set_auto(double target_ms = DEFAULT_TARGET_MS);
  bool automatic() const { return auto_; }
  float scale() const { return scale_; }
  double target_ms() const { return target_ms_; }

  // One frame's duration; in the automatic mode, every WINDOW_FRAMES frames the median
  // moves the scale one step (down above the target, up below 70 % of it).
  void frame_done(double frame_ms);

 private:
  float scale_ = 1.0f;
  bool auto_ = false;
  double target_ms_ = DEFAULT_TARGET_MS;
  std::vector<double> window_;
};

}  // namespace eng
