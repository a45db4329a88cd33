// The character studies and the body picker check, run in the real game binary.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/image.h"
#include "tests/support/run_game.h"

namespace {

// Each study starts the game with one switch, waits for it to finish, and judges it by the lines
// it printed and the pictures it left in a scratch directory. A table of these records feeds one
// parameterised test that checks the exit code, the end line, the number of captures and, where
// check is set, the measured figures. The longer studies and the body picker have tests of their
// own, which compare exact lines. The picker test runs the game twice in the same directory,
// because the second run must find what the first one saved.
struct Study {
  const char* args;
  const char* end;  // the end line, or its start when figures follow
  int shots;
  void (*check)(const jztest::GameRun&) = nullptr;  // what the figures must show
};

// Sliding per stride for walk and run, measured by the skate study.
void skate_figures(const jztest::GameRun& run) {
  for (const char* clip : {"walk", "run"}) {
    // The clip name and " speed=" together select the one line with figures, and the size check
    // must pass before l[0] is read.
    std::vector<std::string> l = run.with_prefix(std::string("SKATE ") + clip + " speed=");
    ASSERT_EQ(l.size(), 1u) << run.out;
    // 20 and 15 are the lengths of the two labels, '=' included, so parsing starts at the first
    // digit and stops at the first character that is not part of the number.
    const double slide = std::stod(l[0].substr(l[0].find("slide_cm_per_stride=") + 20));
    const int contact = std::stoi(l[0].substr(l[0].find("contact_frames=") + 15));
    EXPECT_GE(slide, 0.0);
    EXPECT_LT(slide, 2.0) << l[0];  // a planted foot stays planted
    EXPECT_GT(contact, 2) << l[0];
  }
}

class CharacterStudies : public ::testing::TestWithParam<Study> {};

TEST_P(CharacterStudies, StageCaptureAndEnd) {
  const Study& c = GetParam();
  // Dropping the two dashes turns "--hero" into "hero", which gives each study its own directory.
  const std::string name = std::string(c.args).substr(2);
  auto dir = jztest::scratch_dir("study_" + name);
  jztest::GameRun run = jztest::run_game(c.args, dir, 300);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::vector<std::string> lines = run.lines();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 matches just at the start of the line, so "FACE_DONE cam=" accepts
  // whatever figures follow it.
  EXPECT_EQ(lines.back().rfind(c.end, 0), 0u) << lines.back();
  // The space after SHOT keeps SHOT_FAILED lines out of the count; those are reported one by one
  // below.
  EXPECT_EQ(run.with_prefix("SHOT ").size(), static_cast<size_t>(c.shots)) << run.out;
  for (const std::string& l : run.with_prefix("SHOT_FAILED")) ADD_FAILURE() << l;
  EXPECT_TRUE(run.has_line("SKEL found=True")) << run.out;
  EXPECT_TRUE(run.with_prefix("MODE_NOT_BUILT").empty());
  // Null for the studies without figures; in the table just --skate sets it.
  if (c.check) c.check(run);
}

// The last argument names each case after its switch without the dashes, since GoogleTest allows
// only letters, digits and underscores there. The names must differ from one another.
INSTANTIATE_TEST_SUITE_P(
    All, CharacterStudies,
    ::testing::Values(Study{"--hero", "HERO_DONE", 2}, Study{"--face", "FACE_DONE cam=", 2},
                      Study{"--hands", "HANDS_DONE", 2}, Study{"--knee", "KNEE_DONE", 1},
                      Study{"--silh", "SILH_DONE", 2}, Study{"--dirt", "DIRT done", 3},
                      Study{"--camsize", "CAMSIZE done", 4}, Study{"--avatar", "AVATARPROBE_DONE", 3},
                      Study{"--gait", "GAIT_DONE", 2}, Study{"--gait30", "GAIT30 done", 1},
                      Study{"--runcheck", "RUNCHK_DONE", 2}, Study{"--mocapwalk", "MWALK_DONE", 4},
                      Study{"--mocapspeed", "MSPEED_DONE", 1}, Study{"--animcheck", "ANIMCHECK_DONE", 1},
                      Study{"--armtest", "ARMTEST_DONE", 2}, Study{"--measure", "MEASURE_DONE", 1},
                      Study{"--headless", "HEADLESS_DONE", 1},
                      Study{"--skate", "SKATE_DONE", 1, &skate_figures}, Study{"--cross", "CROSS done", 2}),
    [](const ::testing::TestParamInfo<Study>& i) { return std::string(i.param.args).substr(2); });

TEST(CharacterStudies, MocapTestPrintsTheAxisTestAndEveryClip) {
  auto dir = jztest::scratch_dir("study_mocaptest_lines");
  jztest::GameRun run = jztest::run_game("--mocaptest --nohud", dir, 300);
  ASSERT_TRUE(run.has_line("MOCAP_DONE")) << run.out;
  for (const char* clip : {"idle", "walk", "run"}) {
    // At every load of the body and once more by the study.
    std::vector<std::string> axis = run.with_prefix(std::string("MOCAP ") + clip + " axis: RAW[X");
    ASSERT_GE(axis.size(), 2u) << run.out;
    EXPECT_NE(axis[0].find("] CONV[X"), std::string::npos) << axis[0];
    EXPECT_NE(axis[0].find("] -> RAW"), std::string::npos) << axis[0];
    std::vector<std::string> baked = run.with_prefix(std::string("MOCAP ") + clip + " len=");
    // Each axis line has its own baked line, so both lists must be equally long, however often the
    // body was loaded.
    ASSERT_EQ(baked.size(), axis.size());
    EXPECT_NE(baked[0].find(" bones=51 frames="), std::string::npos) << baked[0];
  }
  EXPECT_TRUE(run.has_line("MOCAPTEST walk clip=walk rate=1.000 speed=1.295")) << run.out;
  EXPECT_TRUE(run.has_line("MOCAPTEST run clip=run rate=1.000 speed=3.157")) << run.out;
}

TEST(CharacterStudies, TheLimpShowsNextToTheHealthyGait) {
  auto dir = jztest::scratch_dir("study_limp30");
  jztest::GameRun run = jztest::run_game("--limp30", dir, 300);
  ASSERT_TRUE(run.has_line("GAIT30 done")) << run.out;
  // The two passes differ in the left leg's damage, 0.00 against 0.70, and the state text must
  // follow it.
  EXPECT_TRUE(run.has_line("GAIT30 pass=healthy state=unhurt leg_l_damage=0.00")) << run.out;
  EXPECT_TRUE(run.has_line("GAIT30 pass=limp state=badly hurt leg_l_damage=0.70")) << run.out;
  EXPECT_EQ(run.with_prefix("GAIT30 limp clip=walk").size(), 1u) << run.out;
  std::optional<eng::Image> both = eng::Image::load((dir / "shots" / "limp30_side_by_side.png").string());
  // This has to stop the test on failure, because the next line reads through the optional.
  ASSERT_TRUE(both);
  // The two passes are joined side by side, each 270 wide, so the picture is 540 wide.
  EXPECT_EQ(both->width(), 2 * 270);
}

TEST(BodyPicker, ATapSwitchesTheBodyAndTheChoiceComesBack) {
  auto dir = jztest::scratch_dir("picker");
  jztest::GameRun run = jztest::run_game("--picker", dir, 300);
  ASSERT_TRUE(run.has_line("PICKER_DONE")) << run.out;
  EXPECT_TRUE(run.has_line("PICKER panel_open=True")) << run.out;
  EXPECT_TRUE(run.has_line("PICKER bodies=7 cells=7")) << run.out;
  // Cells count from 0, so a tap on index 3 hits zone body_pick_3, the fourth of the seven bodies,
  // and has to load Male_Adult_02.
  EXPECT_TRUE(run.has_line("PICKER tap=3 zone=body_pick_3 body_changed=True")) << run.out;
  EXPECT_TRUE(run.has_line("SETBODY path=assets/cast/Male_Adult_02.glb")) << run.out;
  EXPECT_TRUE(run.has_line("PICKER sel=3 body=assets/cast/Male_Adult_02.glb")) << run.out;
  for (const char* shot : {"picker_0", "picker_1", "picker_2", "picker_3"})
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / (std::string(shot) + ".png"))) << shot;
  // The same view before and after the pick shows the new body.
  std::vector<std::string> diff = run.with_prefix("PICKER body_box_changed_pct=");
  ASSERT_EQ(diff.size(), 1u) << run.out;
  // The figure is a percentage; more than 15 of the body's box must differ between the two
  // pictures.
  EXPECT_GT(std::stod(diff[0].substr(diff[0].find('=') + 1)), 15.0) << diff[0];
  // After a restart the saved choice is loaded on the HUD's first frame.
  jztest::GameRun again = jztest::run_game("--avatar", dir, 300);
  ASSERT_TRUE(again.has_line("AVATARPROBE_DONE")) << again.out;
  std::vector<std::string> loads = again.with_prefix("SETBODY path=");
  // Two loads in this order: the default body when the player is made, then the saved one. A
  // single load would mean that the saved choice was not applied.
  ASSERT_EQ(loads.size(), 2u) << again.out;
  EXPECT_EQ(loads[0], "SETBODY path=assets/cast/Male_Adult_01.glb");  // at player creation
  EXPECT_EQ(loads[1], "SETBODY path=assets/cast/Male_Adult_02.glb");
}

}  // namespace
