// Set-up, streaming around the player, freeing, the build budget and the memory check.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/render/material.h"
#include "tests/terrain/world_scene.h"

namespace jz {
namespace {

using test::WorldScene;

// Drives the chunk streamer pass by pass and checks which chunks exist, wait in the queue or are
// gone. A call to stream(pc) queues the missing chunks of a disc around chunk pc, takes up to
// gen_budget keys from the front of the queue to build, and frees chunks more than four away.
// Setting gen_budget to 0 leaves only the queueing and freeing, which several tests use to look at
// those steps alone. The last tests cover the memory reading that switches the budget between 1
// and 2, and the mapping from positions to chunk keys.
struct StreamTest : testing::Test {
  WorldScene s;
  World& w = *s.world;
  ChunkStreamer& st = w.terrain.streamer;

  // Makes at least one pass, even with an empty queue, and returns how many it took. max_passes
  // ends the loop when the queue cannot drain, as with a budget of 0.
  int stream_until_idle(ChunkKey pc, int max_passes = 100) {
    int passes = 0;
    do {
      st.stream(pc);
      s.end_frame();
      ++passes;
    } while (!st.queue().empty() && passes < max_passes);
    return passes;
  }
};

TEST_F(StreamTest, SetUpBuildsNoChunkAndMakesTheHolders) {
  EXPECT_TRUE(st.chunks().empty());
  EXPECT_TRUE(st.queue().empty());
  EXPECT_EQ(st.gen_budget, 2);
  eng::MeshInstance* water = w.terrain.water.water();
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->name(), "Water");
  eng::MeshInstance* far = w.terrain.far_field.far();
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->name(), "FarField");
  EXPECT_EQ(far->mesh, nullptr);
  EXPECT_EQ(w.terrain.far_field.far_cx(), 1000000000000.0);
  ASSERT_NE(w.terrain.materials.mat_terrain, nullptr);
  EXPECT_EQ(w.start_xz, glm::dvec2(0, 0));  // no saved map: forest
  // The sun's travel direction replaces the default.
  EXPECT_NEAR(w.sun_dir.x, -0.369f, 2e-3f);
  EXPECT_NEAR(w.sun_dir.y, -0.766f, 2e-3f);
  EXPECT_NEAR(w.sun_dir.z, 0.527f, 2e-3f);
  // Every fogged material is registered, in creation order, the ground first.
  const auto& all_mats = w.terrain.materials.all_mats();
  ASSERT_GE(all_mats.size(), 8u);
  // The list holds weak references, so an entry has to be locked before use and does not keep its
  // material alive.
  EXPECT_EQ(all_mats.front().lock(), w.terrain.materials.mat_terrain);
}

TEST_F(StreamTest, WithoutAPlayerFramesOnlyCount) {
  for (int i = 0; i < 3; ++i) s.end_frame();
  EXPECT_EQ(w.frames_seen(), 3);
  EXPECT_TRUE(st.chunks().empty());
  EXPECT_EQ(w.terrain.far_field.far()->mesh, nullptr);
  EXPECT_TRUE(w.terrain.near_field.nf_h().empty());
}

TEST_F(StreamTest, DiscOf37ChunksBuiltTwoAFrame) {
  ChunkKey pc{2, -1};
  st.stream(pc);
  EXPECT_EQ(st.chunks().size(), 2u);
  EXPECT_EQ(st.queue().size(), 35u);
  // One pass was made above and left 35 keys; at two a pass they take 18 more, the last building a
  // single chunk, so 19 in all.
  int passes = 1 + stream_until_idle(pc);
  EXPECT_EQ(passes, 19);
  ASSERT_EQ(st.chunks().size(), 37u);
  for (const auto& [k, c] : st.chunks()) {
    int dx = k.cx - pc.cx, dz = k.cz - pc.cz;
    EXPECT_LE(dx * dx + dz * dz, 12) << k.cx << "," << k.cz;
  }
  EXPECT_TRUE(st.chunks().count({pc.cx + 3, pc.cz}));
  // The disc holds offsets with dx * dx + dz * dz up to 12: (3, 1) gives 10 and is in, (3, 2) and
  // (-2, -3) give 13 and are out.
  EXPECT_TRUE(st.chunks().count({pc.cx + 3, pc.cz + 1}));
  EXPECT_FALSE(st.chunks().count({pc.cx + 3, pc.cz + 2}));
  EXPECT_FALSE(st.chunks().count({pc.cx - 2, pc.cz - 3}));
}

