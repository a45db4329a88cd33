#include <gtest/gtest.h>

#include "diagnostics/modes.h"
#include "diagnostics/shots.h"

namespace {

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
      {{"--stripe", "--stripe2"}, "run_stripe2", false},
      {{"--stripe18", "--hero"}, "run_hero", false},
      {{"--biomesoak", "--plates"}, "run_plates", false},
      {{"--shots", "--cliptest"}, "run_cliptest", false},
      {{"--horizon"}, "run_horizon", false},
  };
  for (const Case& c : cases) {
    jz::ModeChoice m = jz::choose_mode(eng::Args(c.args));
    EXPECT_EQ(m.name, c.mode) << c.args[0];
    EXPECT_EQ(m.limp, c.limp) << c.args[0];
  }
}

TEST(Dispatch, BuiltModesAreFoundByName) {
  EXPECT_NE(jz::find_mode("run_horizon"), nullptr);
  EXPECT_EQ(jz::find_mode("run_nosuchmode"), nullptr);
}

}  // namespace
