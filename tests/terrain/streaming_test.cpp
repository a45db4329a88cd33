// Set-up, streaming around the player, freeing, the build budget and the memory check.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/render/material.h"
#include "tests/terrain/world_scene.h"

namespace jz {
namespace {

using test::WorldScene;

struct StreamTest : testing::Test {
  WorldScene s;
  World& w = *s.world;

  int stream_until_idle(ChunkKey pc, int max_passes = 100) {
    int passes = 0;
    do {
      w._stream(pc);
      s.end_frame();
      ++passes;
    } while (!w.queue.empty() && passes < max_passes);
    return passes;
  }
};

TEST_F(StreamTest, SetUpBuildsNoChunkAndMakesTheHolders) {
  EXPECT_TRUE(w.chunks.empty());
  EXPECT_TRUE(w.queue.empty());
  EXPECT_EQ(w.gen_budget, 2);
  ASSERT_NE(w.water, nullptr);
  EXPECT_EQ(w.water->name(), "Water");
  ASSERT_NE(w.far, nullptr);
  EXPECT_EQ(w.far->name(), "FarField");
  EXPECT_EQ(w.far->mesh, nullptr);
  EXPECT_EQ(w.far_cx, 1000000000000.0);
  ASSERT_NE(w.mat_terrain, nullptr);
  EXPECT_EQ(w.start_xz, glm::dvec2(0, 0));  // no saved map: forest
  // The sun's travel direction replaces the default.
  EXPECT_NEAR(w.sun_dir.x, -0.369f, 2e-3f);
  EXPECT_NEAR(w.sun_dir.y, -0.766f, 2e-3f);
  EXPECT_NEAR(w.sun_dir.z, 0.527f, 2e-3f);
  // Every fogged material is registered, in creation order, the ground first.
  ASSERT_GE(w.all_mats.size(), 8u);
  EXPECT_EQ(w.all_mats.front().lock(), w.mat_terrain);
}

TEST_F(StreamTest, WithoutAPlayerFramesOnlyCount) {
  for (int i = 0; i < 3; ++i) s.end_frame();
  EXPECT_EQ(w.frames_seen, 3);
  EXPECT_TRUE(w.chunks.empty());
  EXPECT_EQ(w.far->mesh, nullptr);
  EXPECT_TRUE(w.nf_h.empty());
}

TEST_F(StreamTest, DiscOf37ChunksBuiltTwoAFrame) {
  ChunkKey pc{2, -1};
  w._stream(pc);
  EXPECT_EQ(w.chunks.size(), 2u);
  EXPECT_EQ(w.queue.size(), 35u);
  int passes = 1 + stream_until_idle(pc);
  EXPECT_EQ(passes, 19);
  ASSERT_EQ(w.chunks.size(), 37u);
  for (const auto& [k, c] : w.chunks) {
    int dx = k.x - pc.x, dz = k.y - pc.y;
    EXPECT_LE(dx * dx + dz * dz, 12) << k.x << "," << k.y;
  }
  EXPECT_TRUE(w.chunks.count({pc.x + 3, pc.y}));
  EXPECT_TRUE(w.chunks.count({pc.x + 3, pc.y + 1}));
  EXPECT_FALSE(w.chunks.count({pc.x + 3, pc.y + 2}));
  EXPECT_FALSE(w.chunks.count({pc.x - 2, pc.y - 3}));
}

TEST_F(StreamTest, QueueIsOrderedByDistanceFromTheMapCentre) {
  ChunkKey pc{6, 4};
  w._stream(pc);
  ASSERT_GT(w.queue.size(), 2u);
  auto d2 = [](ChunkKey k) { return k.x * k.x + k.y * k.y; };
  for (size_t i = 1; i < w.queue.size(); ++i) EXPECT_LE(d2(w.queue[i - 1]), d2(w.queue[i]));
  // The two built first are the nearest of the disc to chunk (0, 0), not the player's own.
  EXPECT_FALSE(w.chunks.count(pc));
  for (const auto& [k, c] : w.chunks) EXPECT_LE(d2(k), d2(w.queue.front()));
}

TEST_F(StreamTest, MovingOneChunkQueuesTheNewColumnAndFreesNothing) {
  stream_until_idle({0, 0});
  ASSERT_EQ(w.chunks.size(), 37u);
  w.gen_budget = 0;  // only enqueue and free in this pass
  w._stream({1, 0});
  EXPECT_EQ(w.chunks.size(), 37u);
  EXPECT_EQ(w.queue.size(), 7u);
  for (ChunkKey k : w.queue) EXPECT_GE(k.x, 1);
  w.gen_budget = 2;
}

TEST_F(StreamTest, ChunksBeyondFourAreFreedWithTheirContent) {
  stream_until_idle({0, 0});
  // Content records as the content builders would leave them.
  ChunkRecord& edge = w.chunks.at({-3, 0});
  auto tree = std::make_shared<TreeRecord>();
  tree->key = {-3, 0};
  edge.trees.push_back(tree);
  w.trees.push_back(tree);
  auto rock = std::make_shared<RockRecord>();
  rock->key = {-3, 0};
  auto* rock_node = w.add(std::make_unique<eng::MeshInstance>("Rock"));
  rock->node = rock_node->handle<eng::MeshInstance>();
  w.rocks.push_back(rock);
  auto keep = std::make_shared<RockRecord>();
  keep->key = {0, 0};
  w.rocks.push_back(keep);
  eng::Handle<eng::Node> edge_node = edge.node->handle();

  w.gen_budget = 0;
  w._stream({1, 0});  // -3 is 4 away: kept
  EXPECT_TRUE(w.chunks.count({-3, 0}));
  w._stream({2, 0});  // now 5 away: freed
  s.end_frame();
  EXPECT_FALSE(w.chunks.count({-3, 0}));
  EXPECT_FALSE(edge_node);
  EXPECT_FALSE(tree->alive);
  EXPECT_EQ(std::count(w.trees.begin(), w.trees.end(), tree), 0);
  EXPECT_FALSE(rock->node);
  EXPECT_EQ(std::count(w.rocks.begin(), w.rocks.end(), rock), 0);
  EXPECT_EQ(std::count(w.rocks.begin(), w.rocks.end(), keep), 1);
  for (const auto& r : w.rocks) EXPECT_TRUE(r == keep || w.chunks.count(r->key)) << r->key.x << "," << r->key.y;
  for (const auto& t : w.trees) EXPECT_TRUE(w.chunks.count(t->key));
  for (const auto& [k, c] : w.chunks) {
    EXPECT_LE(std::abs(k.x - 2), 4);
    EXPECT_LE(std::abs(k.y), 4);
  }
  w.gen_budget = 2;
}

TEST_F(StreamTest, EnsuredChunkIsTakenFromTheQueueWithoutASecondBuild) {
  ChunkKey pc{0, 0};
  w._stream(pc);
  ASSERT_FALSE(w.queue.empty());
  ChunkKey last = w.queue.back();
  w.ensure_chunk_at(64.0 * last.x + 10, 64.0 * last.y + 50);
  ASSERT_TRUE(w.chunks.count(last));
  eng::Object3D* built = w.chunks.at(last).node;
  w.ensure_chunk_at(64.0 * last.x + 1, 64.0 * last.y + 1);  // present: nothing happens
  EXPECT_EQ(w.chunks.at(last).node, built);
  EXPECT_EQ(w.queue.back(), last);  // ensure_chunk_at leaves the queue alone
  stream_until_idle(pc);
  EXPECT_EQ(w.chunks.at(last).node, built);
  EXPECT_EQ(w.chunks.size(), 37u);
}

TEST_F(StreamTest, TakenBuiltKeyStillUsesBudget) {
  w._stream({0, 0});
  ASSERT_GE(w.queue.size(), 2u);
  ChunkKey first = w.queue[0], second = w.queue[1];
  w.ensure_chunk_at(64.0 * first.x, 64.0 * first.y);
  size_t before = w.chunks.size();
  w._stream({0, 0});
  EXPECT_EQ(w.chunks.size(), before + 1);  // first was already built, only second is new
  EXPECT_TRUE(w.chunks.count(second));
}

TEST_F(StreamTest, StandingStillBuildsNothingMore) {
  stream_until_idle({-4, 7});
  std::map<ChunkKey, eng::Object3D*> nodes;
  for (const auto& [k, c] : w.chunks) nodes[k] = c.node;
  for (int i = 0; i < 5; ++i) w._stream({-4, 7});
  ASSERT_EQ(w.chunks.size(), nodes.size());
  for (const auto& [k, c] : w.chunks) EXPECT_EQ(c.node, nodes.at(k));
  // A cleared queue with chunks missing is filled again on the next pass.
  w._free_chunk({-4, 8});
  s.end_frame();
  w._stream({-4, 7});
  EXPECT_TRUE(w.chunks.count({-4, 8}));
}

TEST(MemoryBudget, HysteresisBetweenTheMarks) {
  World w;
  struct Step {
    double mib;
    int budget;
  } steps[] = {{100, 2}, {300, 1}, {200, 1}, {261, 1}, {150, 1}, {140, 2}, {200, 2}, {260, 2}, {260.5, 1}, {149.9, 2}};
  for (const Step& st : steps) {
    w._apply_memory_reading(st.mib);
    EXPECT_EQ(w.gen_budget, st.budget) << st.mib << " MiB";
  }
}

TEST_F(StreamTest, MemoryIsCheckedEvery120FramesFromTheProcess) {
  double mib = double(eng::static_memory_bytes()) / 1048576.0;
  ASSERT_GT(mib, 1.0);  // the process's memory is readable
  for (int start : {1, 2}) {
    w.gen_budget = start;
    w.mem_warn = 0;
    w._step_with_player({5000, 5000}, 0.016);  // at sea: a cheap frame
    EXPECT_EQ(w.mem_warn, 1);
    EXPECT_EQ(w.gen_budget, start);  // no check on frame 1
    w.mem_warn = 119;
    w._step_with_player({5000, 5000}, 0.016);
    EXPECT_EQ(w.mem_warn, 120);
    int want = mib > 260.0 ? 1 : mib < 150.0 ? 2 : start;
    EXPECT_EQ(w.gen_budget, want) << mib << " MiB";
  }
}

TEST(ChunkKeys, FloorTowardMinusInfinity) {
  struct Case {
    double x, z;
    int cx, cz;
  } cases[] = {{0, 0, 0, 0}, {63.99, 64, 0, 1}, {-0.01, -64, -1, -1}, {-64.01, 127.9, -2, 1}, {1000, -1000, 15, -16}};
  for (const Case& c : cases) {
    ChunkKey k = World::chunk_key(c.x, c.z);
    EXPECT_EQ(k.x, c.cx) << c.x;
    EXPECT_EQ(k.y, c.cz) << c.z;
  }
}

}  // namespace
}  // namespace jz
