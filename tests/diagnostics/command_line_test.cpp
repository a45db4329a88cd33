/*
 * Holds the command line to the mode table: which arguments get reported as unknown, and whether
 * the usage text covers the modes. The usage test walks the live table, so a newly added mode is
 * checked without an edit here.
 */
#include "diagnostics/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/mode_table.h"

namespace {

TEST(CommandLine, OnlyUnreadDashArgumentsAreUnknown) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> unknown;
  };
  // In the mixed row only --bogus=1 comes back: --window passes without a value, and -x, with its
  // single dash, is not reported.
  const Case cases[] = {
      {{}, {}},
      {{"--shots", "--nohud", "--window=270x480", "--frame-ms=20"}, {}},
      {{"--biomesoak", "biome=snow", "dur=30"}, {}},  // key=value modifiers carry no dashes
      {{"--shadowab", "--hudfont"}, {}},
      {{"--help"}, {}},
      {{"--shot"}, {"--shot"}},  // a misspelt mode is not a prefix match
      {{"--window", "--shots", "--bogus=1", "-x"}, {"--bogus=1"}},
      {{"--Shots"}, {"--Shots"}},
  };
  for (const Case& c : cases) EXPECT_EQ(jz::unknown_flags(eng::Args(c.args)), c.unknown) << c.args.size();
}

TEST(CommandLine, UsageNamesEveryModeFlagAndOption) {
  const std::string text = jz::usage_text();
  // The leading space makes the flag match only where it starts a word of the text.
  for (const jz::Mode& m : jz::modes())
    EXPECT_NE(text.find(" " + std::string(m.flag)), std::string::npos) << m.flag;
  for (const char* option : {"--window=WxH", "--frame-ms=N", "--nohud", "--help"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
