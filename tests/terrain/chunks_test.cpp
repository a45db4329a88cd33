// Chunk meshes: borders, diagonals, skirt, collision, materials and the mesh helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/image.h"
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

std::shared_ptr<eng::Material> material_of(World& w, int cx, int cz, const char* part = "Surface") {
  auto* mi =
      dynamic_cast<eng::MeshInstance*>(w.terrain.streamer.chunks().at({cx, cz}).node->find_child(part));
  EXPECT_NE(mi, nullptr);
  return mi ? mi->mesh->surface_material(0) : nullptr;
}

float param_of(const std::shared_ptr<eng::ShaderMaterial>& m, const char* name) {
  return std::get<float>(m->get_param(name));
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

// The ground material's siblings skip the sand and snow blend only where the mask holds none under
// the mesh, and the side-on reads only where every normal leans up; they keep the rest of its set-up.
TEST_F(ChunkTest, GroundMaterialSkipsOnlyWhatTheMeshCannotShow) {
  TerrainMaterials& m = w.terrain.materials;
  glm::dvec2 desert{0.0}, green{0.0};
  for (double z = -900; z < 900; z += 23)
    for (double x = -900; x < 900; x += 23) {
      if (m.blend_weights(x, z).x > 0.99f) desert = {x, z};
      if (m.biome_free(x, z, x + 4, z + 4)) green = {x, z};
    }
  ASSERT_NE(desert, glm::dvec2(0.0));
  ASSERT_NE(green, glm::dvec2(0.0));
  EXPECT_FALSE(m.biome_free(desert.x, desert.y, desert.x + 4, desert.y + 4));
  // One texel of sand within a filtered read's reach of the mesh keeps the blend.
  const double texel = BMASK_SIZE / BMASK_RES;
  EXPECT_FALSE(m.biome_free(desert.x + 1.5 * texel, desert.y, desert.x + 4 * texel, desert.y + 4));
  const glm::vec3 steep = glm::normalize(glm::vec3(1.0f, 0.7f, 0.0f));
  struct Case {
    glm::dvec2 at;
    glm::vec3 normal;
    float biome, side;
  } cases[] = {
      {green, {0, 1, 0}, 0, 0}, {green, steep, 0, 1}, {desert, {0, 1, 0}, 1, 0}, {desert, steep, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " side " << c.side);
    eng::MeshArrays mesh;
    mesh.positions = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
    mesh.normals = {{0, 1, 0}, c.normal, {0, 1, 0}};
    const glm::vec3 origin(float(c.at.x), 0.0f, float(c.at.y));
    auto mat = m.ground_material(mesh, origin, GroundOrder::chunks);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(param_of(mat, "biome_blend"), c.biome);
    EXPECT_EQ(param_of(mat, "side_tex"), c.side);
    EXPECT_EQ(mat == m.mat_terrain, c.biome == 1 && c.side == 1);
    // The near field's sibling skips the same work and draws among the bodies on the ground,
    // ahead of the chunks under it.
    auto near = m.ground_material(mesh, origin, GroundOrder::near_field);
    ASSERT_NE(near, nullptr);
    EXPECT_NE(near, mat);
    EXPECT_EQ(param_of(near, "biome_blend"), c.biome);
    EXPECT_EQ(param_of(near, "side_tex"), c.side);
    EXPECT_EQ(near->get_param("nrm"), m.mat_terrain->get_param("nrm"));
    EXPECT_LT(near->render_priority, mat->render_priority);
    EXPECT_EQ(mat->render_priority, m.mat_terrain->render_priority);
    EXPECT_EQ(param_of(mat, "uv_scale"), param_of(m.mat_terrain, "uv_scale"));
    EXPECT_EQ(mat->get_param("tex"), m.mat_terrain->get_param("tex"));
    const auto& all = m.all_mats();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const auto& weak) { return weak.lock() == mat; }));
  }
}

