// The render scale: fixed values are kept in range; the automatic scale follows the median
// frame of each window of frames toward the target time.
#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::RenderScale;

void feed(RenderScale& rs, const std::vector<double>& frames) {
  for (double ms : frames) rs.frame_done(ms);
}

// The parentheses pick the count-and-value constructor; braces would be read as a list of two
// values, the count and ms.
std::vector<double> window_of(double ms) { return std::vector<double>(RenderScale::WINDOW_FRAMES, ms); }

TEST(RenderScale, FixedScalesAreClampedAndIgnoreFrameTimes) {
  const std::pair<float, float> cases[] = {
      {1.0f, 1.0f}, {0.75f, 0.75f}, {0.1f, RenderScale::MIN_SCALE}, {3.0f, 1.0f}};
  for (const auto& [asked, kept] : cases) {
    RenderScale rs;
    rs.set_fixed(asked);
    EXPECT_FLOAT_EQ(rs.scale(), kept) << asked;
    // A whole window of very slow frames, so a scale that still followed frame times would have
    // its chance to move.
    feed(rs, window_of(500.0));
    EXPECT_FLOAT_EQ(rs.scale(), kept) << "a fixed scale does not follow the frames";
    EXPECT_FALSE(rs.automatic());
  }
}

TEST(RenderScale, AutomaticScaleStepsTowardTheTarget) {
  struct Case {
    const char* what;
    float start;
    double frame_ms;
    float after_one_window;
  };
  const double target = 30.0;
  // With a 30 ms target, 45 steps down and 15 steps up, while 25 holds although it is under the
  // target: being slightly fast is not enough to raise the scale.
  const Case cases[] = {
      {"slow frames step down", 1.0f, 45.0, 1.0f - RenderScale::STEP},
      {"frames near the target hold", 0.75f, 25.0, 0.75f},
      {"fast frames step up", 0.75f, 15.0, 0.75f + RenderScale::STEP},
      {"never above full size", 1.0f, 5.0, 1.0f},
      {"never below the floor", RenderScale::MIN_SCALE, 90.0, RenderScale::MIN_SCALE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScale rs;
    // The order matters: set_fixed gives the starting scale and set_auto then takes over from it.
    // Swapped, the scale would stay fixed.
    rs.set_fixed(c.start);
    rs.set_auto(target);
    std::vector<double> almost = window_of(c.frame_ms);
    almost.pop_back();
    feed(rs, almost);
    EXPECT_FLOAT_EQ(rs.scale(), c.start) << "nothing moves before a whole window";
    rs.frame_done(c.frame_ms);
    EXPECT_FLOAT_EQ(rs.scale(), c.after_one_window);
  }
}

TEST(RenderScale, ASpikeInAWindowDoesNotMoveTheScale) {
  RenderScale rs;
  rs.set_auto(30.0);
  std::vector<double> frames = window_of(25.0);
  // Index 9 needs a window of at least ten frames. Two spikes among ten or more leave the median
  // at 25, which holds.
  frames[3] = frames[9] = 400.0;
  feed(rs, frames);
  EXPECT_FLOAT_EQ(rs.scale(), 1.0f);
  // Sustained slow frames walk it down step by step to the floor and no further.
  for (int i = 0; i < 10; ++i) feed(rs, window_of(100.0));
  // At one step per window, ten windows must be enough to cover the distance from 1.0 to
  // MIN_SCALE.
  EXPECT_FLOAT_EQ(rs.scale(), RenderScale::MIN_SCALE);
}

}  // namespace
