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

TEST(Dispatch, WithoutAModeFlagTheTourRunsAsOnShots) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--hudfont"}, {"--nohud", "x=1"}}) {
    const jz::Mode& m = jz::choose_mode(eng::Args(args));
    EXPECT_EQ(m.flag, "--shots");
    EXPECT_EQ(m.name, "run");
    EXPECT_EQ(m.run, &jz::run_tour);
  }
  EXPECT_EQ(jz::choose_mode(eng::Args({"--shots2"})).flag, "--shots2");
}

TEST(Dispatch, BuiltModesAreFoundByName) {
  ASSERT_NE(mode_named("run_horizon"), nullptr);
  EXPECT_NE(mode_named("run_horizon")->run, nullptr);
  EXPECT_EQ(mode_named("run_nosuchmode"), nullptr);
}

TEST(Dispatch, ExactlyTheBuiltModesHaveAFunction) {
  std::set<std::string_view> built;
  for (const jz::Mode& m : jz::modes())
    if (m.run) built.insert(m.name);
  const std::set<std::string_view> want = {
      "run", "run_horizon", "run_persist", "run_buttons", "run_press1", "run_dbl", "run_audit",
      "run_cliptest", "run_jump", "run_collide", "run_stress", "run_chop", "run_chopshot", "run_shoptest",
      "run_perf",
      // the character studies and the body picker check
      "run_hero", "run_face", "run_hands", "run_knee", "run_silh", "run_dirt", "run_camsize", "run_avatar",
      "run_gait", "run_gait30", "run_runcheck", "run_mocaptest", "run_mocapwalk", "run_mocapspeed",
      "run_animcheck", "run_armtest", "run_measure", "run_headless", "run_skate", "run_cross", "run_picker"};
  EXPECT_EQ(built, want);
  // A mode not built answers with its own flag.
  const jz::Mode& birds = jz::choose_mode(eng::Args({"--birds"}));
  EXPECT_EQ(birds.flag, "--birds");
  EXPECT_EQ(birds.run, nullptr);
  // The limp runs the 30-frame gait under its own flag.
  const jz::Mode& limp = jz::choose_mode(eng::Args({"--limp30"}));
  EXPECT_EQ(limp.flag, "--limp30");
  EXPECT_EQ(limp.run, &jz::run_gait30);
}

TEST(Dispatch, ModesAreNamedAfterTheirFlags) {
  for (const jz::Mode& m : jz::modes()) {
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
    EXPECT_EQ(&jz::choose_mode(eng::Args(args)), &m) << m.flag << " " << m.with;
  }
}

TEST(HarnessFlags, WholeArgumentsOnly) {
  struct Case {
    std::vector<std::string> args;
    bool harness;
  };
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

TEST(HarnessFlags, OneHundredSixFlagsWithNoStripeFive) {
  std::set<std::string_view> seen;
  for (const jz::Mode& m : jz::modes()) seen.insert(m.flag);
  EXPECT_EQ(seen.size(), 106u);
  EXPECT_EQ(seen.count("--stripe5"), 0u);
  EXPECT_EQ(seen.count("--hudfont"), 0u);
  for (int n : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
    EXPECT_EQ(seen.count("--stripe" + std::to_string(n)), 1u) << n;
  for (std::string_view flag : seen)
    EXPECT_TRUE(jz::has_harness_flag(eng::Args({std::string(flag)}))) << flag;
}

}  // namespace
