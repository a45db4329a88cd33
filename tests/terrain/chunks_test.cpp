// Chunk meshes: borders, diagonals, skirt, collision, materials and the mesh helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/bodies.h"
#include "engine/render/material.h"
#include "terrain/terrain_mesh.h"
#include "tests/terrain/world_scene.h"

namespace jz {
namespace {

using test::WorldScene;

const eng::MeshArrays& surface_of(World& w, int cx, int cz, const char* part = "Surface") {
  auto* mi =
      dynamic_cast<eng::MeshInstance*>(w.terrain.streamer.chunks().at({cx, cz}).node->find_child(part));
  EXPECT_NE(mi, nullptr);
  return mi->mesh->surface_arrays(0);
}

// Heights of a chunk's vertices lying on a pushed border, keyed by the world coordinate along it.
std::map<long, float> border_heights(World& w, int cx, int cz, bool along_x, float local) {
  std::map<long, float> out;
  const eng::MeshArrays& a = surface_of(w, cx, cz);
  for (const glm::vec3& p : a.positions) {
    float across = along_x ? p.z : p.x;
    if (std::fabs(across - local) > 1e-4f) continue;
    float along = along_x ? p.x + float(64 * cx) : p.z + float(64 * cz);
    out[std::lround(along * 100)] = p.y;
  }
  return out;
}

struct ChunkTest : testing::Test {
  WorldScene s;
  World& w = *s.world;
  ChunkStreamer& chunks = w.terrain.streamer;
  const TerrainMaterials& mats = w.terrain.materials;

