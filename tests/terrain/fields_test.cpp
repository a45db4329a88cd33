// Far field, near-field patch, ground detail and water.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/material.h"
#include "tests/terrain/world_scene.h"

namespace jz {
namespace {

using test::WorldScene;

// The second component holds world z, not a height: FOREST_PT is x 300, z 4, which is why later
// calls pass p.x and p.y as the two ground coordinates.
constexpr glm::dvec2 FOREST_PT{300, 4}, AT_SEA{5000, 5000};

// Fixture for most tests here. GoogleTest constructs a new one for each TEST_F, so pads, anchors
// and patches changed in one test do not reach the next. The scene must stay the first member:
// members initialise in declaration order, w binds to its world, and the other references and
// start points are taken through w.
struct FieldTest : testing::Test {
  WorldScene s;
  World& w = *s.world;
  FarField& ff = w.terrain.far_field;
  NearField& nf = w.terrain.near_field;
  GroundDetail& detail = w.terrain.detail;
  glm::dvec2 snow_pt = w.start_for("snow");
  glm::dvec2 desert_pt = w.start_for("desert");
};

// ---- far field ----

TEST_F(FieldTest, FarFieldSinksTenMetresNearTheAnchor) {
  // The anchor is the position floored to a multiple of 128 on each axis: 37 gives 0 and -20 gives
  // -128. Cutting toward zero would give 0 for both, so the negative z tells the two apart.
  ff.rebuild_farfield(37, -20);
  EXPECT_EQ(ff.far_cx(), 0.0);
  EXPECT_EQ(ff.far_cz(), -128.0);
  EXPECT_EQ(ff.far()->position(), glm::vec3(0, 0, -128));
  const eng::MeshArrays& a = ff.far()->mesh->surface_arrays(0);
  // The mesh is unindexed, with six vertices for each cell: 24 by 24 cells make 1152 triangles.
  EXPECT_EQ(a.positions.size(), 1152u * 3);
  int near = 0, ring = 0, outer = 0;
  for (const glm::vec3& p : a.positions) {
    // Vertices are stored relative to the anchor, so dividing by 128 recovers whole grid steps
    // from it; the anchor's z of -128 is added back for the height query.
    int gi = int(std::lround(p.x / 128.0)), gj = int(std::lround(p.z / 128.0));
    double true_h = w.height_at(128.0 * gi, -128.0 + 128.0 * gj);
    double drop = true_h - p.y;
    double vd = 128.0 * std::sqrt(double(gi * gi + gj * gj));
    // Of the grid distances, 0, 128 and 181 m lie within 200 m and take the full 10 m drop. The
    // points at 256 m, two steps along one axis, get 3.7 m, and from the next distance, 286 m, the
    // drop is down to 1 m.
    if (vd <= 200.0) {
      EXPECT_NEAR(drop, 10.0, 1e-3) << gi << "," << gj;
      ++near;
    } else if (std::abs(gi) + std::abs(gj) == 2 && (gi == 0 || gj == 0)) {
      EXPECT_NEAR(drop, 3.7, 1e-3) << gi << "," << gj;
      ++ring;
    } else {
      EXPECT_NEAR(drop, 1.0, 1e-3) << gi << "," << gj;
      ++outer;
    }
  }
  // The counts make sure that each of the three branches above was really exercised.
  EXPECT_GT(near, 0);
  EXPECT_GT(ring, 0);
  EXPECT_GT(outer, 0);
}

TEST_F(FieldTest, FarFieldAtSeaIsSeaBlueUnderTheWater) {
  ff.rebuild_farfield(AT_SEA.x, AT_SEA.y);
  const eng::MeshArrays& a = ff.far()->mesh->surface_arrays(0);
  for (size_t v = 0; v < a.positions.size(); ++v) {
    // The smallest drop is 1 m, so a top of -81 m means a sea bed no higher than -80 m. The extra
    // 1e-3 absorbs float rounding.
    ASSERT_LE(a.positions[v].y, -81.0f + 1e-3f);
    // Vertex colours have the slope shading baked in: a flat vertex with normal y of 1 keeps the
    // full colour, a vertical one would keep 0.62 of it.
    float shade = 0.62f + 0.38f * a.normals[v].y;
    ASSERT_NEAR(a.colors[v].r, 0.09f * shade, 1e-5f);
    ASSERT_NEAR(a.colors[v].g, 0.3f * shade, 1e-5f);
    ASSERT_NEAR(a.colors[v].b, 0.45f * shade, 1e-5f);
  }
}

// The steps depend on their order, because each is judged against the anchor left by the one
// before. Travel is measured from the anchor and on each axis separately: from 4992, x 5120 is
// exactly 128 m and keeps the mesh, and so does 5120 on both axes, although the diagonal is 181 m.
// 5120.5 rebuilds; then 4991.9 lies 128.1 m back from 5120 and floors to 4864.
TEST_F(FieldTest, FarFieldRebuildsOnlyPast128Metres) {
  struct Step {
    double x, z;
    bool rebuilt;
    double anchor_x;
  } steps[] = {{5000, 5000, true, 4992},  {5000, 5000, false, 4992},  {5120, 5000, false, 4992},
               {5120, 5120, false, 4992}, {5120.5, 5000, true, 5120}, {5120.5, 5000, false, 5120},
               {4991.9, 5000, true, 4864}};
  const eng::Mesh* last = nullptr;
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << st.x << "," << st.z);
    w.step_around({st.x, st.z}, 0.016);
    ASSERT_NE(ff.far()->mesh, nullptr);
    // A rebuild shows as a different mesh object, so identity is compared rather than contents.
    EXPECT_EQ(ff.far()->mesh.get() != last, st.rebuilt);
    EXPECT_EQ(ff.far_cx(), st.anchor_x);
    last = ff.far()->mesh.get();
  }
}