TEST_F(StreamTest, QueueIsOrderedByDistanceFromTheMapCentre) {
  ChunkKey pc{6, 4};
  st.stream(pc);
  ASSERT_GT(st.queue().size(), 2u);
  auto d2 = [](ChunkKey k) { return k.cx * k.cx + k.cz * k.cz; };
  for (size_t i = 1; i < st.queue().size(); ++i) EXPECT_LE(d2(st.queue()[i - 1]), d2(st.queue()[i]));
  // The two built first are the nearest of the disc to chunk (0, 0), not the player's own.
  EXPECT_FALSE(st.chunks().count(pc));
  // With the player at (6, 4), the first two built are (3, 3) and (4, 2), at squared distances 18
  // and 20 from chunk (0, 0); the player's own chunk is at 52.
  for (const auto& [k, c] : st.chunks()) EXPECT_LE(d2(k), d2(st.queue().front()));
}

TEST_F(StreamTest, MovingOneChunkQueuesTheNewColumnAndFreesNothing) {
  stream_until_idle({0, 0});
  ASSERT_EQ(st.chunks().size(), 37u);
  st.gen_budget = 0;  // only enqueue and free in this pass
  st.stream({1, 0});
  EXPECT_EQ(st.chunks().size(), 37u);
  // Each of the disc's seven rows gains one chunk at its leading end. The chunks left behind at cx
  // = -3 are 4 away from the new centre, which is still near enough to keep.
  EXPECT_EQ(st.queue().size(), 7u);
  for (ChunkKey k : st.queue()) EXPECT_GE(k.cx, 1);
  st.gen_budget = 2;
}

TEST_F(StreamTest, ChunksBeyondFourAreFreedWithTheirContent) {
  stream_until_idle({0, 0});
  // Content records as the content builders would leave them.
  ChunkRecord& edge = *st.chunk({-3, 0});
  auto tree = std::make_shared<TreeRecord>();
  tree->key = {-3, 0};
  // The tree is listed both in its chunk's record and in the forest, and freeing must clear it
  // from the forest too. The test's own pointer keeps the record readable afterwards.
  edge.trees.push_back(tree);
  w.forest.trees.push_back(tree);
  auto rock = std::make_shared<RockRecord>();
  rock->key = {-3, 0};
  // The rock's node hangs on the world, not on the chunk's node, and the chunk's record does not
  // list it. Only rock->key ties it to the chunk, so freeing has to find it by key.
  auto* rock_node = w.add(std::make_unique<eng::MeshInstance>("Rock"));
  rock->node = rock_node->handle<eng::MeshInstance>();
  w.forest.rocks.push_back(rock);
  auto keep = std::make_shared<RockRecord>();
  keep->key = {0, 0};
  w.forest.rocks.push_back(keep);
  // A handle can be tested after its node is gone, where a plain pointer would dangle. The
  // reference edge must not be used once the chunk is freed either.
  eng::Handle<eng::Node> edge_node = edge.node->handle();

  st.gen_budget = 0;
  st.stream({1, 0});  // -3 is 4 away: kept
  EXPECT_TRUE(st.chunks().count({-3, 0}));
  st.stream({2, 0});  // now 5 away: freed
  s.end_frame();
  EXPECT_FALSE(st.chunks().count({-3, 0}));
  EXPECT_FALSE(edge_node);
  EXPECT_FALSE(tree->alive);
  const Forest& f = w.forest;
  EXPECT_EQ(std::count(f.trees.begin(), f.trees.end(), tree), 0);
  EXPECT_FALSE(rock->node);
  EXPECT_EQ(std::count(f.rocks.begin(), f.rocks.end(), rock), 0);
  EXPECT_EQ(std::count(f.rocks.begin(), f.rocks.end(), keep), 1);
  for (const auto& r : f.rocks)
    EXPECT_TRUE(r == keep || st.chunks().count(r->key)) << r->key.cx << "," << r->key.cz;
  for (const auto& t : f.trees) EXPECT_TRUE(st.chunks().count(t->key));
  for (const auto& [k, c] : st.chunks()) {
    EXPECT_LE(std::abs(k.cx - 2), 4);
    EXPECT_LE(std::abs(k.cz), 4);
  }
  st.gen_budget = 2;
}

TEST_F(StreamTest, EnsuredChunkIsTakenFromTheQueueWithoutASecondBuild) {
  ChunkKey pc{0, 0};
  st.stream(pc);
  ASSERT_FALSE(st.queue().empty());
  // The back of the queue is built last, so this key is still waiting when the chunk is built
  // directly.
  ChunkKey last = st.queue().back();
  w.ensure_chunk_at(64.0 * last.cx + 10, 64.0 * last.cz + 50);
  ASSERT_TRUE(st.chunks().count(last));
  eng::Object3D* built = st.chunks().at(last).node;
  w.ensure_chunk_at(64.0 * last.cx + 1, 64.0 * last.cz + 1);  // present: nothing happens
  EXPECT_EQ(st.chunks().at(last).node, built);
  EXPECT_EQ(st.queue().back(), last);  // ensure_chunk_at leaves the queue alone
  stream_until_idle(pc);
  // The same node pointer shows that the queued key was dropped when its turn came, not built a
  // second time.
  EXPECT_EQ(st.chunks().at(last).node, built);
  EXPECT_EQ(st.chunks().size(), 37u);
}

