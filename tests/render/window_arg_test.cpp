// --window=WxH: only whole sizes from 16 to 8192 that fit are taken; anything else is logged.
#include <gtest/gtest.h>

#include "engine/app/app.h"

namespace {

TEST(WindowArg, OnlySizesThatFitAreTaken) {
  struct Case {
    const char* arg;
    int w, h;  // what the config holds afterwards (starting from 540x960)
  };
  // 4294967396 is 2^32 + 100 and 4294967496 is 2^32 + 200, so a parse that wrapped at 32 bits
  // would take that size for 100x200. 15 and 8193 lie one step outside either end of the range.
  for (const Case& c : {Case{"--window=100x200", 100, 200}, Case{"--window=16x8192", 16, 8192},
                        Case{"--window=4294967396x4294967496", 540, 960}, Case{"--window=100x200x", 540, 960},
                        Case{"--window=-100x200", 540, 960}, Case{"--window=+100x200", 540, 960},
                        Case{"--window= 100x200", 540, 960}, Case{"--window=100X200", 540, 960},
                        Case{"--window=15x200", 540, 960}, Case{"--window=100x8193", 540, 960},
                        Case{"--window=99999999999999999999x1", 540, 960}, Case{"--window=", 540, 960},
                        Case{"--window=0x0", 540, 960}}) {
    eng::WindowConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    testing::internal::CaptureStdout();
    eng::apply_window_arg(cfg, {c.arg});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cfg.width, c.w) << c.arg;
    EXPECT_EQ(cfg.height, c.h) << c.arg;
    // Judged by the width alone, so a case that is meant to be taken must not ask for a width of
    // 540.
    const bool taken = c.w != 540;
    // A refusal must be the first thing printed, at offset 0; a size that is taken must not print
    // it at all.
    EXPECT_EQ(out.find("WINDOW bad_size"), taken ? std::string::npos : 0u) << c.arg << " " << out;
  }
}

}  // namespace
