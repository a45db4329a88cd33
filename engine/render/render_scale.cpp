/*
 * Holds a fixed scale or steps it from batches of frame times; either setter empties the batch, so
 * times from before the switch do not count.
 */
#include "engine/render/render_scale.h"

#include <algorithm>

namespace eng {

namespace {
constexpr double RAISE_BELOW = 0.7;  // of the target: room for one step up
}  // namespace

void RenderScale::set_fixed(float scale) {
  auto_ = false;
  window_.clear();
  scale_ = std::clamp(scale, MIN_SCALE, 1.0f);
}

void RenderScale::set_auto(double target_ms) {
  auto_ = true;
  window_.clear();
  target_ms_ = std::max(target_ms, 1.0);
}

void RenderScale::frame_done(double frame_ms) {
  // The negated test also turns away NaN.
  if (!auto_ || !(frame_ms > 0.0)) return;
  window_.push_back(frame_ms);
  if (int(window_.size()) < WINDOW_FRAMES) return;
  std::nth_element(window_.begin(), window_.begin() + WINDOW_FRAMES / 2, window_.end());
  const double median = window_[WINDOW_FRAMES / 2];
  window_.clear();
  // With a 33.3 ms target, a median of 40 steps 1.0 down to 0.875, 20 steps back up, and 25
  // changes nothing.
  if (median > target_ms_)
    scale_ = std::max(MIN_SCALE, scale_ - STEP);
  else if (median < target_ms_ * RAISE_BELOW)
    scale_ = std::min(1.0f, scale_ + STEP);
}

}  // namespace eng
