// Seeded placement: identical content on a rebuild, skipped slots, fields per biome, rocks
// and drifts, the trunk cylinders and the ground shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/forest.h"
#include "engine/core/rng.h"
#include "engine/physics/bodies.h"
#include "engine/render/nodes.h"
#include "tests/content/content_scene.h"

namespace jz {
namespace {

using test::ContentScene;

// Holds copies of the values, so a snapshot can still be compared after its chunk is freed. The
// defaulted comparison is exact, with no float tolerance, so a rebuild has to repeat the same
// arithmetic to the last bit.
struct TreeSnap {
  glm::vec3 pos;
  double s;
  int var, idx;
  bool operator==(const TreeSnap&) const = default;
};
struct RockSnap {
  glm::vec3 pos;
  double s;
  bool operator==(const RockSnap&) const = default;
};

std::vector<TreeSnap> trees_of(const ChunkRecord& c) {
  std::vector<TreeSnap> out;
  for (const auto& t : c.trees) out.push_back({t->pos, t->s, t->var, t->idx});
  return out;
}

// Rocks sit in one list for the whole forest and not in the chunk record, so they are picked out
// by key, in list order.
std::vector<RockSnap> rocks_of(const World& w, ChunkKey k) {
  std::vector<RockSnap> out;
  for (const auto& r : w.forest.rocks)
    if (r->key == k) out.push_back({r->pos, r->s});
  return out;
}

// An unused instance keeps its index and is parked 500 below zero at a scale of 0.001. Both signs
// must be present.
bool hidden(const eng::MultiMesh& mm, int i) {
  eng::Transform3D t = mm.instance_transform(i);
  return std::fabs(t.origin.y + 500.0f) < 1e-3f && std::fabs(t.basis[0][0] - 0.001f) < 1e-6f;
}

// The slot draws of a forest chunk as the placement makes them: which slots are placed.
std::vector<bool> placed_slots(const World& w, int cx, int cz) {
  // The seed depends on the chunk alone, so this replay must make the same draws in the same order
  // as the placement. One draw more or less would shift every later slot.
  eng::Pcg32 rng(uint64_t(tree_seed(cx, cz)));
  int count = int(rng.integer(4, 8));
  std::vector<bool> placed;
  for (int t = 0; t < count; ++t) {
    double lx = 4 + rng.uniform() * 56, lz = 4 + rng.uniform() * 56;
    double h = w.height_at(64.0 * cx + lx, 64.0 * cz + lz);
    // The size is drawn before the height is judged, so a skipped slot still uses three draws: x,
    // z and size. A placed slot goes on to make eight more.
    rng.uniform(0.85, 1.6);
    bool ok = h >= 3 && h <= 110;
    placed.push_back(ok);
    if (!ok) continue;
    for (int d = 0; d < 5; ++d) rng.uniform();  // sh, sw, tilt, tiltz, yaw
    rng.integer(0, 2);
    rng.uniform();
    rng.uniform();
  }
  return placed;
}

TEST(Placement, ForestChunkBuiltTwiceGivesTheSameTreesAndFelledOnesReturn) {
  ContentScene sc;
  ChunkKey k = sc.find_chunk(B_FOREST, 520, 380);
  ChunkRecord& c = sc.build(k);
  ASSERT_FALSE(c.trees.empty());
  std::vector<TreeSnap> first = trees_of(c);
  // This shared pointer keeps the record readable after the forest has dropped it from its list.
  std::shared_ptr<TreeRecord> felled = c.trees.front();
  sc.world->forest.kill_tree(felled);
  EXPECT_FALSE(felled->alive);
  EXPECT_EQ(std::count(sc.world->forest.trees.begin(), sc.world->forest.trees.end(), felled), 0);

  // The chunk must be freed before it can be built again. From here on c may dangle, so only the
  // snapshot and the new record are used.
  sc.world->terrain.streamer.free_chunk(k);
  EXPECT_TRUE(sc.world->forest.trees.empty());
  ChunkRecord& again = sc.build(k);
  EXPECT_EQ(trees_of(again), first);
  for (const auto& t : again.trees) {
    EXPECT_TRUE(t->alive);
    EXPECT_DOUBLE_EQ(t->hp, 3.0);
    EXPECT_GE(t->s, 0.85);
    EXPECT_LT(t->s, 1.6);
  }
}

TEST(Placement, SnowChunkBuiltTwiceGivesTheSameRocksAndDriftsOnOddSlots) {
  ContentScene sc;
  ChunkKey k = sc.find_chunk(B_SNOW, 600, -500, 20);
  // A failed search returns 1 << 20 for both coordinates, while a real hit lies within 20 chunks
  // of the start, so half the sentinel separates the two.
  ASSERT_LT(k.cx, 1 << 19) << "no snow chunk found";
  sc.build(k);
  std::vector<RockSnap> first = rocks_of(*sc.world, k);
  ASSERT_FALSE(first.empty());
  // The slot count is drawn from 2 to 5, and skipped slots can only lower the number of rocks.
  ASSERT_LE(first.size(), 5u);
  // A broken rock comes back with the chunk.
  sc.world->forest.kill_rock(sc.world->forest.rocks.front());
  sc.world->terrain.streamer.free_chunk(k);
  EXPECT_TRUE(rocks_of(*sc.world, k).empty());
  sc.build(k);
  EXPECT_EQ(rocks_of(*sc.world, k), first);

  // Replay the draws: slot i is a drift exactly when i is odd.
  eng::Pcg32 rng(uint64_t(rock_seed(k.cx, k.cz)));
  int n = int(rng.integer(2, 5));
  // Counts placed rocks apart from slots: if slot 1 is skipped, slot 2 is the rock at index 1 and
  // still counts as even.
  size_t seen = 0;
  for (int i = 0; i < n; ++i) {
    double ax = 64.0 * k.cx + rng.uniform() * 64, az = 64.0 * k.cz + rng.uniform() * 64;
    double h = sc.world->height_at(ax, az);
    // Here the height is judged before the size is drawn, so a skipped slot uses just its two
    // position draws.
    if (h < 2 || h > 250) continue;
    bool drift = i % 2 == 1;
    double s = drift ? rng.uniform(1.1, 2.6) : rng.uniform(0.7, 1.6);
    // Only a plain rock makes these three extra draws. Leaving them out, or making them for a
    // drift, would put all later slots out of step.
    if (!drift) rng.uniform(), rng.uniform(), rng.uniform();
    rng.uniform(), rng.uniform(), rng.uniform();
    ASSERT_LT(seen, first.size());
    EXPECT_FLOAT_EQ(first[seen].pos.x, float(ax));
    EXPECT_DOUBLE_EQ(first[seen].s, s);
    // Indexing the full list by seen works because k is the only chunk built at this point.
    eng::MeshInstance* node = sc.world->forest.rocks[seen]->node.get();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name(), drift ? "Drift" : "Rock");
    // The node sits below the ground height in proportion to its size: a drift of size 2 is sunk
    // by 0.9, a rock of size 1 by 0.3.
    EXPECT_NEAR(node->position().y, h - (drift ? 0.45 : 0.3) * s, 1e-3);
    ++seen;
  }
  EXPECT_EQ(seen, first.size());
}

TEST(Placement, ASkippedSlotStaysHiddenAndConsumesNoFurtherDraws) {
  ContentScene sc;
  // A forest chunk where some slot lands below 3 m or above 110 m.
  ChunkKey found{1 << 20, 0};
  std::vector<bool> slots;
  for (int cz = -14; cz <= 14 && found.cx == (1 << 20); ++cz)
    for (int cx = -14; cx <= 14; ++cx) {
      if (sc.world->biome_at(64.0 * cx + 32, 64.0 * cz + 32) != B_FOREST) continue;
      // The replay needs heights alone, so the search builds no chunk.
      slots = placed_slots(*sc.world, cx, cz);
      // Both kinds are needed: a skipped slot to look at, and a placed one so that the indices
      // compared below are not empty.
      if (std::count(slots.begin(), slots.end(), false) > 0 &&
          std::count(slots.begin(), slots.end(), true) > 0) {
        found = {cx, cz};
        break;
      }
    }
  ASSERT_NE(found.cx, 1 << 20) << "no forest chunk with a skipped slot";
  ChunkRecord& c = sc.build(found);
  std::vector<int> expect_idx;
  // A tree keeps its slot number, not its place in the list: slots placed, skipped, placed give
  // indices 0 and 2.
  for (size_t t = 0; t < slots.size(); ++t)
    if (slots[t]) expect_idx.push_back(int(t));
  ASSERT_EQ(c.trees.size(), expect_idx.size());
  for (size_t i = 0; i < c.trees.size(); ++i) EXPECT_EQ(c.trees[i]->idx, expect_idx[i]);
  ASSERT_EQ(c.tms.size(), 3u);
  for (size_t t = 0; t < slots.size(); ++t) {
    if (slots[t]) continue;
    for (auto* set : c.tms) EXPECT_TRUE(hidden(*set->multimesh, int(t)));
    // Each slot owns three proxy instances in a row, so slot 2 has 6, 7 and 8.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(hidden(*c.proxy->multimesh, 3 * int(t) + k));
  }
}

TEST(Placement, ForestChunkHasSetsProxiesCylindersAndAShadow) {
  ContentScene sc;
  ChunkRecord& c = sc.build(sc.find_chunk(B_FOREST, 520, 380));
  ASSERT_EQ(c.tms.size(), 3u);
  ASSERT_TRUE(c.proxy);
  int slots = c.tms[0]->multimesh->instance_count();
  EXPECT_GE(slots, 4);
  EXPECT_LE(slots, 8);
  EXPECT_EQ(c.proxy->multimesh->instance_count(), 3 * slots);
  // The flat unlit proxies only cast the crowns' shadows: drawn, they showed as a dark disc
  // inside every near crown.
  EXPECT_EQ(c.proxy->cast_shadow, eng::ShadowCasting::ShadowsOnly);
  for (auto* set : c.tms) EXPECT_EQ(set->cast_shadow, eng::ShadowCasting::Off);
  for (const auto& t : c.trees) {
    // Shown in its own variant's set only, at the foot in chunk-local space.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(hidden(*c.tms[v]->multimesh, t->idx), v != t->var);
    glm::vec3 o = c.tms[t->var]->multimesh->instance_transform(t->idx).origin;
    // Instances are chunk-local and records are in world space: a local x of 10 in chunk 8 is 522.
    EXPECT_NEAR(o.x + 64.0f * t->key.cx, t->pos.x, 1e-3);
    EXPECT_NEAR(o.z + 64.0f * t->key.cz, t->pos.z, 1e-3);
    ASSERT_TRUE(t->shape);
    EXPECT_EQ(t->shape->parent(), c.body);
  }
  ASSERT_TRUE(c.smi);
  // One mesh carries the shadows of the whole chunk, 36 triangles to a tree.
  EXPECT_EQ(c.smi->mesh->triangle_count(), 36 * c.trees.size());
  EXPECT_EQ(c.smi->cast_shadow, eng::ShadowCasting::Off);
}

// Sets shown per variant: whether each chunk set is visible, against its live trees.
void expect_sets_follow_live_trees(const ChunkRecord& c) {
  for (int v = 0; v < int(c.tms.size()); ++v) {
    // The alive check matters because a felled tree can still be in the chunk's list.
    const bool used =
        std::any_of(c.trees.begin(), c.trees.end(), [&](const auto& t) { return t->alive && t->var == v; });
    EXPECT_EQ(c.tms[v]->visible, used) << "variant " << v;
  }
}

TEST(Placement, AVariantsSetIsDrawnOnlyWhileALiveTreeUsesIt) {
  ContentScene sc;
  // A forest chunk where one variant has no tree at all.
  ChunkRecord* c = nullptr;
  // Both loops stop once c is set, so no further chunk is built after the pointer is taken.
  for (int cz = -14; cz <= 14 && !c; ++cz)
    for (int cx = -14; cx <= 14 && !c; ++cx) {
      if (sc.world->biome_at(64.0 * cx + 32, 64.0 * cz + 32) != B_FOREST) continue;
      ChunkRecord& built = sc.build({cx, cz});
      // A chunk without trees would meet the condition trivially and leave no front tree to fell.
      if (built.trees.empty() || built.tms.size() != 3u) continue;
      for (int v = 0; v < 3; ++v)
        if (std::none_of(built.trees.begin(), built.trees.end(), [&](const auto& t) { return t->var == v; }))
          c = &built;
    }
  ASSERT_TRUE(c) << "no forest chunk with an unused variant";
  expect_sets_follow_live_trees(*c);
  // Felling every tree of one variant hides its set; the others stay as they were.
  const int var = c->trees.front()->var;
  // Iterates over a copy, so felling may change the chunk's own list without disturbing the loop.
  const std::vector<std::shared_ptr<TreeRecord>> all = c->trees;
  for (const auto& t : all)
    if (t->var == var) sc.world->forest.kill_tree(t);
  EXPECT_FALSE(c->tms[var]->visible);
  expect_sets_follow_live_trees(*c);
}

TEST(Placement, PlainsChunkHasNoTreeFields) {
  ContentScene sc;
  ChunkKey k = sc.find_chunk(B_PLAINS, 0, 0, 20);
  ASSERT_LT(k.cx, 1 << 19);
  ChunkRecord& c = sc.build(k);
  EXPECT_TRUE(c.tms.empty());
  EXPECT_FALSE(c.proxy);
  EXPECT_FALSE(c.smi);
  EXPECT_TRUE(c.trees.empty());
}

TEST(Placement, NoNewRocksWhileMoreThanFiftyExist) {
  ContentScene sc;
  ChunkKey k = sc.find_chunk(B_SNOW, 600, -500, 20);
  // 51 is the smallest count above the limit. The blank records only have to be counted.
  for (int i = 0; i < 51; ++i) sc.world->forest.rocks.push_back(std::make_shared<RockRecord>());
  sc.build(k);
  EXPECT_EQ(sc.world->forest.rocks.size(), 51u);
}

TEST(TreeShadows, OverheadSunShiftsTowardPlusXAndFellingRebuildsWithoutTheTree) {
  ContentScene sc;
  // Set before the build, because the shadow mesh is made there from the sun's direction. A
  // vertical sun has no horizontal part, so the shift falls back to +x.
  sc.world->sun_dir = {0.0f, -1.0f, 0.0f};
  ChunkRecord& c = sc.build(sc.find_chunk(B_FOREST, 520, 380));
  ASSERT_TRUE(c.smi);
  const auto& t = c.trees.front();
  // The first vertex is the ellipse centre of the first live tree: 3 s (0.9 + 1.2) toward +x.
  glm::vec3 centre = c.smi->mesh->surface_arrays(0).positions[0];
  // For a tree of size 1 the centre lies 6.3 east of the foot.
  EXPECT_NEAR(centre.x + 64.0f * c.key.cx, t->pos.x + 3.0 * t->s * 2.1, 1e-3);
  EXPECT_NEAR(centre.z + 64.0f * c.key.cz, t->pos.z, 1e-3);
  size_t before = c.smi->mesh->triangle_count();
  sc.world->forest.kill_tree(t);
  // Felling the only tree removes the shadow node altogether. Otherwise the mesh is rebuilt 36
  // triangles smaller, for example from 108 to 72 with three trees.
  ASSERT_EQ(c.smi == nullptr, c.trees.size() == 1);
  if (c.smi) EXPECT_EQ(c.smi->mesh->triangle_count(), before - 36);
  EXPECT_TRUE(hidden(*c.tms[t->var]->multimesh, t->idx));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(hidden(*c.proxy->multimesh, 3 * t->idx + k));
  // The trunk's collision shape goes with the tree, so nothing invisible is left to block the way.
  EXPECT_FALSE(t->shape);
}

}  // namespace
}  // namespace jz