TEST_F(StreamTest, TakenBuiltKeyStillUsesBudget) {
  st.stream({0, 0});
  ASSERT_GE(st.queue().size(), 2u);
  ChunkKey first = st.queue()[0], second = st.queue()[1];
  w.ensure_chunk_at(64.0 * first.cx, 64.0 * first.cz);
  // Three chunks exist here: two from the first pass and one built directly. The next pass takes
  // two keys, finds the first present and builds only the second.
  size_t before = st.chunks().size();
  st.stream({0, 0});
  EXPECT_EQ(st.chunks().size(), before + 1);  // first was already built, only second is new
  EXPECT_TRUE(st.chunks().count(second));
}

TEST_F(StreamTest, StandingStillBuildsNothingMore) {
  stream_until_idle({-4, 7});
  std::map<ChunkKey, eng::Object3D*> nodes;
  for (const auto& [k, c] : st.chunks()) nodes[k] = c.node;
  for (int i = 0; i < 5; ++i) st.stream({-4, 7});
  ASSERT_EQ(st.chunks().size(), nodes.size());
  for (const auto& [k, c] : st.chunks()) EXPECT_EQ(c.node, nodes.at(k));
  // A cleared queue with chunks missing is filled again on the next pass.
  st.free_chunk({-4, 8});
  s.end_frame();
  st.stream({-4, 7});
  EXPECT_TRUE(st.chunks().count({-4, 8}));
}

TEST(MemoryBudget, HysteresisBetweenTheMarks) {
  World w;
  ChunkStreamer& chunks = w.terrain.streamer;
  struct Step {
    double mib;
    int budget;
  } steps[] = {{100, 2}, {300, 1}, {200, 1}, {261, 1},   {150, 1},
               {140, 2}, {200, 2}, {260, 2}, {260.5, 1}, {149.9, 2}};
  // The steps run in order on one streamer, since a reading from 150 to 260, both included, keeps
  // the budget set before it. So 200 gives 1 after 300 but 2 after 140.
  for (const Step& st : steps) {
    chunks.apply_memory_reading(st.mib);
    EXPECT_EQ(chunks.gen_budget, st.budget) << st.mib << " MiB";
  }
}

TEST_F(StreamTest, MemoryIsCheckedEvery120FramesFromTheProcess) {
  double mib = double(eng::static_memory_bytes()) / 1048576.0;
  ASSERT_GT(mib, 1.0);  // the process's memory is readable
  // Both starting budgets are tried because a reading between the marks must leave either of them
  // as it was.
  for (int start : {1, 2}) {
    st.gen_budget = start;
    st.mem_warn = 0;
    w.step_around({5000, 5000}, 0.016);  // at sea: a cheap frame
    EXPECT_EQ(st.mem_warn, 1);
    EXPECT_EQ(st.gen_budget, start);  // no check on frame 1
    // The counter goes up before the check, so starting from 119 makes this frame the 120th, the
    // one that reads the memory.
    st.mem_warn = 119;
    w.step_around({5000, 5000}, 0.016);
    EXPECT_EQ(st.mem_warn, 120);
    int want = mib > 260.0 ? 1 : mib < 150.0 ? 2 : start;
    EXPECT_EQ(st.gen_budget, want) << mib << " MiB";
  }
}

TEST(ChunkKeys, FloorTowardMinusInfinity) {
  // Chunks are 64 wide and keys round down: -0.01 and -64 both give -1, -64.01 gives -2, and -1000
  // / 64 = -15.6 gives -16. Rounding toward zero would put -0.01 in chunk 0 and make that chunk
  // twice as wide.
  struct Case {
    double x, z;
    int cx, cz;
  } cases[] = {
      {0, 0, 0, 0}, {63.99, 64, 0, 1}, {-0.01, -64, -1, -1}, {-64.01, 127.9, -2, 1}, {1000, -1000, 15, -16}};
  for (const Case& c : cases) {
    ChunkKey k = chunk_key(c.x, c.z);
    EXPECT_EQ(k.cx, c.cx) << c.x;
    EXPECT_EQ(k.cz, c.cz) << c.z;
  }
}

}  // namespace
}  // namespace jz
