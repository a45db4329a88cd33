/*
 * Pins how a command line selects one entry of the mode table. Some tests give hand-written
 * argument lists to choose_mode; others walk the table, so a new row must be reachable, follow the
 * naming rule and be recognised by has_harness_flag. The table is the shared state: chosen entries
 * are compared with its rows by field or by address.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "diagnostics/mode_table.h"
#include "diagnostics/modes_avatar.h"

namespace {

const jz::Mode* mode_named(std::string_view name) {
  for (const jz::Mode& m : jz::modes())
    if (m.name == name) return &m;
  return nullptr;
}

TEST(Dispatch, FirstListedFlagWins) {
  struct Case {
    std::vector<std::string> args;
    std::string mode;
    bool limp;
  };
  // Priority does not follow argument order: --stress and --edge give run_edge either way round.
  // --limp30 shares the name run_gait30 with --gait30, so the limp field is what tells those two
  // entries apart.
  const Case cases[] = {
      {{"--shots"}, "run", false},
      {{"--shots2"}, "run", false},
      {{"--stress"}, "run_stress", false},
      {{"--stress", "--edge"}, "run_edge", false},
      {{"--edge", "--stress"}, "run_edge", false},
      {{"--limp30"}, "run_gait30", true},
      {{"--gait30", "--limp30"}, "run_gait30", true},
      {{"--gait30"}, "run_gait30", false},
      {{"--shadowab"}, "run_shadowab", false},
      {{"--shadowab", "--hudfont"}, "run_hudfont", false},
      {{"--hudfont", "--shadowab"}, "run_hudfont", false},
      {{"--stripe", "--stripe2"}, "run_stripe2", false},
      {{"--stripe18", "--hero"}, "run_hero", false},
      {{"--biomesoak", "--plates"}, "run_plates", false},
      {{"--shots", "--cliptest"}, "run_cliptest", false},
      {{"--horizon"}, "run_horizon", false},
      // Where one group of the order hands over to the next.
      {{"--shadowab", "--overview"}, "run_overview", false},
      {{"--stripe18", "--shadowab"}, "run_shadowab", false},
      {{"--plates", "--stripe"}, "run_stripe", false},
      {{"--stress", "--biomesoak"}, "run_biomesoak", false},
      {{"--shots2", "--stress"}, "run_stress", false},
      {{"--chop", "--chopshot"}, "run_chopshot", false},
  };
  for (const Case& c : cases) {
    const jz::Mode& m = jz::choose_mode(eng::Args(c.args));
    EXPECT_EQ(m.name, c.mode) << c.args[0];
    EXPECT_EQ(m.limp, c.limp) << c.args[0];
  }
}

// --hudfont counts only beside --shadowab; alone it selects nothing and falls back to the tour,
// just like an empty list.
TEST(Dispatch, WithoutAModeFlagTheTourRunsAsOnShots) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--hudfont"}, {"--nohud", "x=1"}}) {
    const jz::Mode& m = jz::choose_mode(eng::Args(args));
    EXPECT_EQ(m.flag, "--shots");
    EXPECT_EQ(m.name, "run");
    EXPECT_EQ(m.run, &jz::run_tour);
  }
  // Both tour flags carry the name "run", so only the flag field can show that --shots2 was not
  // replaced by the fallback.
  EXPECT_EQ(jz::choose_mode(eng::Args({"--shots2"})).flag, "--shots2");
}

TEST(Dispatch, BuiltModesAreFoundByName) {
  // Has to be an ASSERT, because the next line dereferences the result.
  ASSERT_NE(mode_named("run_horizon"), nullptr);
  EXPECT_NE(mode_named("run_horizon")->run, nullptr);
  EXPECT_EQ(mode_named("run_nosuchmode"), nullptr);
}

TEST(Dispatch, EveryFlagAloneChoosesItsOwnEntryAndEachHasItsMode) {
  for (const jz::Mode& m : jz::modes()) {
    EXPECT_NE(m.run, nullptr) << m.flag;
    // A row with a companion flag cannot be chosen by its own flag alone. EveryEntryIsReachable
    // covers the rows skipped here, while the check for a run function above still applies to
    // them.
    if (!m.with.empty() || m.limp || m.flag == "--shots") continue;
    const jz::Mode& chosen = jz::choose_mode(eng::Args({std::string(m.flag)}));
    EXPECT_EQ(chosen.flag, m.flag);
    EXPECT_EQ(chosen.run, m.run) << m.flag;
  }
}

TEST(Dispatch, ModesAreNamedAfterTheirFlags) {
  for (const jz::Mode& m : jz::modes()) {
    // Dropping the two dashes turns --horizon into run_horizon. The overrides below serve rows
    // that share a name, and the companion check comes last so that --shadowab with --hudfont ends
    // as run_hudfont.
    std::string want = "run_" + std::string(m.flag.substr(2));
    if (m.flag == "--shots" || m.flag == "--shots2") want = "run";
    if (m.flag == "--limp30") want = "run_gait30";
    if (m.with == "--hudfont") want = "run_hudfont";
    EXPECT_EQ(m.name, want) << m.flag;
  }
}

TEST(Dispatch, EveryEntryIsReachable) {
  for (const jz::Mode& m : jz::modes()) {
    std::vector<std::string> args = {std::string(m.flag)};
    if (!m.with.empty()) args.emplace_back(m.with);
    // Compares addresses, since rows may share a flag or a name. choose_mode must therefore return
    // a reference into the table itself, not a copy, and no other row may win for this row's own
    // arguments.
    EXPECT_EQ(&jz::choose_mode(eng::Args(args)), &m) << m.flag << " " << m.with;
  }
}

TEST(HarnessFlags, WholeArgumentsOnly) {
  struct Case {
    std::vector<std::string> args;
    bool harness;
  };
  // A match needs the whole argument in exact case: a prefix, a suffix, an =value or a single dash
  // makes it fail.
  const Case cases[] = {
      {{}, false},           {{"--nohud"}, false},      {{"--hudfont"}, false},
      {{"--shots"}, true},   {{"--shots2"}, true},      {{"--stripe18", "--nohud"}, true},
      {{"--shotsx"}, false}, {{"--shots=1"}, false},    {{"-shots"}, false},
      {{"--SHOTS"}, false},  {{"--stripe5"}, false},    {{"--stripe19"}, false},
      {{"x--shots"}, false}, {{"persist=save"}, false}, {{"--window=540x960", "--maptiles"}, true},
      {{"--limp30"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(jz::has_harness_flag(eng::Args(c.args)), c.harness) << c.args.size();
}

TEST(HarnessFlags, OneHundredSevenFlagsWithNoStripeFive) {
  // A set, because one flag may stand in several rows. The 107 counts distinct flags, not rows,
  // and changes whenever a flag is added or removed.
  std::set<std::string_view> seen;
  for (const jz::Mode& m : jz::modes()) seen.insert(m.flag);
  EXPECT_EQ(seen.size(), 107u);
  EXPECT_EQ(seen.count("--stripe5"), 0u);
  EXPECT_EQ(seen.count("--hudfont"), 0u);
  for (int n : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
    EXPECT_EQ(seen.count("--stripe" + std::to_string(n)), 1u) << n;
  for (std::string_view flag : seen)
    EXPECT_TRUE(jz::has_harness_flag(eng::Args({std::string(flag)}))) << flag;
}

}  // namespace