// The far field's surface height at a world point, from its mesh (every cell split p00-p11).
double far_surface(const FarField& ff, double x, double z) {
  const eng::MeshArrays& a = ff.far()->mesh->surface_arrays(0);
  // Shifts the point so that the mesh's low corner is at zero and cell indices start at 0. The
  // point must lie inside the far field, since the indices are used without a bounds check.
  double lx = x - ff.far_cx() + 128.0 * FAR_RADIUS, lz = z - ff.far_cz() + 128.0 * FAR_RADIUS;
  int i = int(std::floor(lx / 128.0)), j = int(std::floor(lz / 128.0));
  double fx = lx / 128.0 - i, fz = lz / 128.0 - j;
  const glm::vec3* c = &a.positions[(size_t(j) * 2 * FAR_RADIUS + i) * 6];
  // add_tri stores each triangle as (a, c, b): p00, p11, p10, then p00, p01, p11.
  double h00 = c[0].y, h11 = c[1].y, h10 = c[2].y, h01 = c[4].y;
  // Picks the triangle on the point's side of the p00-p11 diagonal and interpolates in its plane.
  // With fx 0.75 and fz 0.25 the result is 0.25 h00 + 0.5 h10 + 0.25 h11. Plain bilinear
  // interpolation would differ from the drawn surface inside a cell.
  return fx >= fz ? h00 + fx * (h10 - h00) + fz * (h11 - h10) : h00 + fz * (h01 - h00) + fx * (h11 - h01);
}

// Around the snow start (hills and valleys within a far cell) and the plains start, after the
// disc has streamed in, and again after a move that rebuilds the far field: no chunk vertex lies
// below the far field, so no far-field fragment can be drawn in front of a chunk.
TEST_F(FieldTest, FarFieldStaysBelowEveryBuiltChunkVertex) {
  for (glm::dvec2 start : {snow_pt, w.start_for("plains")}) {
    // A freshly floored anchor lies less than 128 m behind the start, so going another 150 m in x
    // passes the rebuild distance.
    for (glm::dvec2 p : {start, start + glm::dvec2(150.0, -90.0)}) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
      // The streamer works over several frames, so the same position is stepped repeatedly until
      // the chunks around it exist.
      for (int f = 0; f < 25; ++f) w.step_around(p, 0.016);
      ASSERT_GE(w.terrain.streamer.chunks().size(), 37u);
      size_t checked = 0, above = 0;
      double worst = -1e9;
      for (const auto& [k, c] : w.terrain.streamer.chunks()) {
        auto* mi = dynamic_cast<eng::MeshInstance*>(c.node->find_child("Surface"));
        for (const glm::vec3& v : mi->mesh->surface_arrays(0).positions) {
          // Chunk vertices are local to their chunk, so the chunk's index times 64 m brings them
          // to world coordinates.
          double x = 64.0 * k.cx + v.x, z = 64.0 * k.cz + v.z;
          double gap = far_surface(ff, x, z) - v.y;
          worst = std::max(worst, gap);
          // Touching counts as above, because equal heights would already let the two surfaces
          // compete for the same pixels. The loop counts instead of asserting, so that a failure
          // can report the worst gap.
          above += gap >= 0.0;
          ++checked;
        }
      }
      // Without a minimum count, chunks with few or no vertices would let the zero below pass
      // unnoticed.
      EXPECT_GE(checked, 37u * 600);
      EXPECT_EQ(above, 0u) << "worst far-field height over a chunk vertex " << worst << " m";
    }
  }
}

