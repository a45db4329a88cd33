// The searches of the map tile views against the real island.
#include "diagnostics/maptiles.h"

#include <gtest/gtest.h>

#include "terrain/heightfield.h"
#include "tests/support/game_scene.h"

namespace jz {
namespace {

World& island() {
  static test::GameScene* scene = new test::GameScene();
  return *scene->world;
}

TEST(MapTiles, LowGroundIsNeverOpen) {
  EXPECT_EQ(_open_score(island(), {1000.0, 1000.0}), -999.0);  // open sea beyond the map square
  EXPECT_LT(island().height_at(1000.0, 1000.0), 6.0);
}

TEST(MapTiles, TheOpenSpotOfEachBiomeLiesInThatBiome) {
  for (int code : {B_FOREST, B_PLAINS, B_DESERT, B_SNOW}) {
    const OpenSpot spot = _find_point(island(), code);
    EXPECT_EQ(island().biome_at(spot.at.x, spot.at.y), code) << code;
    EXPECT_GT(spot.score, 0.0) << code;
    EXPECT_LE(spot.score, 10.0) << code;  // 6 for all flat plus 4 for all the same biome
    EXPECT_DOUBLE_EQ(spot.score, _open_score(island(), spot.at));
    // Nothing on the coarse grid of that biome scores higher.
    for (int x = -940; x <= 940; x += 90)
      for (int z = -940; z <= 940; z += 90)
        if (island().biome_at(x, z) == code) EXPECT_LE(_open_score(island(), {x, z}), spot.score);
  }
}

TEST(MapTiles, HeadingsAreEveryStepBestFirst) {
  const OpenSpot spot = _find_point(island(), B_PLAINS);
  const double y = island().ground_at(spot.at.x, spot.at.y);
  const std::vector<Heading> h = score_headings(island(), spot.at, y, B_PLAINS);
  ASSERT_EQ(h.size(), 33u);
  for (size_t i = 1; i < h.size(); ++i) EXPECT_GE(h[i - 1].score, h[i].score);
  // Scores stay within what the three parts can add: 5 + 4 + 3.6 at best, -8 at worst.
  for (const Heading& x : h) {
    EXPECT_LE(x.score, 12.6 + 1e-9);
    EXPECT_GE(x.score, -8.0 - 1e-9);
  }
}

}  // namespace
}  // namespace jz
