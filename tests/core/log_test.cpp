/*
 * Checks the text that numbers and log lines turn into. fixed is called directly with a digit
 * count, while log output is captured from stdout and compared whole, including the newline.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Fixed, RoundsAndNeverPrintsNegativeZero) {
  struct Case {
    double v;
    int digits;
    const char* want;
  };
  // Exact ties go to the even digit: 2.5 gives 2 and -12.75 gives -12.8. A value that rounds to
  // zero loses its minus sign.
  for (const Case& c : {Case{1.234, 2, "1.23"}, Case{1.235001, 2, "1.24"}, Case{-0.001, 2, "0.00"},
                        Case{-0.004, 2, "0.00"}, Case{-0.006, 2, "-0.01"}, Case{-0.0, 1, "0.0"},
                        Case{2.5, 0, "2"}, Case{-12.75, 1, "-12.8"}, Case{3.0, 3, "3.000"}}) {
    EXPECT_EQ(eng::fixed(c.v, c.digits), c.want) << c.v << " digits " << c.digits;
  }
}

TEST(Log, PrintsEachKindOfPartOnOneLine) {
  testing::internal::CaptureStdout();
  std::string name = "chunk";
  eng::log("TAG ", name, " n=", 42, " u=", 7u, " neg=", -3, " r=", 0.1, " f=", 0.25f, " one=", 1.0,
           " z=", -0.0, " ok=", true, " c=", 'x', " v=", glm::vec3(1.234f, -0.001f, 5.0f),
           " w=", glm::vec2(0.5f, 2.0f));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "TAG chunk n=42 u=7 neg=-3 r=0.1 f=0.25 one=1 z=0 ok=True c=x v=(1.23, 0.00, 5.00) "
            "w=(0.50, 2.00)\n");
}

TEST(Log, FloatsPrintTheirShortestForm) {
  testing::internal::CaptureStdout();
  // Widened to double first, 0.1f would print as 0.10000000149011612.
  eng::log(0.1f, " ", 1.0 / 3.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.1 0.3333333333333333\n");
}

}  // namespace