TEST_F(ChunkTest, AllSeaChunk) {
  build(20, -20);
  const ChunkRecord& c = chunks.chunks().at({20, -20});
  const eng::MeshArrays& a = surface_of(w, 20, -20);
  for (const glm::vec3& p : a.positions) ASSERT_EQ(p.y, -80.0f);
  // Flat sea floor: a ground material without the side-on reads.
  auto mat = std::dynamic_pointer_cast<eng::ShaderMaterial>(material_of(w, 20, -20));
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat, chunks.ground_material(a, {1280.0f, 0.0f, -1280.0f}, GroundOrder::chunks));
  EXPECT_EQ(param_of(mat, "side_tex"), 0.0f);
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
  EXPECT_EQ(material_of(w, 4, 2), chunks.ground_material(old, {256.0f, 0.0f, 128.0f}, GroundOrder::chunks));
  for (const glm::vec3& n : old.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

// The mean albedo a material gives a vertex: the ground material blends by its mask, the
// others are their tint times their texture's average, both counted in linear light.
glm::vec3 albedo_of(const TerrainMaterials& mats, const eng::ShaderMaterial& m, double x, double z,
                    glm::vec3 vcol) {
  if (&m == mats.mat_terrain.get()) return mats.ground_albedo(x, z, vcol);
  auto lin = [](glm::vec3 c) { return glm::pow(c, glm::vec3(2.2f)); };
  glm::vec3 tint(std::get<glm::vec4>(m.get_param("tint")));
  glm::vec3 avg = std::get<glm::vec3>(m.get_param("avg_col"));
  return vcol * lin(tint) * lin(avg);
}

// A desert-centred chunk beside a grass-centred one: their ground meets across the shared edge
// without a step larger than the ground's own change from vertex to vertex inside the chunks.
TEST_F(ChunkTest, GroundColourDoesNotStepAtASandGrassChunkBorder) {
  auto centre_biome = [&](int cx, int cz) { return w.biome_at(64.0 * cx + 32, 64.0 * cz + 32); };
  int found = 0;
  for (int cz = -12; cz <= 12 && found < 3; ++cz)
    for (int cx = -12; cx <= 12 && found < 3; ++cx) {
      if (centre_biome(cx, cz) != B_DESERT) continue;
      int gb = centre_biome(cx + 1, cz);
      if (gb != B_PLAINS && gb != B_FOREST) continue;
      if (w.height_at(64.0 * cx + 32, 64.0 * cz + 32) < 1.0) continue;
      ++found;
      SCOPED_TRACE(testing::Message() << "chunks " << cx << "," << cz << " | " << cx + 1 << "," << cz);
      build(cx, cz);
      build(cx + 1, cz);
      auto mat_of = [&](int kx) {
        auto* mi = dynamic_cast<eng::MeshInstance*>(chunks.chunks().at({kx, cz}).node->find_child("Surface"));
        return std::dynamic_pointer_cast<eng::ShaderMaterial>(mi->mesh->surface_material(0));
      };
      auto sand_side = mat_of(cx), grass_side = mat_of(cx + 1);
      ASSERT_TRUE(sand_side && grass_side);
      auto albedo = [&](const eng::ShaderMaterial& m, double x, double z) {
        glm::vec3 vcol(w.terrain.field.ground_color(w.biome_at(x, z), w.height_at(x, z), x, z));
        return albedo_of(mats, m, x, z, vcol);
      };
      // Mean change between neighbouring vertices inside the two chunks.
      double within = 0.0;
      int pairs = 0;
      for (int kx : {cx, cx + 1}) {
        const eng::ShaderMaterial& m = kx == cx ? *sand_side : *grass_side;
        for (int j = 0; j <= 10; ++j)
          for (int i = 0; i < 10; ++i) {
            double x = 64.0 * kx + 6.4 * i, z = 64.0 * cz + 6.4 * j;
            within += glm::length(albedo(m, x + 6.4, z) - albedo(m, x, z));
            ++pairs;
          }
      }
      within /= pairs;
      const double edge_x = 64.0 * (cx + 1);
      for (int j = 0; j <= 10; ++j) {
        double z = 64.0 * cz + 6.4 * j;
        double step = glm::length(albedo(*sand_side, edge_x, z) - albedo(*grass_side, edge_x, z));
        EXPECT_LE(step, within + 1e-6) << "z=" << z;
      }
    }
  EXPECT_GT(found, 0);
}

// Sand comes from the mask wherever the biome is desert or the ground lies at sand level, snow
// wherever the biome is snow; every chunk takes the one ground material that reads it.
TEST_F(ChunkTest, MaskMarksDesertBeachAndSnowForEveryChunk) {
  // A point well inside one biome, on ground above sand level all round.
  auto inside = [&](int biome) {
    for (double z = -900; z < 900; z += 37)
      for (double x = -900; x < 900; x += 37) {
        bool ok = true;
        for (double dz = -12; dz <= 12 && ok; dz += 6)
          for (double dx = -12; dx <= 12 && ok; dx += 6)
            ok = w.biome_at(x + dx, z + dz) == biome && w.height_at(x + dx, z + dz) > 2.0;
        if (ok) return glm::dvec2(x, z);
      }
    ADD_FAILURE() << "no ground well inside biome " << biome;
    return glm::dvec2(0.0);
  };
  struct Case {
    int biome;
    float sand, snow;
  } cases[] = {{B_DESERT, 1, 0}, {B_SNOW, 0, 1}, {B_PLAINS, 0, 0}, {B_FOREST, 0, 0}};
  for (const Case& c : cases) {
    glm::dvec2 p = inside(c.biome);
    glm::vec2 wt = mats.blend_weights(p.x, p.y);
    EXPECT_NEAR(wt.x, c.sand, 1e-4) << p.x << "," << p.y;
    EXPECT_NEAR(wt.y, c.snow, 1e-4) << p.x << "," << p.y;
    // Ground under sand or snow always keeps the blend.
    if (c.sand + c.snow > 0.0f) EXPECT_FALSE(mats.biome_free(p.x - 1, p.y - 1, p.x + 1, p.y + 1));
  }
  // A beach: land just above the sea all round, outside the desert.
  bool beach = false;
  for (double z = -1000; z < 1000 && !beach; z += 3.1)
    for (double x = -1000; x < 1000 && !beach; x += 3.1) {
      bool low = w.biome_at(x, z) != B_DESERT;
      for (double dz = -6; dz <= 6 && low; dz += 3)
        for (double dx = -6; dx <= 6 && low; dx += 3) {
          double h = w.height_at(x + dx, z + dz);
          low = h > 0.0 && h < 0.7;
        }
      if (!low) continue;
      EXPECT_GT(mats.blend_weights(x, z).x, 0.5f) << x << "," << z;
      beach = true;
    }
  EXPECT_TRUE(beach);
  EXPECT_EQ(mats.blend_weights(5000, 5000).y, 0.0f);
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