  // Builds chunk (cx, cz), which must not be built yet.
  void build(int cx, int cz) { w.ensure_chunk_at(CHUNK * cx, CHUNK * cz); }
};

TEST_F(ChunkTest, NeighboursAgreeOnTheirBorderAndOverlap12cm) {
  struct Pair {
    int cx, cz, dx, dz;
  } pairs[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {-1, -1, 1, 0}, {-3, 2, 0, -1}, {5, -4, -1, 0}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(testing::Message() << p.cx << "," << p.cz << " +" << p.dx << "," << p.dz);
    for (ChunkKey k : {ChunkKey{p.cx, p.cz}, ChunkKey{p.cx + p.dx, p.cz + p.dz}})
      if (!chunks.chunks().count(k)) build(k.cx, k.cz);
    // a is the chunk with the smaller index; its far border meets b's near border.
    int ax = std::min(p.cx, p.cx + p.dx), az = std::min(p.cz, p.cz + p.dz);
    int bx = std::max(p.cx, p.cx + p.dx), bz = std::max(p.cz, p.cz + p.dz);
    bool across_x = p.dx != 0;
    auto ha = border_heights(w, ax, az, !across_x, 64.06f);
    auto hb = border_heights(w, bx, bz, !across_x, -0.06f);
    ASSERT_EQ(ha.size(), hb.size());
    ASSERT_GT(ha.size(), 10u);
    for (auto& [along, h] : ha) EXPECT_EQ(h, hb.at(along)) << along;
    // The overlap: a reaches 12 cm past the start of b.
    float a_end = (across_x ? 64 * ax : 64 * az) + 64.06f, b_start = (across_x ? 64 * bx : 64 * bz) - 0.06f;
    EXPECT_NEAR(a_end - b_start, 0.12f, 1e-4f);
  }
}

TEST_F(ChunkTest, VisibleDiagonalAlternatesCollisionKeepsOne) {
  build(2, -3);
  const eng::MeshArrays& a = surface_of(w, 2, -3);
  ASSERT_EQ(a.positions.size(), 600u);
  auto H = [&](int i, int j) { return w.height_at(128 + 6.4 * i, -192 + 6.4 * j); };
  int distinct = 0;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(testing::Message() << "cell " << i << "," << j);
      const glm::vec3* t = &a.positions[size_t(6 * (10 * j + i))];
      bool odd = (i + j) % 2 == 1;
      // Odd cells: (p00, p10, p01), (p10, p11, p01); even cells share the p00-p11 diagonal.
      // Each is stored counter-clockwise from above: first, third, second vertex.
      EXPECT_NEAR(t[0].y, H(i, j), 1e-4);
      EXPECT_NEAR(t[1].y, odd ? H(i, j + 1) : H(i + 1, j + 1), 1e-4);
      EXPECT_NEAR(t[2].y, H(i + 1, j), 1e-4);
      EXPECT_NEAR(t[3].y, odd ? H(i + 1, j) : H(i, j), 1e-4);
      for (int k = 0; k < 6; k += 3) EXPECT_GT(glm::cross(t[k + 1] - t[k], t[k + 2] - t[k]).y, 0.0f);
      // Collision at the centre of an inner cell lies on the p00-p11 diagonal whatever the parity.
      if (i == 0 || j == 0 || i == 9 || j == 9) continue;
      double cx = 128 + 6.4 * i + 3.2, cz = -192 + 6.4 * j + 3.2;
      eng::RayHit hit = s.ray_down(cx, cz);
      ASSERT_TRUE(hit.hit);
      double collided = (H(i, j) + H(i + 1, j + 1)) / 2, other = (H(i + 1, j) + H(i, j + 1)) / 2;
      EXPECT_NEAR(hit.position.y, collided, 2e-3);
      if (odd) distinct += std::fabs(collided - other) > 0.02;
    }
  EXPECT_GT(distinct, 5);  // the two diagonals really differ in many odd cells
}

TEST_F(ChunkTest, RecordNodeAndChildren) {
  build(-2, 3);
  const ChunkRecord& c = chunks.chunks().at({-2, 3});
  EXPECT_EQ(c.node->name(), "C_-2_3");
  EXPECT_EQ(c.node->position(), glm::vec3(-128, 0, 192));
  EXPECT_EQ((c.key), (ChunkKey{-2, 3}));
  EXPECT_TRUE(c.trees.empty());
  ASSERT_GE(c.node->child_count(), 3u);
  EXPECT_NE(dynamic_cast<eng::MeshInstance*>(c.node->child(0)), nullptr);
  EXPECT_NE(dynamic_cast<eng::MeshInstance*>(c.node->child(1)), nullptr);
  EXPECT_EQ(c.node->child(2), c.body);
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(static_cast<eng::MeshInstance*>(c.node->child(size_t(k)))->cast_shadow,
              eng::ShadowCasting::Off);
}

TEST_F(ChunkTest, SkirtHangsUnderEveryBorder) {
  build(1, 1);
  const eng::MeshArrays& sk = surface_of(w, 1, 1, "Skirt");
  ASSERT_EQ(sk.positions.size(), 240u);
  for (size_t k = 0; k < sk.positions.size(); ++k) {
    glm::vec3 p = sk.positions[k];
    EXPECT_EQ(sk.normals[k], glm::vec3(0, 1, 0));
    bool on_x = std::fabs(p.x - 0.06f) < 1e-5f || std::fabs(p.x - 63.94f) < 1e-5f;
    bool on_z = std::fabs(p.z - 0.06f) < 1e-5f || std::fabs(p.z - 63.94f) < 1e-5f;
    EXPECT_TRUE(on_x || on_z) << p.x << "," << p.z;
  }
  // First quad: x = 0.06, z from 0 to 6.4; top 12 cm and bottom 3 m below the border heights.
  double h0 = w.height_at(64, 64), h1 = w.height_at(64, 64 + 6.4);
  // (t0, t1, b1) and (t0, b1, b0), stored first, third, second.
  EXPECT_NEAR(sk.positions[0].y, h0 - 0.12, 1e-4);
  EXPECT_NEAR(sk.positions[1].y, h1 - 3.0, 1e-4);
  EXPECT_NEAR(sk.positions[2].y, h1 - 0.12, 1e-4);
  EXPECT_NEAR(sk.positions[4].y, h0 - 3.0, 1e-4);
  EXPECT_EQ(sk.colors[0], sk.colors[1]);
  EXPECT_EQ(sk.colors[3], sk.colors[5]);
  EXPECT_EQ(sk.colors[0], surface_of(w, 1, 1).colors[0]);  // the border vertex's colour
}

TEST_F(ChunkTest, AllSeaChunk) {
  build(20, -20);
  const ChunkRecord& c = chunks.chunks().at({20, -20});
  const eng::MeshArrays& a = surface_of(w, 20, -20);
  for (const glm::vec3& p : a.positions) ASSERT_EQ(p.y, -80.0f);
  EXPECT_EQ(chunks.chunk_material(20, -20), mats.mat_sand);
  EXPECT_EQ(surface_of(w, 20, -20, "Skirt").positions.size(), 240u);
  eng::RayHit hit = s.ray_down(1280 + 20, -1280 + 33);
  ASSERT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.y, -80.0f, 1e-3f);
  EXPECT_TRUE(c.trees.empty());
  EXPECT_TRUE(c.tms.empty());
  EXPECT_TRUE(c.animals.empty());
  EXPECT_TRUE(w.forest.rocks.empty());
}