// The far field takes the colour the textured chunks show there: the ground tint times the
// texture average, with the mask's sand and snow, not the bare tint that clips to white.
TEST_F(FieldTest, FarFieldColourIsTheGroundAlbedo) {
  for (glm::dvec2 p : {snow_pt, desert_pt, w.start_for("plains")}) {
    ff.rebuild_farfield(p.x, p.y);
    const eng::MeshArrays& a = ff.far()->mesh->surface_arrays(0);
    // The anchor's own grid point is p00 of the cell at (FAR_RADIUS, FAR_RADIUS).
    size_t v = (size_t(FAR_RADIUS) * 2 * FAR_RADIUS + FAR_RADIUS) * 6;
    double x = ff.far_cx(), z = ff.far_cz();
    // The vertex at the anchor is sunk by 10 m, and its colour is looked up 1 m above the sunk
    // height, hence true height minus 9.
    double h = w.height_at(x, z) - 9.0;
    // Below zero the far field takes the sea colour, which the formula below does not describe.
    if (h < 0.0) continue;
    glm::vec3 vcol(w.terrain.field.ground_color(w.biome_at(x, z), h, x, z));
    float shade = 0.62f + 0.38f * a.normals[v].y;
    glm::vec3 want = w.terrain.materials.ground_albedo(x, z, vcol) * shade;
    // The vertex carries the grass, the material mixes in the mask's sand and snow there.
    const TerrainMaterials& m = w.terrain.materials;
    glm::vec2 bw = m.blend_weights(x, z) * a.colors[v].a;
    // Sand is mixed in first and snow over the result, so weights of 0.5 and 0.5 leave a quarter
    // grass, a quarter sand and half snow. Sand and snow are multiplied by shade here because the
    // vertex colour already contains it.
    glm::vec3 shown = glm::mix(glm::mix(glm::vec3(a.colors[v]), shade * m.sand_albedo(), bw.x),
                               shade * m.snow_albedo(), bw.y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], want[k], 1e-5f) << p.x << "," << p.y;
    // An upper limit well short of 1 keeps the colour from clipping to white.
    EXPECT_LT(std::max({shown.r, shown.g, shown.b}), 0.8f);
  }
  auto mat = std::dynamic_pointer_cast<eng::ShaderMaterial>(ff.far()->mesh->surface_material(0));
  ASSERT_TRUE(mat);
  EXPECT_EQ(std::get<float>(mat->get_param("far_mask")), 1.0f);
  EXPECT_TRUE(std::get<std::shared_ptr<eng::Texture>>(mat->get_param("bmask")));
}

// Around the snow start the biome border runs through 128 m cells: no cell may blend a green
// corner up to a snow corner (the ridge sawtooth); its corners differ only by the grass's tint.
TEST_F(FieldTest, FarFieldCellsDoNotBlendGrassUpToSnow) {
  ff.rebuild_farfield(snow_pt.x, snow_pt.y);
  const eng::MeshArrays& a = ff.far()->mesh->surface_arrays(0);
  const TerrainMaterials& m = w.terrain.materials;
  int border_cells = 0;
  for (size_t t = 0; t + 2 < a.positions.size(); t += 3) {
    glm::vec3 c[3];
    float snow[3];
    bool land = true;
    for (int k = 0; k < 3; ++k) {
      glm::vec3 p = a.positions[t + k] + glm::vec3(float(ff.far_cx()), 0.0f, float(ff.far_cz()));
      // Dividing by the baked shading leaves the bare ground colour; otherwise a steep corner next
      // to a flat one would look like a colour change.
      c[k] = glm::vec3(a.colors[t + k]) / (0.62f + 0.38f * a.normals[t + k].y);
      snow[k] = m.blend_weights(p.x, p.z).y;
      // The colour's alpha marks land, and a triangle with a sea corner is skipped because its
      // change to blue is intended.
      land = land && a.colors[t + k].a > 0.5f;
    }
    if (!land) continue;
    // Counted per triangle: one corner nearly all snow and another with nearly none.
    border_cells +=
        std::max({snow[0], snow[1], snow[2]}) > 0.9f && std::min({snow[0], snow[1], snow[2]}) < 0.1f;
    for (int k = 1; k < 3; ++k) ASSERT_LT(glm::length(c[k] - c[0]), 0.08f) << "triangle " << t / 3;
  }
  EXPECT_GT(border_cells, 4) << "the test needs a snow border among the far cells";
}

// ---- fog reach ----

TEST(FogReach, OneAtGroundLevelStretchingWithTheEyesHeight) {
  // The expected values rise from 1 at 25 m by 1 for each 50 m and stop at 5: an eye at 100 m
  // gives 1 + 75 / 50 = 2.5, and 220 m gives 4.9.
  struct Case {
    double eye, reach;
  } cases[] = {{-5, 1.0}, {2, 1.0}, {25, 1.0}, {100, 2.5}, {175, 4.0}, {220, 4.9}, {900, 5.0}};
  for (const Case& c : cases) EXPECT_NEAR(fog_reach(c.eye), c.reach, 1e-9) << c.eye;
}

