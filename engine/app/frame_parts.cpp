/*
 * Charges the time of each frame to its parts and sums up a batch of frames as one line of text.
 * begin closes the frame before it through end, which adds that frame to the batch; take_report
 * empties the batch. Times arrive in seconds and are kept in milliseconds, and a start of -1 means
 * that no frame or batch is open.
 */
#include "engine/app/frame_parts.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

namespace {

// Takes a copy because nth_element reorders it. An even count gives the upper middle value: 3 for
// {1, 2, 3, 4}.
double median_of(std::vector<double> v) {
  if (v.empty()) return 0.0;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + mid, v.end());
  return v[mid];
}

}  // namespace

const char* frame_part_name(FramePart p) {
  switch (p) {
    case FramePart::Events:
      return "events";
    case FramePart::Step:
      return "step";
    case FramePart::Render:
      return "render";
    case FramePart::Hud:
      return "hud";
    case FramePart::Swap:
      return "swap";
  }
  return "?";
}

void FrameParts::begin(double now) {
  if (frame_start_ >= 0.0) end(now);
  frame_start_ = now;
  part_start_ = now;
  current_.fill(0.0);
}

void FrameParts::mark(FramePart p, double now) {
  // Adds up, since a part may be marked twice in a frame, as App does with Step.
  current_[static_cast<int>(p)] += (now - part_start_) * 1000.0;
  part_start_ = now;
}

void FrameParts::end(double now) {
  if (frame_start_ < 0.0) return;
  if (window_start_ < 0.0) window_start_ = frame_start_;
  for (int i = 0; i < FRAME_PART_COUNT; ++i) parts_[i].push_back(current_[i]);
  totals_.push_back((now - frame_start_) * 1000.0);
  frame_start_ = -1.0;
}

bool FrameParts::report_due(double now) const {
  return window_start_ >= 0.0 && now - window_start_ >= REPORT_PERIOD_S;
}

std::string FrameParts::take_report() {
  if (totals_.empty()) return {};
  double span_ms = 0.0;
  for (double t : totals_) span_ms += t;
  // The rate comes from the mean, not the median: frames of 10, 10 and 40 ms give 50 fps.
  std::string text = "frames=" + std::to_string(totals_.size()) +
                     " fps=" + fixed(span_ms > 0.0 ? 1000.0 * totals_.size() / span_ms : 0.0, 1);
  for (int i = 0; i < FRAME_PART_COUNT; ++i) {
    text += std::string(" ") + frame_part_name(static_cast<FramePart>(i)) +
            "_ms=" + fixed(median_of(parts_[i]), 2);
    parts_[i].clear();
  }
  text += " total_ms=" + fixed(median_of(totals_), 2);
  totals_.clear();
  window_start_ = -1.0;
  return text;
}

}  // namespace eng
