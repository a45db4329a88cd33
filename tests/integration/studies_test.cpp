// The rendering studies run headless to their end lines, each printing figures that are
// numbers, and leave their captures in the capture folder.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/support/run_game.h"

namespace {

// One row of the study tables below: the flags to run and the output that proves the study
// finished. Rows are filled by position, so the order of the fields matters and a new one belongs
// at the end with a default.
struct StudyCase {
  const char* flags;
  const char* end_line;  // printed, or only logged when logged_only
  // The first word of the figure lines. The test adds a space after it, so "STRIPE" matches
  // neither "STRIPE2 ..." nor "STRIPE_DONE".
  const char* figure_tag;
  bool logged_only = false;
  bool keeps_running = false;                       // the game runs on after its logged end line
  const char* also_logged = nullptr;                // a line the mode writes to clip_out.txt too
  void (*check)(const jztest::GameRun&) = nullptr;  // what the figures must show
};

// Keeps just letters and digits, as GoogleTest parameter names allow no dashes or spaces:
// "--stripe16 --oldnorm" becomes "stripe16oldnorm". The result also names the scratch folder, so
// two rows of a suite must differ in more than punctuation.
std::string case_name(const StudyCase& c) {
  std::string n;
  // The cast below is needed because isalnum is undefined for a negative char.
  for (const char* p = c.flags; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
  return n;
}

// Every value of a key=value pair that reads as a number must be a finite one.
void expect_finite_figures(const std::string& line) {
  // The check is on the text, not on a parsed number, so a value wrapped in brackets or followed
  // by a unit is covered as well. A plain word holding "nan" or "inf" after the '=' would fail
  // too.
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string v = word.substr(eq + 1);
    EXPECT_EQ(v.find("nan"), std::string::npos) << line;
    EXPECT_EQ(v.find("inf"), std::string::npos) << line;
  }
}

// The fog factor read on screen (fog on against fog off) follows the formula at the depths read.
void fog_follows_formula(const jztest::GameRun& run) {
  int compared = 0;
  for (const std::string& l : run.with_prefix("FOGDBG want_m=")) {
    // 11 and 10 are the lengths of "measured_f=" and "formula_f=", so each substr starts at the
    // number; stod stops at the first character that cannot belong to it, which leaves the rest of
    // the line harmless.
    const double measured = std::stod(l.substr(l.find("measured_f=") + 11));
    const double formula = std::stod(l.substr(l.find("formula_f=") + 10));
    if (measured < 0.0) continue;  // no ground at that depth in view
    EXPECT_NEAR(measured, formula, 0.05) << l;
    ++compared;
  }
  // Without this floor, a run whose depths were all skipped as negative would pass with nothing
  // compared.
  EXPECT_GE(compared, 2) << run.out;
}

class Studies : public ::testing::TestWithParam<StudyCase> {};

// Runs one row and checks it in turn: the end line, the exit code, the figures, any extra check of
// the row, and the captures. Most checks are EXPECTs, so one failing run reports several problems
// at once.
TEST_P(Studies, ReachTheirEndLineWithFiguresAndCaptures) {
  const StudyCase& c = GetParam();
  auto dir = jztest::scratch_dir("study_" + case_name(c));
  const std::string args = std::string(c.flags) + " --nohud";
  // A study that runs on would never exit by itself, so its runner is also given the end line to
  // look for. The other studies must quit within the limit.
  jztest::GameRun run = c.keeps_running ? jztest::run_game_until_logged(args, dir, 300, c.end_line)
                                        : jztest::run_game(args, dir, 300);
  std::vector<std::string> log;
  // The log is read after the run has ended. If the file is missing, log stays empty and the
  // checks that search it fail.
  std::ifstream in(dir / "clip_out.txt");
  for (std::string l; std::getline(in, l);) log.push_back(l);
  if (c.logged_only) {
    // The logged line must equal end_line exactly, while the printed one below need only begin
    // with it. The leading newline there ties the match to the start of a line, so the tag cannot
    // be found in the middle of another.
    EXPECT_NE(std::find(log.begin(), log.end(), c.end_line), log.end()) << run.out;
  } else {
    EXPECT_NE(run.out.find(std::string("\n") + c.end_line), std::string::npos) << run.out;
  }
  if (c.keeps_running)
    EXPECT_EQ(run.exit_code, 124) << "the game runs on after its end line";
  else
    EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::vector<std::string> figures = run.with_prefix(std::string(c.figure_tag) + " ");
  // An ASSERT, because with no figure lines the loop below would pass without checking anything.
  ASSERT_FALSE(figures.empty()) << "no figure line " << c.figure_tag << "\n" << run.out;
  for (const std::string& l : figures) {
    EXPECT_NE(l.find('='), std::string::npos) << l;
    expect_finite_figures(l);
  }
  if (c.also_logged) EXPECT_NE(std::find(log.begin(), log.end(), c.also_logged), log.end()) << run.out;
  if (c.check) c.check(run);
  // The space after SHOT keeps SHOT_FAILED lines from counting as captures; those are reported one
  // by one below.
  EXPECT_FALSE(run.with_prefix("SHOT ").empty()) << run.out;
  for (const std::string& l : run.with_prefix("SHOT_FAILED")) ADD_FAILURE() << l;
}

// The end line and tag do not always follow from the flag: --nfshot prints NF_DONE but logs
// NFSHOT_DONE. The two stripe16 rows differ by the oldnorm value in their end lines, which shows
// that the extra flag took effect.
INSTANTIATE_TEST_SUITE_P(
    TerrainAndSky, Studies,
    ::testing::Values(
        StudyCase{"--stripe", "STRIPE_DONE", "STRIPE"}, StudyCase{"--stripe2", "STRIPE2_DONE", "STRIPE2"},
        StudyCase{"--stripe3", "STRIPE3_DONE", "STRIPE3"}, StudyCase{"--stripe4", "STRIPE4_DONE", "STRIPE4"},
        StudyCase{"--stripe6", "STRIPE6_DONE", "STRIPE6"}, StudyCase{"--stripe7", "STRIPE7_DONE", "STRIPE7"},
        StudyCase{"--stripe8", "STRIPE8_DONE", "STRIPE8"}, StudyCase{"--stripe9", "STRIPE9_DONE", "STRIPE9"},
        StudyCase{"--stripe10", "STRIPE10_DONE", "STRIPE10"},
        StudyCase{"--stripe11", "STRIPE11_DONE", "STRIPE11"},
        StudyCase{"--stripe12", "STRIPE12_DONE", "STRIPE12"},
        StudyCase{"--stripe13", "STRIPE13_DONE", "STRIPE13"},
        StudyCase{"--stripe14", "STRIPE14_DONE", "STRIPE14"},
        StudyCase{"--stripe15", "STRIPE15_DONE", "STRIPE15"},
        StudyCase{"--stripe16", "STRIPE16_DONE oldnorm=False", "STRIPE16"},
        StudyCase{"--stripe16 --oldnorm", "STRIPE16_DONE oldnorm=True", "STRIPE16"},
        StudyCase{"--stripe17", "STRIPE17_DONE", "STRIPE17"},
        StudyCase{"--stripe18", "STRIPE18_DONE", "STRIPE18"}, StudyCase{"--quad", "QUAD_DONE", "QUAD"},
        StudyCase{"--fade", "FADE_DONE", "FADE"}, StudyCase{"--diag", "DIAG_DONE", "DIAG"},
        StudyCase{"--flat", "FLAT_DONE", "FLAT"}, StudyCase{"--ground", "GROUND_DONE", "GROUND"},
        StudyCase{"--edge", "EDGE_DONE", "EDGE"}, StudyCase{"--seams", "SEAMS_DONE", "SEAMS"},
        StudyCase{"--seamsweep", "SEAMSWEEP_DONE", "SEAMSWEEP", false, false, "SEAMSWEEP_DONE"},
        StudyCase{"--nfshot", "NF_DONE", "NFSHOT", false, false, "NFSHOT_DONE"},
        StudyCase{"--snowshot", "SNOWSHOT_DONE", "SNOWSHOT", true, true},
        StudyCase{"--rbaudit", "RB_DONE", "RB"}, StudyCase{"--dash", "DASH_DONE", "DASH"},
        StudyCase{"--dash2", "DASH2_DONE", "DASH2"}, StudyCase{"--dash3", "DASH3_DONE", "DASH3"},
        StudyCase{"--dash4", "DASH4_DONE", "DASH4"}, StudyCase{"--dash5", "DASH5_DONE", "DASH5"},
        StudyCase{"--wedge", "WEDGE_DONE", "WEDGE"}, StudyCase{"--wedge2", "WEDGE2_DONE", "WEDGE2"},
        StudyCase{"--trees", "TREES_DONE", "TREES"}, StudyCase{"--treeab", "TREEAB_DONE", "TREEAB"},
        StudyCase{"--treeframe", "TREEFRAME_DONE", "TREEFRAME"}),
    [](const auto& info) { return case_name(info.param); });

// The two --shadowab rows expect different tags, as --hudfont changes what the run reports. The
// --fogdbg row spells out the defaults before its check because the fields are filled by position.
INSTANTIATE_TEST_SUITE_P(ShadowAndLight, Studies,
                         ::testing::Values(StudyCase{"--decaltest", "DECALTEST_DONE", "DECALTEST"},
                                           StudyCase{"--tshadow", "TSHADOW_DONE", "TSHADOW"},
                                           StudyCase{"--charshadow", "CS_DONE", "CS"},
                                           StudyCase{"--shadowab", "SA_DONE", "SA"},
                                           StudyCase{"--shadowab --hudfont", "HUDTEXT_DONE", "HUDTEXT"},
                                           StudyCase{"--fogdbg", "FOGDBG_DONE", "FOGDBG", false, false,
                                                     nullptr, &fog_follows_formula},
                                           StudyCase{"--overview", "OV_DONE", "OV"}),
                         [](const auto& info) { return case_name(info.param); });

}  // namespace
