/*
 * Checks how an argument list is queried: whole-argument flags, key=value pairs and numbers with a
 * fallback. Most tests build their list through make and query it directly. The last one starts
 * from a C-style argv array and then installs the result as the process-wide arguments.
 */
#include "engine/core/args.h"

#include <gtest/gtest.h>

namespace {

eng::Args make(std::vector<std::string> a) { return eng::Args(std::move(a)); }

TEST(Args, FlagsMatchWholeArgumentsOnly) {
  auto args = make({"--shots2", "--stripe5", "--nohud"});
  EXPECT_FALSE(args.has("--shots"));
  EXPECT_TRUE(args.has("--shots2"));
  EXPECT_FALSE(args.has("--stripe"));
  EXPECT_FALSE(args.has("--stripe50"));
  EXPECT_TRUE(args.has("--nohud"));
  EXPECT_FALSE(args.has("nohud"));
  EXPECT_FALSE(args.has(""));
}

TEST(Args, KeyValueTakesFirstOrLast) {
  auto args = make({"seed=1", "seedx=9", "--x", "seed=2", "seed="});
  EXPECT_EQ(args.value("seed"), "1");
  // The last entry is "seed=", so the result is a present but empty text, not a missing value.
  EXPECT_EQ(args.last_value("seed"), "");
  EXPECT_EQ(args.value("seedx"), "9");
  EXPECT_FALSE(args.value("see").has_value());
  EXPECT_FALSE(args.value("--x").has_value());
  EXPECT_FALSE(args.has("seed"));
}

TEST(Args, NumberFallsBackWhenMissingOrNotANumber) {
  // The key a appears twice and the first wins, giving 2.5 and not 9. Trailing letters spoil the
  // whole number, so 4x gives the fallback.
  auto args = make({"a=2.5", "b=abc", "c=", "d=-3", "e=4x", "f=+7", "g=nan", "h=1e3", "a=9"});
  struct Case {
    const char* key;
    double want;
  };
  for (const Case& c : {Case{"a", 2.5}, Case{"b", -1}, Case{"c", -1}, Case{"d", -3}, Case{"e", -1},
                        Case{"f", 7}, Case{"g", -1}, Case{"h", 1000}, Case{"missing", -1}}) {
    EXPECT_EQ(args.number(c.key, -1), c.want) << c.key;
  }
}

TEST(Args, ArgcArgvSkipsTheProgramName) {
  char prog[] = "jazira", flag[] = "--perf", kv[] = "t=3";
  char* argv[] = {prog, flag, kv};
  eng::Args args(3, argv);
  EXPECT_EQ(args.all(), (std::vector<std::string>{"--perf", "t=3"}));
  eng::set_process_args(args);
  EXPECT_TRUE(eng::process_args().has("--perf"));
  EXPECT_FALSE(eng::process_args().has("jazira"));
}

}  // namespace
