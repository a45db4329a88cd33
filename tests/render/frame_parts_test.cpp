// The "FRAME parts" figures: each part's median over the frames, totals from one frame's
// start to the next, and a report every REPORT_PERIOD_S that starts a fresh collection.
#include "engine/app/frame_parts.h"

#include <gtest/gtest.h>

#include "engine/app/app.h"

namespace {

struct Frame {
  double events, step, render, hud, swap, idle;  // ms; idle is time no mark closes
};

// Feeds the frames back to back from t=0 and begins one more so the last one is counted.
double feed(eng::FrameParts& parts, const std::vector<Frame>& frames) {
  double t = 0.0;
  for (const Frame& f : frames) {
    parts.begin(t);
    const std::pair<eng::FramePart, double> marks[] = {{eng::FramePart::Events, f.events},
                                                       {eng::FramePart::Step, f.step},
                                                       {eng::FramePart::Render, f.render},
                                                       {eng::FramePart::Hud, f.hud},
                                                       {eng::FramePart::Swap, f.swap}};
    for (const auto& [part, ms] : marks) parts.mark(part, t += ms / 1000.0);
    t += f.idle / 1000.0;
  }
  parts.begin(t);
  return t;
}

TEST(FrameParts, ReportsEachPartsMedianAndTheWholeFrame) {
  eng::FrameParts parts;
  const double end = feed(parts, {{1, 2, 10, 1, 50, 0}, {1, 4, 12, 1, 70, 6}, {1, 3, 11, 1, 200, 0}});
  ASSERT_EQ(parts.frames(), 3);
  EXPECT_TRUE(parts.report_due(end + eng::FrameParts::REPORT_PERIOD_S));
  EXPECT_FALSE(parts.report_due(eng::FrameParts::REPORT_PERIOD_S - 0.01));
  // Totals 64, 94 and 216 ms: 3 frames in 374 ms is 8.0 fps.
  EXPECT_EQ(parts.take_report(),
            "frames=3 fps=8.0 events_ms=1.00 step_ms=3.00 render_ms=11.00 hud_ms=1.00 swap_ms=70.00 "
            "total_ms=94.00");
  EXPECT_EQ(parts.frames(), 0);
  EXPECT_EQ(parts.take_report(), "");
  EXPECT_FALSE(parts.report_due(end + 100.0));
}

TEST(FrameParts, MarksOfOnePartInAFrameAddUp) {
  eng::FrameParts parts;
  parts.begin(0.0);
  parts.mark(eng::FramePart::Step, 0.002);
  parts.mark(eng::FramePart::Render, 0.012);
  parts.mark(eng::FramePart::Step, 0.015);  // after the frame, the tree's waiters resume
  parts.begin(0.020);
  EXPECT_EQ(parts.take_report(),
            "frames=1 fps=50.0 events_ms=0.00 step_ms=5.00 render_ms=10.00 hud_ms=0.00 swap_ms=0.00 "
            "total_ms=20.00");
}

TEST(FrameParts, OnlyTheWholeFlagTurnsTheLogOn) {
  for (const auto& [arg, on] :
       {std::pair{"--frame-log", true}, std::pair{"--frame-logs", false}, std::pair{"--frame-ms=5", false}}) {
    eng::WindowConfig cfg;
    eng::apply_window_arg(cfg, {arg});
    EXPECT_EQ(cfg.log_frame_parts, on) << arg;
  }
}

}  // namespace
