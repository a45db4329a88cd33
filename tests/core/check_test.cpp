// JZ_CHECK does not depend on NDEBUG: it fires in the project's RelWithDebInfo build too,
// which defines NDEBUG and so drops every assert().
#include "engine/core/check.h"

#include <gtest/gtest.h>

namespace {

TEST(Check, AFalseConditionAbortsNamingFileLineConditionAndMessage) {
  int have = 3;
  EXPECT_DEATH(JZ_CHECK(have > 4, "have ", have, " of ", 4.5, " wanted"),
               "CHECK failed .*check_test.cpp:[0-9]+: have > 4: have 3 of 4.5 wanted");
  EXPECT_DEATH(JZ_CHECK(false), "CHECK failed .*check_test.cpp:[0-9]+: false: ");
}

TEST(Check, ATrueConditionIsEvaluatedOnceAndSaysNothing) {
  int evaluated = 0;
  testing::internal::CaptureStderr();
  JZ_CHECK(++evaluated == 1, "counted");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(evaluated, 1);
}

}  // namespace
