/*
 * Casts rays at static bodies, areas and freed or moved nodes, and checks what is hit, where, and
 * with which normal. The parameterised test covers the shapes one by one, while the others cover
 * filtering and how the world follows the scene tree. Changes to layers, transforms and shapes are
 * queried straight away without a physics tick, so a query has to reflect the tree as it stands at
 * that moment. Removal through queue_free is different: it shows only after the tree has been
 * stepped.
 */
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

using namespace physics_test;
using eng::RayHit;

namespace {

void expect_vec(glm::vec3 got, glm::vec3 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Holds a function that makes the shape and not the shape itself, so each one is built inside its
// own test. tol widens the position and fraction checks only; normals are held to 0.01 for every
// shape.
struct RayCase {
  const char* name;
  std::function<std::shared_ptr<eng::Shape>()> make;
  eng::Transform3D place;
  glm::vec3 from, to;
  glm::vec3 position, normal;
  float tol = 0.01f;
};

class RayShapes : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayShapes, HitsSurfaceWithOutwardNormal) {
  const RayCase& c = GetParam();
  Scene s;
  eng::StaticBody* body = add_static(s.root, c.make(), c.place);
  RayHit h = s.world().intersect_ray(c.from, c.to);
  ASSERT_TRUE(h.hit);
  EXPECT_EQ(h.collider, body);
  // add_static gives the body a single collision shape, so the index has to be 0.
  EXPECT_EQ(h.shape_index, 0);
  expect_vec(h.position, c.position, c.tol);
  expect_vec(h.normal, c.normal, 0.01f);
  // The fraction is the hit's distance over the ray's full length: for box_top 8.5 / 20 = 0.425.
  // The position tolerance is divided by 20, the length of the longest rays here, to turn metres
  // into a fraction.
  EXPECT_NEAR(h.fraction, glm::length(c.position - c.from) / glm::length(c.to - c.from), 0.002f + c.tol / 20);
}

// A level sheet at y = 1 whose triangles are wound facing down. The cases hit it from both sides
// and expect a normal pointing back toward the ray's start, so winding must decide neither the hit
// nor the normal.
std::vector<glm::vec3> flat_grid() {
  return grid_triangles(-5, -5, 5, 5, 2.0f, [](float, float) { return 1.0f; });
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapes,
    ::testing::Values(RayCase{"box_top",
                              [] {
                                // Half extents again: the top lies at 1 + 0.5 = 1.5, where the ray
                                // should stop.
                                return eng::make_box_shape({1, 0.5f, 2});
                              },
                              at({3, 1, 0}),
                              {3.2f, 10, 0.5f},
                              {3.2f, -10, 0.5f},
                              {3.2f, 1.5f, 0.5f},
                              {0, 1, 0}},
                      RayCase{"box_side_rotated",
                              [] {
                                // Turned by 45 degrees, the cube shows a face square to the ray at
                                // distance 1 from its centre, which gives the hit at (-0.7071,
                                // 0.3, 0.7071).
                                return eng::make_box_shape({1, 1, 1});
                              },
                              at({0, 0, 0}, {0, 0.785398f, 0}),
                              {-7.0711f, 0.3f, 7.0711f},
                              {0, 0.3f, 0},
                              {-0.7071f, 0.3f, 0.7071f},
                              {-0.7071f, 0, 0.7071f}},
                      RayCase{"sphere",
                              [] { return eng::make_sphere_shape(1.0f); },
                              at({0, 2, 5}),
                              {-5, 2, 5},
                              {5, 2, 5},
                              {-1, 2, 5},
                              {-1, 0, 0}},
                      RayCase{"cylinder_side",
                              [] { return eng::make_cylinder_shape(0.5f, 4.0f); },
                              at({0, 2, -5}),
                              {0, 1, -10},
                              {0, 1, 0},
                              {0, 1, -5.5f},
                              {0, 0, -1}},
                      RayCase{"cylinder_top",
                              [] { return eng::make_cylinder_shape(0.5f, 4.0f); },
                              at({0, 2, -5}),
                              {0.1f, 9, -5},
                              {0.1f, -9, -5},
                              {0.1f, 4, -5},
                              {0, 1, 0}},
                      RayCase{"capsule_cap",
                              [] { return eng::make_capsule_shape(0.5f, 3.0f); },
                              at({0, 0, 0}),
                              {0, 10, 0},
                              {0, -10, 0},
                              {0, 1.5f, 0},
                              {0, 1, 0}},
                      RayCase{"concave_from_above",
                              [] { return eng::make_concave_shape(flat_grid()); },
                              at({0, 0, 0}),
                              {1.3f, 5, 0.7f},
                              {1.3f, -5, 0.7f},
                              {1.3f, 1, 0.7f},
                              {0, 1, 0}},
                      RayCase{"concave_from_below",
                              [] { return eng::make_concave_shape(flat_grid()); },
                              at({0, 0, 0}),
                              {-2.2f, -5, 1.1f},
                              {-2.2f, 5, 1.1f},
                              {-2.2f, 1, 1.1f},
                              {0, -1, 0}},
                      RayCase{"concave_placed",
                              [] { return eng::make_concave_shape(flat_grid()); },
                              at({10, 2, 0}),
                              {9, 5, 0.5f},
                              {9, -5, 0.5f},
                              {9, 3, 0.5f},
                              {0, 1, 0}},
                      RayCase{
                          "hull",
                          [] {
                            // The slanted face lies on x + y + z = 2, so at x = z = 0.3 the ray
                            // meets it at y = 1.4, and its normal has three equal components of 1
                            // / sqrt(3).
                            return eng::make_convex_hull_shape({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
                          },
                          at({0, 0, 0}),
                          {0.3f, 10, 0.3f},
                          {0.3f, -10, 0.3f},
                          {0.3f, 1.4f, 0.3f},
                          {0.57735f, 0.57735f, 0.57735f},
                          // Bullet's hull ray cast stops about a centimetre off a slanted face.
                          0.025f}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

TEST(Ray, MissReportsNoCollider) {
  Scene s;
  add_static(s.root, eng::make_box_shape({1, 1, 1}));
  RayHit h = s.world().intersect_ray({5, 5, 5}, {5, -5, 5});
  EXPECT_FALSE(h.hit);
  EXPECT_EQ(h.collider, nullptr);
}

TEST(Ray, ExcludedBodiesAreSeenThrough) {
  Scene s;
  auto* near = add_static(s.root, eng::make_box_shape({1, 1, 1}), at({0, 0, 3}));
  auto* far = add_static(s.root, eng::make_box_shape({1, 1, 1}), at({0, 0, 8}));
  auto& w = s.world();
  // Both boxes lie on the ray, spanning z 2 to 4 and 7 to 9, and the nearer one has to win.
  EXPECT_EQ(w.intersect_ray({0, 0, 0}, {0, 0, 20}).collider, near);
  EXPECT_EQ(w.intersect_ray({0, 0, 0}, {0, 0, 20}, {.exclude = {near}}).collider, far);
  EXPECT_FALSE(w.intersect_ray({0, 0, 0}, {0, 0, 20}, {.exclude = {near, far}}).hit);
}

TEST(Ray, MaskSelectsLayers) {
  Scene s;
  auto* body = add_static(s.root, eng::make_box_shape({1, 1, 1}));
  body->collision_layer = 2;
  auto& w = s.world();
  // A body is hit when its layer and the mask share a bit: 2 & 1 is 0, so the ray passes through.
  EXPECT_FALSE(w.intersect_ray({0, 5, 0}, {0, -5, 0}, {.mask = 1}).hit);
  EXPECT_TRUE(w.intersect_ray({0, 5, 0}, {0, -5, 0}, {.mask = 2}).hit);
  // This mask has the low 31 bits set, so it includes layer 2.
  EXPECT_TRUE(w.intersect_ray({0, 5, 0}, {0, -5, 0}, {.mask = 2147483647u}).hit);
  body->collision_layer = 1;  // takes effect at once
  EXPECT_TRUE(w.intersect_ray({0, 5, 0}, {0, -5, 0}, {.mask = 1}).hit);
}

TEST(Ray, AreasOnlyWhenAsked) {
  Scene s;
  auto area = std::make_unique<eng::Area>("Zone");
  area->add_child(std::make_unique<eng::CollisionShape>(eng::make_box_shape({1, 1, 1})));
  area->set_position({0, 3, 0});
  eng::Area* zone = s.root->add(std::move(area));
  auto* ground = add_static(s.root, eng::make_box_shape({5, 0.5f, 5}));
  auto& w = s.world();
  glm::vec3 a(0, 10, 0), b(0, -10, 0);
  // The ray goes through the zone first, yet by default areas are skipped and the ground below is
  // reported.
  EXPECT_EQ(w.intersect_ray(a, b).collider, ground);
  EXPECT_EQ(w.intersect_ray(a, b, {.areas = true}).collider, zone);
  // The zone's top is at 3 + 1 = 4, which shows that the area is hit on its own surface.
  EXPECT_NEAR(w.intersect_ray(a, b, {.areas = true}).position.y, 4.0f, 0.01f);
  EXPECT_EQ(w.intersect_ray(a, b, {.bodies = false, .areas = true}).collider, zone);
  // At (3, 3) the ray crosses the ground but not the zone, so with bodies switched off nothing is
  // left to hit.
  EXPECT_FALSE(w.intersect_ray({3, 10, 3}, {3, -10, 3}, {.bodies = false, .areas = true}).hit);
}

TEST(Ray, FreedBodyIsGoneAfterTheFrame) {
  Scene s;
  auto* body = add_static(s.root, eng::make_box_shape({1, 1, 1}));
  auto& w = s.world();
  EXPECT_EQ(w.body_count(), 1u);
  body->queue_free();
  EXPECT_TRUE(w.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);  // still there until the frame ends
  // A step of zero seconds ends the frame, which carries out the queued removal without advancing
  // time.
  s.tree.step(0.0);
  EXPECT_FALSE(w.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
  EXPECT_EQ(w.body_count(), 0u);
  // Both counts must return to zero; a collision object left behind would not show in the body
  // count alone.
  EXPECT_EQ(w.collision_object_count(), 0u);
}

TEST(Ray, FreeingAParentRemovesItsBodies) {
  Scene s;
  auto* chunk = s.root->add(std::make_unique<eng::Object3D>("Chunk"));
  chunk->set_position({64, 0, 0});
  add_static(chunk, eng::make_box_shape({1, 1, 1}));
  auto& w = s.world();
  EXPECT_TRUE(w.intersect_ray({64, 5, 0}, {64, -5, 0}).hit);  // placed under its parent
  // Only the parent is queued. The body below it has to leave the physics world along with it.
  chunk->queue_free();
  s.tree.step(0.0);
  EXPECT_FALSE(w.intersect_ray({64, 5, 0}, {64, -5, 0}).hit);
}

TEST(Ray, MovedBodyIsHitWhereItNowIs) {
  Scene s;
  auto* holder = s.root->add(std::make_unique<eng::Object3D>("Holder"));
  auto* body = add_static(holder, eng::make_box_shape({1, 1, 1}));
  auto& w = s.world();
  ASSERT_TRUE(w.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
  // The body's own transform stays the same, so the world must follow global transforms and not
  // just changes on the body itself.
  holder->set_position({10, 0, 0});  // an ancestor moves
  EXPECT_FALSE(w.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
  EXPECT_TRUE(w.intersect_ray({10, 5, 0}, {10, -5, 0}).hit);
  static_cast<eng::Object3D*>(body->child(0))->set_position({0, 2, 0});  // the shape moves in its body
  // The body is now at x = 10 with its shape raised by 2, so the top is at 2 + 1 = 3.
  EXPECT_NEAR(w.intersect_ray({10, 5, 0}, {10, -5, 0}).position.y, 3.0f, 0.01f);
}

TEST(Ray, ShapeChangesAfterEnteringTheTree) {
  Scene s;
  // The body enters the tree without shapes, and the two added afterwards must still be picked up.
  auto* body = s.root->add(std::make_unique<eng::StaticBody>("Body"));
  auto& w = s.world();
  EXPECT_FALSE(w.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
  auto* first = body->add(std::make_unique<eng::CollisionShape>(eng::make_sphere_shape(1.0f)));
  auto* second = body->add(std::make_unique<eng::CollisionShape>(eng::make_box_shape({1, 1, 1})));
  second->set_position({5, 0, 0});
  RayHit h = w.intersect_ray({5, 5, 0}, {5, -5, 0});
  ASSERT_TRUE(h.hit);
  // Indices follow the order in which the shapes were added, so the box added second is 1.
  EXPECT_EQ(h.shape_index, 1);
  second->disabled = true;
  EXPECT_FALSE(w.intersect_ray({5, 5, 0}, {5, -5, 0}).hit);
  // The shape is enabled again before it is replaced; a disabled one is ignored by queries and the
  // next check would find nothing.
  second->disabled = false;
  second->shape = eng::make_sphere_shape(2.0f);  // replaced shape
  EXPECT_NEAR(w.intersect_ray({5, 5, 0}, {5, -5, 0}).position.y, 2.0f, 0.01f);
  body->remove_child(first);
  h = w.intersect_ray({5, 5, 0}, {5, -5, 0});
  ASSERT_TRUE(h.hit);
  // Removing the first shape moves the second down from index 1 to 0, so a stored shape index does
  // not survive changes to the body's shapes.
  EXPECT_EQ(h.shape_index, 0);
  EXPECT_FALSE(w.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
}

TEST(Ray, HiddenBodiesStillCollide) {
  Scene s;
  auto* body = add_static(s.root, eng::make_box_shape({1, 1, 1}));
  // Visibility concerns drawing only; disabling a collision shape is what takes it out of queries.
  body->visible = false;
  EXPECT_TRUE(s.world().intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
}

TEST(Shapes, BadInputCollidesWithNothing) {
  Scene s;
  add_static(s.root, eng::make_concave_shape({}));
  add_static(s.root, eng::make_concave_shape({{0, 0, 0}, {1, 0, 0}}));  // not a whole triangle
  add_static(s.root, eng::make_convex_hull_shape({}));
  add_static(s.root, eng::make_box_shape({-1, NAN, 0}));  // made tiny, not broken
  // The ray passes at (3, 3), clear of the tiny box at the origin, and the empty or incomplete
  // shapes add nothing along its way.
  EXPECT_FALSE(s.world().intersect_ray({3, 5, 3}, {3, -5, 3}).hit);
  // Four points make one whole triangle; the leftover fourth is dropped and the rest of the mesh
  // is kept.
  EXPECT_EQ(eng::make_concave_shape({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}})->triangle_count(), 1);
}

}  // namespace