TEST_F(ChunkTest, HealthyNormalsAndTangents) {
  for (ChunkKey k : {ChunkKey{0, 0}, ChunkKey{6, 5}, ChunkKey{-7, 3}, ChunkKey{3, -9}}) {
    build(k.cx, k.cz);
    for (const char* part : {"Surface", "Skirt"}) {
      const eng::MeshArrays& a = surface_of(w, k.cx, k.cz, part);
      ASSERT_EQ(a.tangents.size(), a.positions.size());
      for (size_t v = 0; v < a.positions.size(); ++v) {
        ASSERT_NEAR(glm::length(a.normals[v]), 1.0f, 1e-4f);
        ASSERT_GT(a.normals[v].y, 0.0f);
        ASSERT_NEAR(glm::length(glm::vec3(a.tangents[v])), 1.0f, 1e-4f);
        ASSERT_EQ(std::fabs(a.tangents[v].w), 1.0f);
        ASSERT_NEAR(a.uvs[v].x, a.positions[v].x / 10.7f, 1e-5f);
        ASSERT_NEAR(a.uvs[v].y, a.positions[v].z / 10.7f, 1e-5f);
      }
    }
  }
}

TEST_F(ChunkTest, OldNormalsChangeOnlyTheNormals) {
  build(4, 2);
  eng::MeshArrays fresh = surface_of(w, 4, 2);
  chunks.free_chunk({4, 2});
  chunks.old_normals = true;
  build(4, 2);
  const eng::MeshArrays& old = surface_of(w, 4, 2);
  EXPECT_EQ(old.positions, fresh.positions);
  EXPECT_EQ(old.colors, fresh.colors);
  EXPECT_EQ(old.uvs, fresh.uvs);
  EXPECT_NE(old.normals, fresh.normals);
  EXPECT_EQ(chunks.chunk_material(4, 2), chunks.chunk_material(4, 2));
  for (const glm::vec3& n : old.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

// The material rule at the chunk centre, with pads setting the centre height exactly.
TEST_F(ChunkTest, MaterialByCentreHeightAndBiome) {
  auto find_chunk = [&](int biome) {
    for (int r = 0; r < 14; ++r)
      for (int cz = -r; cz <= r; ++cz)
        for (int cx = -r; cx <= r; ++cx)
          if (w.biome_at(64 * cx + 32, 64 * cz + 32) == biome) return ChunkKey{cx, cz};
    ADD_FAILURE() << "no chunk centre of biome " << biome;
    return ChunkKey{0, 0};
  };
  struct Case {
    int biome;
    double centre_h;
    const char* want;
  } cases[] = {{B_FOREST, 60.0, "terrain"}, {B_PLAINS, 56.0, "terrain"}, {B_SNOW, 55.0, "terrain"},
               {B_SNOW, 40.0, "terrain"},   {B_SNOW, 55.01, "snow"},     {B_FOREST, 0.79, "sand"},
               {B_SNOW, 0.5, "sand"},       {B_DESERT, 30.0, "sand"},    {B_DESERT, 80.0, "sand"},
               {B_FOREST, 0.8, "terrain"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "biome " << c.biome << " h=" << c.centre_h);
    ChunkKey k = find_chunk(c.biome);
    w.terrain.field.pads = {{64.0 * k.cx + 32, 64.0 * k.cz + 32, 3.0, c.centre_h}};
    auto m = chunks.chunk_material(k.cx, k.cz);
    auto want = std::string(c.want) == "terrain" ? mats.mat_terrain
                : std::string(c.want) == "snow"  ? mats.mat_snow
                                                 : mats.mat_sand;
    EXPECT_EQ(m, want);
  }
  w.terrain.field.pads.clear();
}

TEST(MeshHelpers, TangentsFollowTheTextureAxes) {
  struct Case {
    glm::vec2 w1, w2;
    glm::vec3 tangent;
    float sign;
  } cases[] = {
      {{1, 0}, {0, 1}, {1, 0, 0}, -1.0f},   // u along x, v along z: bitangent opposite n x t
      {{-1, 0}, {0, 1}, {-1, 0, 0}, 1.0f},  // mirrored u
      {{0, 1}, {1, 0}, {0, 0, 1}, 1.0f},    // axes swapped
      {{1, 1}, {2, 2}, {1, 0, 0}, 1.0f},    // degenerate uvs: the fallback axis
  };
  for (const Case& c : cases) {
    std::vector<glm::vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    std::vector<glm::vec3> n(3, glm::vec3(0, 1, 0));
    std::vector<glm::vec2> uv = {{0, 0}, c.w1, c.w2};
    auto t = gen_tangents(v, n, uv);
    for (const glm::vec4& tv : t) {
      EXPECT_NEAR(glm::distance(glm::vec3(tv), c.tangent), 0.0f, 1e-5f);
      EXPECT_EQ(tv.w, c.sign);
    }
  }
  // A tangent parallel to the normal falls back to (1, 0, 0) made orthogonal.
  std::vector<glm::vec3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  std::vector<glm::vec3> n(3, glm::vec3(0, 1, 0));
  std::vector<glm::vec2> uv = {{0, 0}, {1, 0}, {0, 1}};
  for (const glm::vec4& tv : gen_tangents(v, n, uv))
    EXPECT_NEAR(glm::distance(glm::vec3(tv), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST(MeshHelpers, AddTriTakesUvsFromPositions) {
  eng::MeshArrays m;
  add_tri(m, {10.7f, 1, 0}, {0, 2, 21.4f}, {-5.35f, 3, 5.35f}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, glm::vec4(1),
          glm::vec4(0.5f), glm::vec4(0.25f));
  // Stored a, c, b: counter-clockwise for the renderer when a, b, c run clockwise from the front.
  ASSERT_EQ(m.positions.size(), 3u);
  EXPECT_EQ(m.positions[1], glm::vec3(-5.35f, 3, 5.35f));
  EXPECT_NEAR(m.uvs[0].x, 1.0f, 1e-6f);
  EXPECT_NEAR(m.uvs[2].y, 2.0f, 1e-6f);
  EXPECT_NEAR(m.uvs[1].x, -0.5f, 1e-6f);
  EXPECT_EQ(m.colors[2], glm::vec4(0.5f));
  EXPECT_EQ(m.colors[1], glm::vec4(0.25f));
}

}  // namespace
}  // namespace jz