// A camera high over the island stretches the fog of the world's materials and of the scene's
// environment alike; back at ground level both return to their own depths.
TEST_F(FieldTest, FogThinsForACameraHighAboveTheGround) {
  // The environment gets its own depths before the first follow_eye, since these are the base
  // values that every later reach multiplies.
  auto* holder = s.root->add(std::make_unique<eng::EnvironmentHolder>("env"));
  holder->environment = std::make_shared<eng::Environment>();
  eng::Environment& env = *holder->environment;
  env.fog_depth_begin = 45.0f;
  env.fog_depth_end = 620.0f;
  auto* cam = s.root->add(std::make_unique<eng::Camera>("cam"));
  // follow_eye takes no position, so the camera has to be the current one for its height to count.
  cam->make_current();
  auto reach_of = [&](std::shared_ptr<eng::ShaderMaterial> m) {
    return std::get<float>(m->get_param("fog_reach"));
  };
  const double g = w.ground_at(0, 260);
  struct Case {
    double lift;
    float reach;
  } cases[] = {{3.0, 1.0f}, {220.0, 4.9f}, {100.0, 2.5f}, {2.0, 1.0f}};
  // The lifts go up and then down so that scaling on top of an earlier scaling would show. At 220
  // m the near depth is 45 * 4.9 = 220.5; at 100 m it must be 45 * 2.5 = 112.5, not 220.5 * 2.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lift " << c.lift);
    cam->set_position({0.0f, float(g + c.lift), 260.0f});
    w.terrain.follow_eye();
    EXPECT_FLOAT_EQ(w.terrain.materials.fog_reach_now(), c.reach);
    EXPECT_FLOAT_EQ(reach_of(w.terrain.materials.mat_terrain), c.reach);
    EXPECT_FLOAT_EQ(
        reach_of(std::dynamic_pointer_cast<eng::ShaderMaterial>(w.terrain.water.water()->material_override)),
        c.reach);
    EXPECT_NEAR(env.fog_depth_begin, 45.0f * c.reach, 1e-3f);
    EXPECT_NEAR(env.fog_depth_end, 620.0f * c.reach, 1e-3f);
  }
}

// ---- near field ----

TEST_F(FieldTest, PatchBorderIsTheTrueHeightInteriorCarriesReliefAndLift) {
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  // 29 by 29 points at 2 m spacing span 56 m, so the corner lies 28 m before the centre on both
  // axes.
  ASSERT_EQ(nf.nf_h().size(), 841u);
  EXPECT_EQ(nf.nf_x0(), 300.0 - 28.0);
  EXPECT_EQ(nf.nf_z0(), 4.0 - 28.0);
  EXPECT_DOUBLE_EQ(nf.nf_amp(), 0.54);
  double sum = 0;
  for (int j = 0; j < 29; ++j)
    for (int i = 0; i < 29; ++i) {
      double x = nf.nf_x0() + 2 * i, z = nf.nf_z0() + 2 * j, h = nf.nf_h()[size_t(29 * j + i)];
      sum += h;
      // The outermost points must equal the terrain height exactly, so the patch joins its
      // surroundings without a step.
      if (i == 0 || j == 0 || i == 28 || j == 28) {
        EXPECT_EQ(h, w.height_at(x, z)) << i << "," << j;
      } else if (i >= 5 && j >= 5 && i <= 23 && j <= 23) {
        // From the fifth point inwards relief applies in full. The base is the higher of the
        // coarse chunk surface and the true height, and the 0.06 m lift keeps the patch from
        // coinciding with the chunk below. The points between this zone and the border are not
        // checked.
        double hd = std::max(nf.nf_coarse(x, z), w.height_at(x, z)) + 0.06 + 0.54 * nf.nf_relief(x, z);
        EXPECT_NEAR(h, hd, 1e-9) << i << "," << j;
      }
    }
  EXPECT_NEAR(nf.nf_avg(), sum / 841, 1e-9);
  EXPECT_TRUE(nf.nf_node()->visible);
  EXPECT_EQ(nf.nf_mi()->name(), "NFMesh");
  EXPECT_EQ(nf.nf_shape()->name(), "NFColl");
  // Four tiles, each with the ground material its own faces ask for and inside its quarter.
  const eng::Mesh& mesh = *nf.nf_mi()->mesh;
  ASSERT_EQ(mesh.surface_count(), 4u);
  for (size_t t = 0; t < mesh.surface_count(); ++t) {
    EXPECT_EQ(mesh.surface_material(t),
              w.terrain.streamer.ground_material(mesh.surface_arrays(t), {}, GroundOrder::near_field));
    // Tiles run along x first: tile 1 is the high x, low z quarter and tile 2 the low x, high z
    // one.
    const double tx0 = nf.nf_x0() + 28.0 * double(t % 2), tz0 = nf.nf_z0() + 28.0 * double(t / 2);
    for (glm::vec3 p : mesh.surface_arrays(t).positions) {
      ASSERT_GE(p.x, tx0 - 1e-3);
      ASSERT_LE(p.x, tx0 + 28.0 + 1e-3);
      ASSERT_GE(p.z, tz0 - 1e-3);
      ASSERT_LE(p.z, tz0 + 28.0 + 1e-3);
    }
  }
  // The walkable surface follows the patch inside it.
  EXPECT_NEAR(w.ground_at(301.3, 2.7), std::max(0.0, nf.nf_surface(301.3, 2.7)), 1e-12);
}

