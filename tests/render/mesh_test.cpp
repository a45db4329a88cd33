/*
 * Checks meshes and textures from their data alone, with nothing drawn: the shapes the primitive
 * builders give, the counts and bounds a mesh derives from its arrays, the log of a missing
 * texture, and the fatal checks on bad arrays and indices. One parameterised test runs the same
 * geometric checks over a table of primitives, so a new shape needs only a new row. The death
 * tests look for part of the engine's message, so rewording a check there fails a test here.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/nodes.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

struct PrimitiveCase {
  const char* name;
  // Called inside the test body, so building the table builds no mesh.
  std::function<std::shared_ptr<Mesh>()> make;
  glm::vec3 size;  // expected bounding box size
};

class Primitives : public testing::TestWithParam<PrimitiveCase> {};

// Winding is checked against the stored normals rather than a known list of vertices, so the test
// holds for any tessellation of a shape.
TEST_P(Primitives, BoundsCentredAndTrianglesFaceTheirNormals) {
  const PrimitiveCase& c = GetParam();
  auto mesh = c.make();
  ASSERT_EQ(mesh->surface_count(), 1u);
  AABB b = mesh->aabb();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.size()[i], c.size[i], 1e-3f) << c.name << " axis " << i;
    EXPECT_NEAR(b.center()[i], 0.0f, 1e-3f) << c.name;
  }
  const MeshArrays& a = mesh->surface_arrays(0);
  // These must stop the test on a mismatch, because the loop below reads normals and tangents with
  // indices meant for positions.
  ASSERT_EQ(a.normals.size(), a.positions.size());
  ASSERT_EQ(a.uvs.size(), a.positions.size());
  ASSERT_EQ(a.tangents.size(), a.positions.size());
  ASSERT_GT(mesh->triangle_count(), 0u);
  for (size_t k = 0; k < a.indices.size(); k += 3) {
    glm::vec3 p0 = a.positions[a.indices[k]], p1 = a.positions[a.indices[k + 1]],
              p2 = a.positions[a.indices[k + 2]];
    // The cross product points to the side from which the corners run counter-clockwise: (0,0,0),
    // (1,0,0), (0,1,0) gives (0,0,1). A triangle of no area gives zero and fails the strict
    // comparison below.
    glm::vec3 face = glm::cross(p1 - p0, p2 - p0);
    // On a curved shape a corner's normal leans away from the flat face, so only the sign of the
    // dot product is tested, not equality.
    glm::vec3 n = a.normals[a.indices[k]];
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
    EXPECT_GT(glm::dot(face, n), 0.0f) << c.name << " triangle " << k / 3 << " winds against its normal";
    glm::vec3 t(a.tangents[a.indices[k]]);
    EXPECT_NEAR(glm::dot(t, n), 0.0f, 1e-3f) << c.name;
  }
}

// Each size follows from the builder's arguments: the capsule's 1.8 is its whole height, caps
// included, and its radius 0.3 makes it 0.6 wide. The last argument turns each name into a test
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, Primitives,
    testing::Values(PrimitiveCase{"box",
                                  [] {
                                    return make_box({1, 2, 3});
                                  },
                                  {1, 2, 3}},
                    PrimitiveCase{"sphere", [] { return make_sphere(0.5f, 1.0f); }, {1, 1, 1}},
                    PrimitiveCase{"ellipsoid", [] { return make_sphere(1.0f, 1.0f, 16, 8); }, {2, 1, 2}},
                    PrimitiveCase{"capsule", [] { return make_capsule(0.3f, 1.8f); }, {0.6f, 1.8f, 0.6f}},
                    PrimitiveCase{"cylinder", [] { return make_cylinder(0.5f, 0.5f, 2.0f); }, {1, 2, 1}},
                    PrimitiveCase{"cone", [] { return make_cylinder(0.0f, 1.0f, 1.0f, 12, 2); }, {2, 1, 2}},
                    PrimitiveCase{"quad",
                                  [] {
                                    return make_quad({2, 1});
                                  },
                                  {2, 1, 0}},
                    PrimitiveCase{"plane",
                                  [] {
                                    return make_plane({4, 6}, 3, 2);
                                  },
                                  {4, 0, 6}}),
    [](const testing::TestParamInfo<PrimitiveCase>& i) { return std::string(i.param.name); });

TEST(Mesh, CountsAndFacings) {
  EXPECT_EQ(make_box({1, 1, 1})->triangle_count(), 12u);
  // The 3 and 1 are extra cuts, giving 4 by 2 cells of two triangles each: 16.
  EXPECT_EQ(make_plane({1, 1}, 3, 1)->triangle_count(), 4u * 2u * 2u);
  EXPECT_EQ(make_quad({1, 1})->surface_arrays(0).normals[0], glm::vec3(0, 0, 1));
  EXPECT_EQ(make_plane({1, 1})->surface_arrays(0).normals[0], glm::vec3(0, 1, 0));
  // Non-indexed arrays count every three vertices as a triangle.
  Mesh m;
  MeshArrays a;
  a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
  m.add_surface(a);
  EXPECT_EQ(m.triangle_count(), 2u);
  // The bounds combine axes from different vertices: x = 2 comes from the fifth and y = 2 from the
  // sixth, though no vertex lies at (2, 2, 0).
  EXPECT_EQ(m.aabb().max, glm::vec3(2, 2, 0));
}

// Only the first request for a path logs, so this name must not be loaded by another test earlier
// in the same process.
TEST(Texture, MissingFileLogsOnceAndGivesNull) {
  testing::internal::CaptureStdout();
  auto a = load_texture("ui/no_such_texture_for_tests.png");
  auto b = load_texture("ui/no_such_texture_for_tests.png");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  size_t first = out.find("TEXTURE missing ui/no_such_texture_for_tests.png");
  // Has to stop here on failure: npos + 1 wraps to 0, and the search below would start again from
  // the beginning.
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("TEXTURE missing", first + 1), std::string::npos) << "logged twice: " << out;
}

// Arrays that do not fit together are the caller's fault and stop at add_surface.
TEST(Mesh, ASurfaceWhoseArraysDoNotFitFailsTheCheck) {
  auto triangle = [] {
    MeshArrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    return a;
  };
  struct Case {
    const char* what;
    std::function<void(MeshArrays&)> spoil;
    // EXPECT_DEATH takes this as a regular expression to find in the error output, so special
    // characters would need escaping.
    const char* message;
  };
  const Case cases[] = {
      {"short normals",
       [](MeshArrays& a) {
         a.normals = {{0, 0, 1}};
       },
       "a surface has 1 normals for 3 vertices"},
      {"long uvs", [](MeshArrays& a) { a.uvs.resize(4); }, "a surface has 4 uvs for 3 vertices"},
      {"colours", [](MeshArrays& a) { a.colors.resize(2); }, "a surface has 2 colours for 3 vertices"},
      {"index past the end",
       [](MeshArrays& a) {
         // Three vertices allow indices 0 to 2, so 3 is the first one out of range. The count is a
         // whole triangle, which leaves the range as the only fault.
         a.indices = {0, 1, 3};
       },
       "index 3 points past its 3 vertices"},
      {"part of a triangle",
       [](MeshArrays& a) {
         a.indices = {0, 1};
       },
       "2 indices is not whole triangles"},
      {"loose vertex",
       [](MeshArrays& a) {
         // With no index array the vertices themselves are counted as indices, hence "4 indices"
         // in the message.
         a.positions.push_back({2, 2, 2});
       },
       "4 indices is not whole triangles"},
  };
  for (const Case& c : cases) {
    MeshArrays a = triangle();
    c.spoil(a);
    Mesh m;
    EXPECT_DEATH(m.add_surface(a), c.message) << c.what;
  }
  Mesh m;
  m.add_surface(triangle());  // arrays left empty are missing, not short
  EXPECT_EQ(m.triangle_count(), 1u);
  EXPECT_DEATH(m.surface_arrays(1), "surface 1 of a mesh with 1");
  EXPECT_DEATH(m.set_surface_material(2, nullptr), "surface 2 of a mesh with 1");
  MeshArrays no_uvs = triangle();
  // Normals are filled in so that the missing uvs alone trigger the check.
  no_uvs.normals.assign(3, glm::vec3(0, 0, 1));
  EXPECT_DEATH(generate_tangents(no_uvs),
               "tangents need a normal and a uv per vertex: 3 positions, 3 normals, 0 uvs");
}

TEST(MultiMesh, InstanceIndicesOutsideTheCountFailTheCheck) {
  MultiMesh mm;
  mm.set_instance_count(2);
  mm.set_instance_color(1, {1, 0, 0, 1});
  EXPECT_EQ(mm.instance_color(1), glm::vec4(1, 0, 0, 1));
  // The dying statement runs in a child process, so the count here is still 2 for the lines below.
  EXPECT_DEATH(mm.set_instance_count(-1), "a multimesh of -1 instances");
  EXPECT_DEATH(mm.set_instance_transform(2, {}), "instance 2 of a multimesh of 2");
  EXPECT_DEATH(mm.instance_transform(-1), "instance -1 of a multimesh of 2");
  EXPECT_DEATH(mm.set_instance_color(5, {}), "instance 5 of a multimesh of 2");
}

}  // namespace
}  // namespace eng
