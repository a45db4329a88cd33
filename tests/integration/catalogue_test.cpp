// The showcase tours, long runs (shortened), surveys and checks of the catalogue run the real
// game headless to their end lines, with their captures and key figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/run_game.h"

namespace {

// These tests run the game with a catalogue switch and read its results from three places:
// standard output, the log clip_out.txt in the run's directory, and the pictures under shots. The
// helpers here split that text: one() insists on a single line with a prefix, field() takes a
// number from it, and has() looks for a whole line in the log. A log that does not exist reads as
// no lines, so a check for a logged line then fails. The showcase tours share one parameterised
// test, while the surveys, soaks and checks each have their own figures to meet.
std::vector<std::string> log_lines(const std::filesystem::path& dir) {
  std::vector<std::string> v;
  std::ifstream in(dir / "clip_out.txt");
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The real number after " key=" (or at the start of the line), or NaN.
double field(const std::string& line, const std::string& key) {
  // The key must start the line or follow a space, and '=' must come right after it. So "land"
  // finds " land=" and not " land_frac=". A key may hold spaces itself, as in "CINE_DONE seconds".
  size_t at = line.rfind(key + "=", 0) == 0 ? 0 : line.find(" " + key + "=");
  // NaN makes each ordered or equal comparison false, so a missing figure fails the caller's check
  // instead of passing as 0.
  if (at == std::string::npos) return std::nan("");
  at = line.find('=', at) + 1;
  return std::stod(line.substr(at));
}

std::string one(const jztest::GameRun& run, const std::string& prefix) {
  auto v = run.with_prefix(prefix);
  // This records a failure and goes on. With no match the caller gets an empty string, so field()
  // gives NaN and nothing is read out of range.
  EXPECT_EQ(v.size(), 1u) << prefix << "\n" << run.out;
  return v.empty() ? std::string() : v.front();
}

struct ShowCase {
  const char* args;
  const char* end_line;
  // Both flags are compared for equality, so false means that the line must be absent from that
  // place, not that it is ignored.
  bool printed;  // on standard output
  bool logged;   // in clip_out.txt
  std::vector<std::string> shots;
};

class Showcase : public ::testing::TestWithParam<ShowCase> {};

TEST_P(Showcase, ReachesItsEndLineWithItsCapturesInOrder) {
  const ShowCase& c = GetParam();
  std::string name = std::string(c.args).substr(2);
  // The directory name ends at the first space, so any options after the switch are left out.
  // Without a space the whole name is used.
  auto dir = jztest::scratch_dir("show_" + name.substr(0, name.find(' ')));
  jztest::GameRun run = jztest::run_game(c.args, dir, 400);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.has_line(c.end_line), c.printed) << run.out;
  EXPECT_EQ(has(log_lines(dir), c.end_line), c.logged) << run.out;
  std::vector<std::string> shots;
  // The name lies between "SHOT " and the next space: in "SHOT side_idle ..." that space is at 14,
  // so 14 - 5 = 9 characters are taken.
  for (const std::string& l : run.with_prefix("SHOT ")) shots.push_back(l.substr(5, l.find(' ', 5) - 5));
  EXPECT_EQ(shots, c.shots);
  for (const std::string& n : c.shots) {
    auto png = dir / "shots" / (n + ".png");
    // file_size throws for a missing file, so the test must stop here first.
    ASSERT_TRUE(std::filesystem::exists(png)) << n;
    EXPECT_GT(std::filesystem::file_size(png), 10000u) << n;  // a drawn frame, not an empty one
  }
  for (const std::string& l : run.with_prefix("SHOT_FAILED")) ADD_FAILURE() << l;
}

// --sideshot writes its end line just to the log and --armlight writes it to both places; the
// other tours print it and leave the log without it.
INSTANTIATE_TEST_SUITE_P(
    Tours, Showcase,
    ::testing::Values(
        ShowCase{"--sideshot", "SIDESHOT_DONE", false, true, {"side_idle", "side_walk", "side_run"}},
        ShowCase{"--danceshot",
                 "DANCESHOT_DONE",
                 true,
                 false,
                 {"dance_dance_a", "dance_dance_b", "dance_wave_a", "dance_wave_b", "dance_clap_a",
                  "dance_clap_b"}},
        ShowCase{"--skinshot",
                 "SKINSHOT_DONE",
                 true,
                 false,
                 {"skin_olive", "skin_blue", "skin_red", "skin_tan", "skin_black", "skin_white"}},
        ShowCase{"--walkshot", "WALKSHOT_DONE", true, false, {"walk_0", "walk_1", "walk_2", "walk_3"}},
        ShowCase{"--walkside",
                 "WALKSIDE_DONE",
                 true,
                 false,
                 {"walkside_0", "walkside_1", "walkside_2", "walkside_3"}},
        ShowCase{"--playcam", "PLAYCAM_DONE", true, false, {"playcam_stand", "playcam_run", "playcam_look"}},
        ShowCase{"--armlight",
                 "ARMLIGHT_DONE",
                 true,
                 true,
                 {"armlight_sunlit", "armlight_backlit", "armlight_side"}},
        ShowCase{"--villageshots",
                 "VILLAGESHOTS_DONE",
                 true,
                 false,
                 {"village_0", "village_1", "village_2", "village_3", "village_4"}},
        ShowCase{"--mapshots",
                 "MAPSHOTS_DONE",
                 true,
                 false,
                 {"map_forest", "map_plains", "map_desert", "map_snow"}}),
    [](const ::testing::TestParamInfo<ShowCase>& i) { return std::string(i.param.args).substr(2); });

TEST(Catalogue, SwimShotSwimsAndLogsItsEnd) {
  auto dir = jztest::scratch_dir("swimshot");
  jztest::GameRun run = jztest::run_game("--swimshot", dir, 300, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::string line = one(run, "SWIM_SHOT swimming=");
  // The figures alone would not prove swimming, so the flag, the player's height and the ground
  // below sea level are each checked.
  EXPECT_NE(line.find("swimming=True"), std::string::npos) << line;
  EXPECT_LT(field(line, "y"), 1.3) << line;  // floating at the sea's surface
  EXPECT_LT(field(line, "ground"), 0.0) << line;
  EXPECT_TRUE(has(log_lines(dir), "SWIMSHOT_DONE"));
  // The end line belongs to the log here, so finding it on standard output is a failure.
  EXPECT_FALSE(run.has_line("SWIMSHOT_DONE"));
  EXPECT_EQ(run.with_prefix("SHOT ").size(), 2u);
}

TEST(Catalogue, CineWalksForItsDurationWithTwoCaptures) {
  auto dir = jztest::scratch_dir("cine");
  jztest::GameRun run = jztest::run_game("--cine --duration=4 --nohud", dir, 300);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.with_prefix("SHOT cine_a").size(), 1u) << run.out;
  EXPECT_EQ(run.with_prefix("SHOT cine_b").size(), 1u) << run.out;
  const std::string proxy = one(run, "PROXY world_h=");
  EXPECT_FALSE(std::isnan(field(proxy, "world_h"))) << proxy;
  // The teleport (1.1 s at least), a 1.0 s pause and 1.5 s of walking come before the 4 s loop.
  EXPECT_GE(field(one(run, "CINE_DONE seconds="), "CINE_DONE seconds"), 4.0 + 3.5);
  EXPECT_EQ(run.lines().back().rfind("CINE_DONE seconds=", 0), 0u) << run.out;
}

TEST(Catalogue, IslandSurveyClosesEveryCoastRay) {
  auto dir = jztest::scratch_dir("island");
  jztest::GameRun run = jztest::run_game("--island --nohud", dir, 200, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::string grid = one(run, "ISLAND grid_pts=");
  EXPECT_EQ(field(grid, "ISLAND grid_pts"), 1681.0) << grid;
  // Each point counts as either land or ocean, so the two must add up to the whole grid with none
  // lost or counted twice.
  EXPECT_EQ(field(grid, "land") + field(grid, "ocean"), 1681.0) << grid;
  EXPECT_GT(field(grid, "land_frac"), 0.2) << grid;
  EXPECT_LT(field(grid, "land_frac"), 0.95) << grid;
  const std::string coast = one(run, "ISLAND coast rays=180");
  // A ray that found no coast would be counted as unclosed, so 0 means that all 180 met one.
  EXPECT_EQ(field(coast, "unclosed"), 0.0) << coast;
  EXPECT_LE(field(coast, "r_min"), field(coast, "r_max")) << coast;
  EXPECT_LT(field(coast, "r_max"), 1500.0) << coast;
  // The returned line is not needed: the call itself fails the test unless exactly one such line
  // was printed.
  one(run, "ISLAND biomes(ocean,forest,plains,desert,snow)=");
  EXPECT_EQ(run.lines().back().rfind("ISLAND origin biome=", 0), 0u) << run.out;
}

TEST(Catalogue, BiomeCheckPrintsPointsRingsAndTileSpots) {
  auto dir = jztest::scratch_dir("biomecheck");
  jztest::GameRun run = jztest::run_game("--biomecheck --nohud", dir, 200, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  auto points = run.with_prefix("BIOME ");
  ASSERT_EQ(points.size(), 5u) << run.out;
  EXPECT_EQ(points[4].rfind("BIOME spawn at (0,0) -> biome_", 0), 0u) << points[4];
  auto rings = run.with_prefix("RING ");
  // The radii run from 40 to 940 in steps of 60, which is 900 / 60 + 1 = 16 rings.
  ASSERT_EQ(rings.size(), 16u) << run.out;  // 40 m to 940 m in 60 m steps
  for (const std::string& r : rings) {
    int sum = 0;
    std::string counts = r.substr(r.find("counts=") + 7);
    for (size_t at = 0; at < counts.size(); at = counts.find(',', at) + 1) {
      // stoi stops at the comma, so each pass adds one count: "10,5,18" gives 10, then 5, then 18.
      sum += std::stoi(counts.substr(at));
      // Needed to end the loop: after the last count find gives npos, and npos + 1 wraps to 0,
      // which would start the list again.
      if (counts.find(',', at) == std::string::npos) break;
    }
    // Each ring has the same 33 samples, so counts that add up to anything else mean a sample was
    // lost or counted twice.
    EXPECT_EQ(sum, 33) << r;
  }
  auto tiles = run.with_prefix("TILEBEST code=");
  ASSERT_EQ(tiles.size(), 4u) << run.out;
  EXPECT_EQ(run.lines().back().rfind("TILEBEST code=4", 0), 0u) << run.out;
}

TEST(Catalogue, NormalsOnAHealthyWorldPrintZeroTotals) {
  auto dir = jztest::scratch_dir("normals");
  jztest::GameRun run = jztest::run_game("--normals --nohud", dir, 200, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(one(run, "HFIELD tested=").rfind("HFIELD tested=203401 nonfinite=0 first=none", 0), 0u)
      << run.out;
  // Lines for single meshes are expected just for meshes with faults, so on a healthy world there
  // are none and the totals below are all zero.
  EXPECT_TRUE(run.with_prefix("NORM mesh=").empty()) << run.out;
  EXPECT_TRUE(run.has_line("NORM_TOTALS zero_normals=0 nan_normals=0 zero_tangents=0 flagged=0")) << run.out;
  EXPECT_EQ(run.lines().back(), "NORMALS_DONE");
}

TEST(Catalogue, DistanceReadoutMatchesEveryKnownDistance) {
  auto dir = jztest::scratch_dir("disttest");
  jztest::GameRun run = jztest::run_game("--disttest", dir, 300);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(run.has_line("DISTTEST ok=11/11")) << run.out;
  // This line and the next sit on both sides of the switch to kilometres. 999.60 shows as 999, so
  // metres are cut and not rounded, which keeps "1000 m" from appearing. From 1000.00 on the text
  // is 1.0 km.
  EXPECT_TRUE(run.has_line("DIST override d=999.60 text=999 unit=m expect=999 m ok=True")) << run.out;
  EXPECT_TRUE(run.has_line("DIST override d=1000.00 text=1.0 unit=km expect=1.0 km ok=True")) << run.out;
  EXPECT_TRUE(run.has_line("DISTTEST_DONE"));
}

TEST(Catalogue, VerifyTakesItsViewsGoesBackToTheLobbyAndEnds) {
  auto dir = jztest::scratch_dir("verify");
  jztest::GameRun run = jztest::run_game("--verify", dir, 300);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_FALSE(run.with_prefix("SURF mesh=").empty()) << run.out;
  EXPECT_GT(field(one(run, "SURF_TOTAL "), "surfaces"), 0.0);
  for (const char* f : {"spawn", "ground", "structure", "close"})
    EXPECT_EQ(run.with_prefix(std::string("VERIFY frame=") + f).size(), 1u) << f;
  // The space after the 1 matters: without it players=10 would match too.
  EXPECT_NE(one(run, "VERIFY player_path=").find(" players=1 "), std::string::npos);
  std::vector<std::string> shots;
  for (const std::string& l : run.with_prefix("SHOT ")) shots.push_back(l.substr(5, l.find(' ', 5) - 5));
  // The lobby picture is not among the SHOT lines, so it is missing from this list and its file is
  // checked separately below.
  EXPECT_EQ(shots, (std::vector<std::string>{"v1_spawn", "v2_ground", "v3_structure", "v5_close"}));
  // The lobby passed straight on to a new game scene, whose harness stayed idle.
  EXPECT_NE(one(run, "VERIFY scene_after=").find("scene_after=Main captured=True"), std::string::npos)
      << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "v4_lobby.png"));
  // One line comes from the first game scene and one from the scene entered after the lobby. More
  // would mean that a scene got two harnesses.
  EXPECT_EQ(run.with_prefix("MODE run_verify").size(), 2u) << "a second harness was attached" << run.out;
  EXPECT_TRUE(run.has_line("VERIFY_DONE")) << run.out;
}

TEST(Catalogue, ChopFellsTheNearestTreeByDirectChops) {
  auto dir = jztest::scratch_dir("chop");
  jztest::GameRun run = jztest::run_game("--chop --nohud", dir, 300, jztest::SMALL_WINDOW);
  ASSERT_TRUE(run.has_line("CHOP_DONE")) << run.out;
  // The chops start within 2.2 of the tree, close enough for the first of them to hit.
  EXPECT_LE(field(one(run, "CHOP direct_from dist="), "CHOP direct_from dist"), 2.2);
  auto direct = run.with_prefix("CHOP direct ");
  ASSERT_EQ(direct.size(), 10u) << run.out;
  EXPECT_NE(direct[0].find("hit=True"), std::string::npos) << direct[0];
  // Ten chops are made, and the tree has to be down by the last one.
  EXPECT_NE(direct.back().find("alive=False"), std::string::npos) << direct.back();
  // Wood is read after a wait, because it has to reach the player before it is counted.
  EXPECT_GT(field(one(run, "CHOP after_magnet_wait wood="), "CHOP after_magnet_wait wood"), 0.0);
}

TEST(Catalogue, ShortSoakRunsItsStepsWithoutSinking) {
  auto dir = jztest::scratch_dir("soak");
  jztest::GameRun run = jztest::run_game("--soak dur=90 --nohud", dir, 400, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  one(run, "SOAK_START pos=");
  one(run, "SOAK shop_open mem=");
  // The prefix goes up to "d=" so that other SOAK lines, such as those with "t=", are not counted
  // as walks.
  EXPECT_EQ(run.with_prefix("SOAK walk d=").size(), 4u) << run.out;
  one(run, "SOAK shop_in_out done pos=");
  EXPECT_GE(run.with_prefix("SOAK t=").size(), 1u) << run.out;
  const std::string summary = one(run, "SINK_SUMMARY worst=");
  // No frame may have the player more than 0.50 into the ground, and a single SINK_EVENT line
  // fails the next check as well.
  EXPECT_EQ(field(summary, "frames_over_0.50"), 0.0) << summary;
  EXPECT_TRUE(run.with_prefix("SINK_EVENT").empty()) << run.out;
  const std::string done = one(run, "SOAK_DONE game_time=");
  EXPECT_GE(field(done, "wall"), 90.0) << done;
  // Game time must run 11 seconds ahead of the wall figure, within 0.11: a wall of 90 asks for
  // about 101.
  EXPECT_NEAR(field(done, "game_time"), field(done, "wall") + 11.0, 0.11) << done;
  EXPECT_TRUE(has(log_lines(dir), "SOAK_DONE"));
}

TEST(Catalogue, CoastBiomeSoakSwims) {
  auto dir = jztest::scratch_dir("biomesoak_coast");
  jztest::GameRun run =
      jztest::run_game("--biomesoak biome=coast dur=45 --nohud", dir, 300, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::string start = one(run, "BIOME_SOAK_START mode=coast");
  // ocean=none would mean that the survey found no sea to walk into, and the swim checks below
  // could not hold.
  EXPECT_EQ(start.find("ocean=none"), std::string::npos) << start;
  EXPECT_GE(run.with_prefix("BIOME t=").size(), 1u) << run.out;
  one(run, "SINK_SUMMARY mode=coast worst=");
  const std::string done = one(run, "BIOME_SOAK_DONE mode=coast");
  EXPECT_NE(done.find(" swam=True"), std::string::npos) << done;
  EXPECT_GT(field(done, "swim_time"), 0.0) << done;
  EXPECT_NE(done.find(" errors=none"), std::string::npos) << done;
  // The log line carries just the mode after the marker, while the printed line has mode= and the
  // figures.
  EXPECT_TRUE(has(log_lines(dir), "BIOME_SOAK_DONE coast"));
}

TEST(Catalogue, BiomeSoakTakesTheLastOptionGiven) {
  auto dir = jztest::scratch_dir("biomesoak_last");
  // Both options are given twice with different values. If the first pair won, the start line
  // would say snow and the run would be set for 600 instead of 3.
  jztest::GameRun run = jztest::run_game("--biomesoak biome=snow dur=600 biome=desert dur=3 --nohud", dir,
                                         200, jztest::SMALL_WINDOW);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  one(run, "BIOME_SOAK_START mode=desert");
  EXPECT_TRUE(has(log_lines(dir), "BIOME_SOAK_DONE desert"));
  one(run, "BIOME_SOAK_DONE mode=desert");
}

}  // namespace