TEST_F(FieldTest, CoarseHeightFollowsTheChunkGrid) {
  // All these coordinates are multiples of 6.4 m, the chunk grid's spacing, where the coarse
  // height must equal the true one.
  for (auto [x, z] : {std::pair{12.8, -6.4}, {64.0, 64.0}, {-19.2, 32.0}})
    EXPECT_NEAR(nf.nf_coarse(x, z), w.height_at(x, z), 1e-9);
  double a = w.height_at(6.4, 0), b = w.height_at(12.8, 0);
  // 9.6 lies halfway between the grid points 6.4 and 12.8, so linear interpolation gives their
  // mean.
  EXPECT_NEAR(nf.nf_coarse(9.6, 0), (a + b) / 2, 1e-9);
}

TEST_F(FieldTest, ReliefAmplitudeByBiome) {
  struct Case {
    glm::dvec2 p;
    double amp;
  } cases[] = {{FOREST_PT, 0.54}, {desert_pt, 0.85}, {snow_pt, 0.62}, {w.start_for("plains"), 0.54}};
  for (const Case& c : cases) {
    // Forces the next update to build a patch, however short the distance from the previous one.
    nf.invalidate();
    w.terrain.update_near_field(c.p.x, c.p.y);
    EXPECT_DOUBLE_EQ(nf.nf_amp(), c.amp) << c.p.x << "," << c.p.y;
  }
}

TEST_F(FieldTest, PadsLeaveTheirCellsOpen) {
  // The first three values are the pad's centre x, z and its radius of 6 m.
  w.terrain.field.pads = {{FOREST_PT.x, FOREST_PT.y, 6.0, 30.0}};
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  int skipped = 0;
  for (int j = 0; j < 28; ++j)
    for (int i = 0; i < 28; ++i)
      skipped += std::hypot(nf.nf_x0() + 2 * i + 1 - FOREST_PT.x, nf.nf_z0() + 2 * j + 1 - FOREST_PT.y) < 6.0;
  EXPECT_GT(skipped, 20);
  const eng::Mesh& mesh = *nf.nf_mi()->mesh;
  size_t vertices = 0;
  for (size_t t = 0; t < mesh.surface_count(); ++t) {
    const eng::MeshArrays& a = mesh.surface_arrays(t);
    vertices += a.positions.size();
    for (size_t k = 0; k < a.positions.size(); k += 3) {
      glm::vec3 c = (a.positions[k] + a.positions[k + 1] + a.positions[k + 2]) / 3.0f;
      // A triangle's centroid is about 0.47 m from its cell's centre, so the 2 m allowance covers
      // it.
      ASSERT_GE(std::hypot(c.x - FOREST_PT.x, c.z - FOREST_PT.y), 6.0 - 2.0);
    }
  }
  // The patch has 28 * 28 = 784 cells. Each one kept gives six vertices to the mesh and two
  // triangles to the collision shape, so both must have the same opening.
  EXPECT_EQ(vertices, size_t(6 * (784 - skipped)));
  EXPECT_EQ(nf.nf_shape()->shape->triangle_count(), 2 * (784 - skipped));
  // The surface still answers from the stored heights there.
  EXPECT_TRUE(nf.nf_covers(FOREST_PT.x, FOREST_PT.y));
  EXPECT_NEAR(w.ground_at(FOREST_PT.x, FOREST_PT.y), nf.nf_surface(FOREST_PT.x, FOREST_PT.y), 1e-12);
}

