// The lobby run headless: its capture flags, the skip flags, and the stored map choosing the
// game's start point.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/image.h"
#include "tests/support/run_game.h"

namespace {

using jztest::run_game;
using jztest::scratch_dir;

// A capture that shows something: not one flat colour, not black.
void expect_picture(const std::filesystem::path& path) {
  std::optional<eng::Image> img = eng::Image::load(path.string());
  // The fatal check leaves only this helper on a missing file, so the calling test goes on to its
  // next picture. It also guards the dereferences below.
  ASSERT_TRUE(img.has_value()) << path;
  EXPECT_EQ(img->width(), 270);
  EXPECT_EQ(img->height(), 480);
  double sum = 0.0, sum2 = 0.0;
  int n = 0;
  // Every fourth pixel each way is enough: a 270x480 picture gives 68 x 120 = 8160 samples.
  for (int y = 0; y < img->height(); y += 4)
    for (int x = 0; x < img->width(); x += 4) {
      const glm::vec4 c = img->get_pixel(x, y);
      const double l = (c.r + c.g + c.b) / 3.0;
      sum += l;
      sum2 += l * l;
      ++n;
    }
  // Variance is the mean of the squares minus the square of the mean. A single flat colour gives
  // about 0 and fails, while half the samples at 0.2 and half at 0.4 give 0.10 - 0.09 = 0.01 and
  // pass.
  const double mean = sum / n, var = sum2 / n - mean * mean;
  EXPECT_GT(mean, 0.08) << path;
  EXPECT_GT(var, 0.002) << path;
}

// Plants a save file under the run's scratch folder, so it has to be called before the game is run
// there. The stream is a temporary that closes at the end of its statement, so the text is on disk
// when the function returns.
void write_save(const std::filesystem::path& dir, const std::string& text) {
  std::filesystem::create_directories(dir / "data" / "jazira");
  std::ofstream(dir / "data" / "jazira" / "save.cfg") << text;
}

TEST(Lobby, MenuShotPhotographsTheLobbyAndEnds) {
  auto dir = scratch_dir("lobby_menu_shot");
  jztest::GameRun run = run_game("--menu-shot", dir, 90);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_FALSE(run.with_prefix("FONTOK data=").empty()) << run.out;
  EXPECT_TRUE(run.has_line("BLOB hero_blob=False")) << run.out;
  EXPECT_TRUE(run.has_line("MENU_SHOT")) << run.out;
  EXPECT_TRUE(run.with_prefix("STAGE ").empty()) << "the game never started\n" << run.out;
  for (const char* name : {"menu.png", "hero_front.png", "hero_34.png"}) expect_picture(dir / "shots" / name);
}

TEST(Lobby, SplashShotCapturesTheSplashAndShots2ShowsTheLobby) {
  auto dir = scratch_dir("lobby_splash");
  jztest::GameRun run = run_game("--shots2 --splash-shot", dir, 60);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(run.has_line("LOBBY trees card n=19 variants=3")) << run.out;
  EXPECT_TRUE(run.has_line("SPLASH_SHOT")) << run.out;
  // No mode may begin even though --shots2 is given too: the splash capture ends the run first.
  EXPECT_TRUE(run.with_prefix("MODE ").empty()) << run.out;
  expect_picture(dir / "shots" / "40_splash.png");
}

// With --shots2 the lobby is shown and the harness starts only once start has been pressed.
TEST(Lobby, Shots2AttachesTheHarnessAfterStart) {
  auto dir = scratch_dir("lobby_shots2");
  jztest::GameRun run = run_game("--shots2 --lobbypress", dir, 90);
  const std::vector<std::string> lines = run.lines();
  // Gives the index of the first line equal to l, or the number of lines when there is none.
  auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
  const auto built = at("LOBBY trees card n=19 variants=3"), start = at("LOBBY start map=forest"),
             mode = at("MODE run harnesses=1");
  // The three comparisons together prove both presence and order. In a run of 50 lines a missing
  // start line gets index 50, which cannot be below the index of the mode line; a missing mode
  // line is caught by the last comparison.
  EXPECT_LT(built, start) << run.out;
  EXPECT_LT(start, mode) << run.out;
  EXPECT_LT(mode, static_cast<long>(lines.size())) << run.out;
}

TEST(Lobby, ASkipFlagNeverBuildsTheLobby) {
  auto dir = scratch_dir("lobby_skip");
  jztest::GameRun run = run_game("--birds", dir, 60);
  // Fails only when neither font line was printed; loading the font and failing to load it are
  // both accepted here.
  EXPECT_FALSE(run.with_prefix("FONTOK").empty() && run.with_prefix("FONTFAIL").empty()) << run.out;
  EXPECT_TRUE(run.with_prefix("LOBBY trees").empty()) << run.out;
  // The start line is still expected without a lobby, with forest as the map when no save was
  // written.
  EXPECT_TRUE(run.has_line("LOBBY start map=forest")) << run.out;
  EXPECT_FALSE(run.with_prefix("MODE run_birds").empty()) << run.out;
}

// The stored map survives into the next run: the start tap enters the game at its start point.
TEST(Lobby, PressingStartEntersTheGameAtTheStoredMapsStart) {
  auto dir = scratch_dir("lobby_press_snow");
  write_save(dir, "[player]\ncoins=77\n[world]\nmap=\"snow\"\n");
  jztest::GameRun run = run_game("--lobbypress", dir, 90);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  // Must be fatal, since the next line indexes the first match.
  ASSERT_EQ(run.with_prefix("LOBBYPRESS rect=").size(), 1u) << run.out;
  EXPECT_NE(run.with_prefix("LOBBYPRESS rect=")[0].find(" viewport=(270.0, 480.0)"), std::string::npos);
  EXPECT_TRUE(run.has_line("LOBBY start map=snow")) << run.out;
  std::vector<std::string> start = run.with_prefix("START_XZ ");
  ASSERT_EQ(start.size(), 1u) << run.out;
  // The origin is where the forest fallback starts, as the unknown map test below shows, so any
  // other point tells that the stored map was used.
  EXPECT_NE(start[0], "START_XZ (0.00, 0.00)");
  EXPECT_TRUE(run.has_line("LOBBYPRESS scene_after=Main")) << run.out;
  expect_picture(dir / "shots" / "lobby_press.png");
}

TEST(Lobby, AnUnknownStoredMapStartsInTheForest) {
  auto dir = scratch_dir("lobby_press_unknown");
  write_save(dir, "[world]\nmap=\"volcano\"\n");
  jztest::GameRun run = run_game("--lobbypress", dir, 90);
  EXPECT_TRUE(run.has_line("MAP unknown key=volcano using forest")) << run.out;
  EXPECT_TRUE(run.has_line("START_XZ (0.00, 0.00)")) << run.out;
}

// The tile candidates land in the project's ui folder, where the lobby's map cards find them.
TEST(Lobby, TilesWritesFiveCandidatesIntoTheProjectUi) {
  auto dir = scratch_dir("lobby_tiles");
  const std::filesystem::path ui = std::filesystem::path(JAZIRA_SOURCE_DIR) / "ui";
  const char* keys[] = {"forest", "desert", "plains", "snow", "ocean"};
  // Old candidates are deleted first, so the pictures loaded below must come from this run. A file
  // that is not there is no error for remove. This works in the source tree, not in the scratch
  // folder.
  for (const char* k : keys) std::filesystem::remove(ui / (std::string("cand_") + k + "_0.png"));
  jztest::GameRun run = run_game("--tiles", dir, 240);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(run.has_line("TILE forest pos=(-257, -450)")) << run.out;
  EXPECT_TRUE(run.has_line("TILES_DONE")) << run.out;
  // Only the ocean tile's prefix is matched, leaving its position open, while the forest position
  // above is exact.
  ASSERT_EQ(run.with_prefix("TILE ocean pos=(").size(), 1u) << run.out;
  for (const char* k : keys) {
    std::optional<eng::Image> img = eng::Image::load((ui / (std::string("cand_") + k + "_0.png")).string());
    ASSERT_TRUE(img.has_value()) << k;
    EXPECT_EQ(img->width(), 270);  // 480 wide, cut down to the test's narrow window
    EXPECT_EQ(img->height(), 240);
  }
}

TEST(Lobby, BustsPortraitEveryBodyIntoTheCaptureBase) {
  auto dir = scratch_dir("lobby_busts");
  jztest::GameRun run = run_game("--busts --nohud", dir, 240);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(run.has_line("BUSTS_DONE 7")) << run.out;
  for (int n = 0; n < 7; ++n) {
    const std::filesystem::path p = dir / "game" / "ui" / ("cast_bust_" + std::to_string(n) + ".png");
    // The logged path must be the very path the picture is then loaded from.
    EXPECT_TRUE(run.has_line("BUST " + std::to_string(n) + " " + p.string())) << run.out;
    std::optional<eng::Image> img = eng::Image::load(p.string());
    ASSERT_TRUE(img.has_value()) << p;
    EXPECT_EQ(img->width(), 96);
    EXPECT_EQ(img->height(), 96);
  }
}

TEST(Lobby, AnUnwritableBustFolderIsSaidNeverLostSilently) {
  auto dir = scratch_dir("lobby_busts_unwritable");
  // A plain file named game blocks creating game/ui beneath it whatever the user's permissions
  // are, so this also holds when the tests run as root.
  std::ofstream(dir / "game") << "a file where the folder would be";
  jztest::GameRun run = run_game("--busts --nohud", dir, 240);
  EXPECT_TRUE(run.has_line("BUSTS unwritable " + (dir / "game" / "ui").string())) << run.out;
  // The space after BUST keeps the folder's own BUSTS line out of this count, leaving one line for
  // each of the seven portraits.
  EXPECT_EQ(run.with_prefix("BUST unwritable ").size(), 7u) << run.out;
  EXPECT_TRUE(run.has_line("BUSTS_DONE 7")) << run.out;
}

TEST(Lobby, MapTilesCapturesThreeViewsOfEachLandBiome) {
  auto dir = scratch_dir("lobby_maptiles");
  jztest::GameRun run = run_game("--maptiles", dir, 400);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(run.has_line("MAPTILES_DONE")) << run.out;
  const char* keys[] = {"forest", "plains", "desert", "snow"};
  // Paired with keys by index, so plains is 2 and desert is 3; this order differs from the one in
  // the tiles test. Reordering one array means reordering the other.
  const int codes[] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    const std::string k = keys[i];
    ASSERT_EQ(run.with_prefix("MAPTILE " + k + " at=").size(), 1u) << run.out;
    // The view stands in its own biome.
    EXPECT_NE(run.with_prefix("MAPTILE " + k + " at=")[0].find(" biome=" + std::to_string(codes[i])),
              std::string::npos);
    EXPECT_EQ(run.with_prefix("MAPTILE_PROPS " + k + " remaining_props=").size(), 1u);
    // Three views for each of four biomes make twelve pictures, each held to the size, brightness
    // and contrast limits of expect_picture.
    for (const char* v : {"_a", "_b", "_c"}) expect_picture(dir / "shots" / ("tile_" + k + v + ".png"));
  }
}

}  // namespace