TEST_F(FieldTest, PatchFacesUpWithHealthyNormals) {
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  const eng::Mesh& mesh = *nf.nf_mi()->mesh;
  for (size_t t = 0; t < mesh.surface_count(); ++t) {
    const eng::MeshArrays& a = mesh.surface_arrays(t);
    ASSERT_EQ(a.tangents.size(), a.positions.size());
    for (size_t k = 0; k < a.positions.size(); k += 3) {
      // The winding must give an upward face normal.
      ASSERT_GT(glm::cross(a.positions[k + 1] - a.positions[k], a.positions[k + 2] - a.positions[k]).y, 0.0f);
      for (size_t v = k; v < k + 3; ++v) {
        ASSERT_NEAR(glm::length(a.normals[v]), 1.0f, 1e-4f);
        ASSERT_GT(a.normals[v].y, 0.0f);
        // Texture coordinates come from the position, one repeat per 2.5 m, so the texture does
        // not slide when a rebuild moves the patch.
        ASSERT_NEAR(a.uvs[v].x, a.positions[v].x / 2.5f, 1e-4f);
      }
    }
  }
}

TEST_F(FieldTest, PatchRebuildsEvery14MetresOnWholeCells) {
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  const eng::Mesh* first = nf.nf_mi()->mesh.get();
  // 13.9 m keeps the mesh and exactly 14 m replaces it, so the limit itself counts as far enough.
  w.terrain.update_near_field(FOREST_PT.x + 13.9, FOREST_PT.y);
  EXPECT_EQ(nf.nf_mi()->mesh.get(), first);
  double x0 = nf.nf_x0();
  w.terrain.update_near_field(FOREST_PT.x + 14.0, FOREST_PT.y);
  EXPECT_NE(nf.nf_mi()->mesh.get(), first);
  EXPECT_EQ(nf.nf_x0() - x0, 14.0);  // seven whole cells: grid points keep their world positions
}

// A walk's rebuild is planned on a worker: the old patch stays in place on the frame that
// asks, and the planned one, the same as a rebuild in place and with its grass, goes in on a
// later frame; the first patch and a jump are built at once.
TEST_F(FieldTest, WalkedRebuildIsPlannedAwayFromTheFrame) {
  w.terrain.follow_near_field(FOREST_PT.x, FOREST_PT.y);
  ASSERT_FALSE(nf.nf_h().empty());
  EXPECT_EQ(nf.center(), FOREST_PT);
  const eng::Mesh* grass = detail.nf_grass()->mesh.get();
  // 15 m is past the 14 m limit yet close enough to count as walking. The corner snaps down to
  // whole 2 m cells, 315 - 28 = 287 becoming 286, so it moves 14 m from 272, not 15.
  const glm::dvec2 walked = FOREST_PT + glm::dvec2(15.0, 0.0);
  const double x0 = nf.nf_x0();
  w.terrain.follow_near_field(walked.x, walked.y);
  EXPECT_EQ(nf.nf_x0(), x0);
  EXPECT_EQ(nf.center(), FOREST_PT);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The finished plan is put in by a later follow_near_field call, so the loop must keep calling
  // it. The time limit turns a plan that never arrives into a failed assertion instead of a hang.
  while (nf.center() != walked && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::yield();
    w.terrain.follow_near_field(walked.x, walked.y);
  }
  ASSERT_EQ(nf.center(), walked);
  EXPECT_EQ(nf.nf_x0() - x0, 14.0);
  // Exact equality is intended: planning on the worker must give the same heights as planning
  // here.
  EXPECT_EQ(nf.nf_h(), nf.plan_patch(walked.x, walked.y).h);
  EXPECT_NE(detail.nf_grass()->mesh.get(), grass);
  EXPECT_TRUE(detail.nf_grass()->visible);

  const glm::dvec2 jumped = walked + glm::dvec2(120.0, 40.0);
  w.terrain.follow_near_field(jumped.x, jumped.y);
  // Checked after a single call, because a jump must not leave the player waiting for a worker.
  EXPECT_EQ(nf.center(), jumped);
  EXPECT_TRUE(nf.nf_covers(jumped.x, jumped.y));
}

TEST_F(FieldTest, OverTheSeaThePatchHidesAndKeepsItsCollision) {
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  // Holding the shared pointer lets the later comparison prove that the collision shape was kept,
  // not rebuilt alike.
  auto shape = nf.nf_shape()->shape;
  w.terrain.update_near_field(AT_SEA.x, AT_SEA.y);
  EXPECT_TRUE(nf.nf_h().empty());
  EXPECT_FALSE(nf.nf_node()->visible);
  EXPECT_EQ(nf.nf_shape()->shape, shape);
  EXPECT_FALSE(nf.nf_covers(AT_SEA.x, AT_SEA.y));
  // With no stored heights the patch covers nothing, and the walkable ground over the sea is sea
  // level.
  EXPECT_EQ(w.ground_at(AT_SEA.x, AT_SEA.y), 0.0);
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  EXPECT_TRUE(nf.nf_node()->visible);
}

TEST_F(FieldTest, PatchCollisionAnswersRays) {
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  // The offsets stay well inside the patch's 28 m half width, so the rays meet its collision and
  // not the bare chunk.
  for (auto [dx, dz] : {std::pair{0.0, 0.0}, {5.3, -7.1}, {-11.0, 9.5}}) {
    double x = FOREST_PT.x + dx, z = FOREST_PT.y + dz;
    eng::RayHit hit = s.ray_down(x, z);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.y, nf.nf_surface(x, z), 0.15) << dx << "," << dz;
  }
}

// ---- ground detail ----

TEST(DetailSeeds, LumpsCutTowardZeroGrassFloors) {
  // Lumps use 9 m cells cut toward zero, so -8.9 and 8.9 share cell 0, which is 18 m wide. Grass
  // uses 13 m cells with floor, so -4 and 4 fall in cells -1 and 0, and 12.5 and 13.5 also part
  // there while sharing lump cell 1.
  struct Case {
    double ax, bx;
    bool lumps_same, grass_same;
  } cases[] = {{-4, 4, true, false},    {-8.9, 8.9, true, false},  {2, 8.9, true, true},
               {9.1, 8.9, false, true}, {-9.1, -8.9, false, true}, {13.5, 12.5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << " vs " << c.bx);
    EXPECT_EQ(GroundDetail::detail_seed(c.ax, 0) == GroundDetail::detail_seed(c.bx, 0), c.lumps_same);
    EXPECT_EQ(GroundDetail::grass_seed(c.ax, 0) == GroundDetail::grass_seed(c.bx, 0), c.grass_same);
    EXPECT_EQ(GroundDetail::detail_seed(0, c.ax) == GroundDetail::detail_seed(0, c.bx), c.lumps_same);
  }
  // -30 / 9 is cut to -3, where floor would give -4. In the next check floor puts -1 in grass cell
  // -1 and 27 in cell 2.
  EXPECT_EQ(GroundDetail::detail_seed(20, -30), 2 * 73856093LL - 3 * 19349663LL);
  EXPECT_EQ(GroundDetail::grass_seed(-1, 27), -7919LL + 2 * 104729LL);
}

TEST_F(FieldTest, SnowLumpsRingThePlayerOnSnowOnly) {
  detail.update_detail(snow_pt.x, snow_pt.y);
  ASSERT_EQ(detail.detail_pool().size(), 110u);
  std::vector<glm::vec3> where;
  for (eng::MeshInstance* lump : detail.detail_pool()) {
    EXPECT_TRUE(lump->visible);
    EXPECT_EQ(lump->material_override, w.terrain.materials.mat_drift2);
    EXPECT_EQ(lump->cast_shadow, eng::ShadowCasting::Off);
    glm::vec3 p = lump->position();
    // Lumps keep at least 1.2 m from the player and reach out to 14.2 m; the small margins allow
    // for positions stored as floats.
    double r = std::hypot(p.x - snow_pt.x, p.z - snow_pt.y);
    EXPECT_GE(r, 1.2 - 1e-3);
    EXPECT_LE(r, 14.2 + 1e-3);
    glm::vec3 sc = lump->scale();
    EXPECT_GE(sc.x, 0.4f - 1e-4f);
    EXPECT_LE(sc.x, 1.25f + 1e-4f);
    EXPECT_NEAR(sc.y, 0.55f * sc.x, 1e-4f);
    // The sink grows with size: a lump of scale 1 sits 0.16 m into the ground, one of scale 0.5
    // only 0.08 m.
    EXPECT_NEAR(p.y, w.height_at(p.x, p.z) - 0.16 * sc.x, 1e-3);
    where.push_back(p);
  }
  // Less than 9 m of travel: nothing moves.
  detail.update_detail(snow_pt.x + 8.9, snow_pt.y);
  for (size_t i = 0; i < where.size(); ++i) EXPECT_EQ(detail.detail_pool()[i]->position(), where[i]);
  // Off the snow every lump hides; the pool stays.
  detail.update_detail(FOREST_PT.x, FOREST_PT.y);
  EXPECT_EQ(detail.detail_pool().size(), 110u);
  for (eng::MeshInstance* lump : detail.detail_pool()) EXPECT_FALSE(lump->visible);
}

TEST_F(FieldTest, GrassCoversForestPatchesOnly) {
  // Building the patch also builds its grass, so no separate detail call is needed.
  w.terrain.update_near_field(FOREST_PT.x, FOREST_PT.y);
  ASSERT_NE(detail.nf_grass(), nullptr);
  EXPECT_EQ(detail.nf_grass()->name(), "NFGrass");
  EXPECT_EQ(detail.nf_grass()->parent(), nf.nf_node());
  EXPECT_TRUE(detail.nf_grass()->visible);
  EXPECT_EQ(detail.nf_grass()->cast_shadow, eng::ShadowCasting::Off);
  size_t tris = detail.nf_grass()->mesh->triangle_count();
  EXPECT_LE(tris, 20400u);
  // The bounds stand for 6800 tufts of three triangles: at most all 20400, and at least 22 percent
  // of them, 4488.
  EXPECT_GE(tris, 6800u * 3 * 22 / 100);
  // The blades come in tiles, each its own surface, and every blade's base lies in its tile
  // (the renderer culls tile by tile).
  const eng::Mesh& grass = *detail.nf_grass()->mesh;
  // Fewer surfaces than tiles are allowed, but a surface that exists must hold blades, as the loop
  // below asserts.
  EXPECT_GT(grass.surface_count(), size_t(GRASS_TILES * GRASS_TILES / 2));
  EXPECT_LE(grass.surface_count(), size_t(GRASS_TILES * GRASS_TILES));
  const double tile = 56.0 / GRASS_TILES;
  auto all_positions = [](const eng::Mesh& m) {
    std::vector<glm::vec3> p;
    for (size_t i = 0; i < m.surface_count(); ++i)
      p.insert(p.end(), m.surface_arrays(i).positions.begin(), m.surface_arrays(i).positions.end());
    return p;
  };
  for (size_t i = 0; i < grass.surface_count(); ++i) {
    const eng::MeshArrays& a = grass.surface_arrays(i);
    ASSERT_FALSE(a.positions.empty());
    // A blade is one triangle whose first two vertices form the base and whose third is the tip.
    const glm::vec3 b0 = (a.positions[0] + a.positions[1]) * 0.5f;
    // A surface does not say which tile it belongs to, so its first blade decides and all its
    // others must agree.
    const double tx = std::floor((b0.x - nf.nf_x0()) / tile), tz = std::floor((b0.z - nf.nf_z0()) / tile);
    for (size_t k = 0; k < a.positions.size(); k += 3) {
      glm::vec3 base = (a.positions[k] + a.positions[k + 1]) * 0.5f;
      ASSERT_NEAR(base.x, nf.nf_x0() + (tx + 0.5) * tile, tile / 2 + 0.1);
      ASSERT_NEAR(base.z, nf.nf_z0() + (tz + 0.5) * tile, tile / 2 + 0.1);
      ASSERT_NEAR(base.y, w.height_at(base.x, base.z) - 0.02, 0.05);
      ASSERT_GT(a.positions[k + 2].y, base.y);
    }
  }
  std::vector<glm::vec3> first = all_positions(grass);
  // Same 13 m cell and same patch corner: the same tufts.
  nf.invalidate();
  // x 300.5 and z 4.5 stay in the same 13 m cell, and the corner still snaps to 272 and -24, so
  // seed and origin are unchanged. Order counts too, as the position lists are compared element by
  // element.
  w.terrain.update_near_field(FOREST_PT.x + 0.5, FOREST_PT.y + 0.5);
  EXPECT_EQ(all_positions(*detail.nf_grass()->mesh), first);
  // Desert: no grass.
  w.terrain.update_near_field(desert_pt.x, desert_pt.y);
  EXPECT_FALSE(detail.nf_grass()->visible);
}

TEST(TuftMaterial, OneSharedMaterialGroundColourFromTheAverage) {
  World w;
  auto m = w.terrain.detail.make_tuft_mat(std::nullopt);
  EXPECT_EQ(std::get<glm::vec3>(m->get_param("ground_col")), glm::vec3(0.22f, 0.295f, 0.13f));
  EXPECT_EQ(std::get<float>(m->get_param("fade_far")), 26.0f);
  auto again = w.terrain.detail.make_tuft_mat(glm::vec3(0.1f, 0.2f, 0.3f));
  // Both calls return the same object, so the second one's colour also shows through m, which the
  // last check relies on.
  EXPECT_EQ(again, m);
  EXPECT_EQ(std::get<glm::vec3>(m->get_param("ground_col")), glm::vec3(0.1f, 0.2f, 0.3f));
}

// ---- water ----

TEST_F(FieldTest, WaterFollowsThePlayerAtSeaLevel) {
  eng::MeshInstance* water = w.terrain.water.water();
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->cast_shadow, eng::ShadowCasting::Off);
  eng::AABB box = water->mesh->aabb();
  EXPECT_NEAR(box.size().x, 4000.0f, 1e-2f);
  EXPECT_NEAR(box.size().z, 4000.0f, 1e-2f);
  // 25 by 25 quads over 4000 m make each quad 160 m wide.
  EXPECT_EQ(water->mesh->triangle_count(), 25u * 25u * 2u);
  w.step_around({AT_SEA.x + 3.5, AT_SEA.y - 2.0}, 0.016);
  // The plane is centred on the player's exact x and z without snapping, and its height stays 0.
  EXPECT_EQ(water->position(), glm::vec3(5003.5f, 0.0f, 4998.0f));
}

}  // namespace
}  // namespace jz
