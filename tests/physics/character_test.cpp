/*
 * Drops, drives and slides a Walker over static shapes and checks where it ends up and what it
 * reports touching. Each test builds its own Scene, adds bodies and a walker, then advances
 * physics ticks; the walker turns its drive, velocity and gravity into one move_and_slide call per
 * tick. Where the worst moment matters and not just the end state, an after_tick callback records
 * extremes during the run. Expected distances assume 60 ticks per second, and heights are read at
 * the walker's origin, which is the lowest point of its capsule.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/physics_scene.h"

using namespace physics_test;

namespace {

constexpr float PI = 3.14159265f;

// Flat floor plus a ramp of the given slope rising toward +x from x = 2.
std::vector<glm::vec3> ramp_mesh(float slope) {
  float t = std::tan(slope);
  // The grid runs from x = -10 in steps of 2, so a column of vertices falls exactly on x = 2 and
  // the foot of the ramp is a sharp crease and not a blunted one.
  return grid_triangles(-10, -6, 30, 6, 2.0f,
                        [t](float x, float) { return x > 2.0f ? (x - 2.0f) * t : 0.0f; });
}

// The position is set before the walker joins the tree, so it never exists at the origin. The
// scene owns the walker; the returned pointer is only good while that scene lives.
Walker* add_walker(Scene& s, glm::vec3 pos, bool upright = false) {
  auto w = std::make_unique<Walker>(upright);
  w->set_position(pos);
  return s.root->add(std::move(w));
}

TEST(Character, FallsOntoBumpyTerrainAndStands) {
  for (bool upright : {false, true}) {
    SCOPED_TRACE(upright ? "upright capsule" : "lying capsule");
    Scene s;
    add_static(s.root, eng::make_concave_shape(grid_triangles(-32, -32, 32, 32, 2.0f, bumpy)));
    Walker* w = add_walker(s, {5.3f, 6, -7.1f}, upright);
    // 90 ticks are 1.5 s, ample for a fall from y = 6 to terrain that stays within 0.85 of zero.
    s.ticks(90);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_GT(w->get_floor_normal().y, 0.8f);
    EXPECT_LT(w->penetration(), 0.05f);
    // gap gives back its full reach of 0.2 when nothing is near, so a hovering body fails here.
    EXPECT_LT(w->gap(), 0.05f);  // resting on it, not hovering
    glm::vec3 rest = w->global_position();
    s.ticks(120);
    // Two more seconds without drive must not make the body creep or jitter away from where it
    // settled.
    EXPECT_LT(glm::length(w->global_position() - rest), 0.02f);
    EXPECT_TRUE(w->is_on_floor());
  }
}

TEST(Character, LandsFlatOnItsFeet) {
  Scene s;
  // Box sizes are half extents, so this floor's top is at -0.5 + 0.5 = 0 and the walker should
  // come to rest at y = 0.
  add_static(s.root, eng::make_box_shape({20, 0.5f, 20}), at({0, -0.5f, 0}));
  Walker* w = add_walker(s, {0, 3, 0});
  s.ticks(60);
  EXPECT_TRUE(w->is_on_floor());
  EXPECT_FALSE(w->is_on_wall());
  EXPECT_NEAR(w->global_position().y, 0.0f, 0.02f);
  EXPECT_GE(w->global_position().y, 0.0f);
  EXPECT_NEAR(w->get_floor_normal().y, 1.0f, 1e-3f);
  EXPECT_NEAR(w->global_position().x, 0.0f, 1e-4f);
}

// Heading that keeps a walker on a circle of radius 12 around the origin.
glm::vec3 circling(glm::vec3 p) {
  float r = std::hypot(p.x, p.z);
  // Near the centre the direction is ill-defined and dividing by r would blow up, so the walker
  // simply heads for +x until it is 1 m out.
  if (r < 1.0f) return {1, 0, 0};
  glm::vec3 tangent(-p.z / r, 0, p.x / r);
  glm::vec3 inward(-p.x / r, 0, -p.z / r);
  // The pull grows with the distance from the circle: at r = 14 the inward weight is 1 and the
  // heading turns 45 degrees inward, at r = 10 it turns 45 degrees outward.
  return glm::normalize(tangent + inward * (0.5f * (r - 12.0f)));
}

TEST(Character, LongWalksOverBumpyTerrainStayOnTop) {
  for (float speed : {4.42f, 12.0f}) {
    SCOPED_TRACE(speed);
    Scene s;
    add_static(s.root, eng::make_concave_shape(grid_triangles(-32, -32, 64, 64, 1.0f, bumpy)));
    Walker* w = add_walker(s, {0, 1.5f, 0});
    float lowest = 1e9f, deepest = 0, path = 0;
    int on_floor = 0;
    glm::vec3 last = w->global_position();
    w->after_tick = [&](Walker& b) {
      glm::vec3 p = b.global_position();
      path += glm::length(glm::vec2(p.x - last.x, p.z - last.z));
      last = p;
      // The new heading takes effect on the next tick, because this callback runs after the move.
      b.drive = circling(p) * speed;
      // The walker is excluded, or the ray from above would hit its back and not the ground
      // beneath it.
      float clearance = p.y - surface_y(*b.world(), p.x, p.z, {&b});
      // A NaN means there was no ground under the walker. std::min(lowest, NaN) would return
      // lowest and hide that, so it is turned into a value that fails the check.
      lowest = std::isnan(clearance) ? -1e9f : std::min(lowest, clearance);
      deepest = std::max(deepest, b.penetration());
      on_floor += b.is_on_floor();
    };
    // 3000 ticks are 50 s, the factor used in the path length below: at 4.42 m/s at least 176.8 m
    // must be covered.
    s.ticks(3000);
    EXPECT_GT(lowest, -0.05f);
    EXPECT_LT(deepest, 0.05f);
    EXPECT_GT(on_floor, 1200);              // bumps throw a sprinting body into short hops
    EXPECT_GT(path, 0.8f * speed * 50.0f);  // never held up on the way
    EXPECT_LT(std::abs(std::hypot(w->global_position().x, w->global_position().z) - 12.0f), 2.0f);
  }
}

// frames_of_eight picks between single ticks and long frames of 8/60 s. The positions include a
// grid vertex, (4, -6), and a point on the diagonal shared by two triangles, (9, 9), where a sweep
// meets edges and not the inside of a face.
struct FallCase {
  const char* name;
  bool frames_of_eight;
  float x, z;
};

class FastFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(FastFall, NeverTunnelsThroughTerrain) {
  const FallCase& c = GetParam();
  Scene s;
  add_static(s.root, eng::make_concave_shape(grid_triangles(-32, -32, 32, 32, 2.0f, bumpy)));
  Walker* w = add_walker(s, {c.x, 40, c.z});
  // At 45 m/s the body moves 0.75 m per tick, close to the capsule's 0.84 m thickness, and needs
  // about 54 ticks from y = 40, so 80 leave time to land.
  w->vel.y = -45.0f;
  w->gravity = 0.0f;  // keeps the fall at 45 m/s until it lands
  float lowest_clearance = 1e9f;
  w->after_tick = [&](Walker& b) {
    glm::vec3 p = b.global_position();
    float clearance = p.y - surface_y(*b.world(), p.x, p.z, {&b});
    lowest_clearance = std::isnan(clearance) ? -1e9f : std::min(lowest_clearance, clearance);
  };
  // Ten frames of 8/60 s cover the same time as the 80 single ticks, so both ways of stepping face
  // the same limits.
  if (c.frames_of_eight)
    for (int i = 0; i < 10; ++i) s.tree.step(8.0 / 60.0);
  else
    s.ticks(80);
  EXPECT_TRUE(w->is_on_floor());
  EXPECT_GT(lowest_clearance, -0.05f);
  EXPECT_LT(w->penetration(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Falls, FastFall,
                         ::testing::Values(FallCase{"tick", false, 3.3f, 4.1f},
                                           FallCase{"frames", true, -7.9f, 12.2f},
                                           FallCase{"on_a_vertex", false, 4.0f, -6.0f},
                                           FallCase{"on_a_diagonal", true, 9.0f, 9.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

struct WallCase {
  const char* name;
  glm::vec3 drive;
  bool frames_of_eight;
};

class ThinWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(ThinWall, SprintNeverPassesIt) {
  const WallCase& c = GetParam();
  Scene s;
  add_static(s.root, eng::make_box_shape({30, 0.5f, 30}), at({0, -0.5f, 0}));
  glm::vec3 dir = glm::normalize(c.drive);
  // A 0.1 m wall across the path, 6 m ahead, standing on the floor.
  glm::vec3 centre = dir * 6.0f + glm::vec3(0, 1.5f, 0);
  // Turns the wall's thin local z axis onto the walking direction: for a walk along +x the yaw is
  // 90 degrees. The walker thus meets the broad face in every case.
  float yaw = std::atan2(dir.x, dir.z);
  add_static(s.root, eng::make_box_shape({4, 1.5f, 0.05f}), at(centre, {0, yaw, 0}));
  Walker* w = add_walker(s, {0, 0.05f, 0});
  // At 12 m/s a tick covers 0.2 m, twice the wall's thickness, so testing only the end position of
  // each tick could step right over it.
  w->drive = c.drive;
  float furthest = 0;
  // Keeps the furthest progress along the path, so a walker that passed the wall and was pushed
  // back would still be caught.
  w->after_tick = [&](Walker& b) { furthest = std::max(furthest, glm::dot(b.global_position(), dir)); };
  if (c.frames_of_eight)
    for (int i = 0; i < 20; ++i) s.tree.step(8.0 / 60.0);
  else
    s.ticks(150);
  // The capsule's reach along dir: its radius plus its half segment (1 m along z) projected.
  float reach = 0.42f + std::abs(dir.z);
  // The wall's near face is at 6 - 0.05 = 5.95. Walking along x the reach is 0.42, so the origin
  // may get to about 5.53; walking along z the capsule points at the wall and the reach is 1.42.
  EXPECT_LT(furthest + reach, 6.0f - 0.05f + 1e-3f);
  EXPECT_GT(furthest + reach, 6.0f - 0.05f - 0.06f);  // it did reach the wall
  EXPECT_TRUE(w->is_on_wall());
  EXPECT_LT(w->penetration(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Walls, ThinWall,
                         ::testing::Values(WallCase{"across_x", {12, 0, 0}, false},
                                           WallCase{"across_x_frames", {12, 0, 0}, true},
                                           WallCase{"lengthwise_z", {0, 0, 12}, false},
                                           WallCase{"lengthwise_z_frames", {0, 0, -12}, true},
                                           WallCase{"diagonal", {8.5f, 0, 8.5f}, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Character, SlidesAlongAWallKeepingTheTangentialSpeed) {
  Scene s;
  add_static(s.root, eng::make_box_shape({40, 0.5f, 40}), at({0, -0.5f, 0}));
  add_static(s.root, eng::make_box_shape({0.05f, 1.5f, 40}), at({3, 1.5f, 0}));  // wall face at x = 2.95
  Walker* w = add_walker(s, {0, 0.02f, 0});
  w->drive = {6, 0, 8};  // into the wall at an angle
  // The capsule touches the wall at x = 2.95 - 0.42 = 2.53, which takes about 26 ticks at 6 m/s,
  // so after 40 the measured stretch is pure sliding.
  s.ticks(40);
  ASSERT_TRUE(w->is_on_wall());
  glm::vec3 a = w->global_position();
  s.ticks(30);
  glm::vec3 b = w->global_position();
  EXPECT_NEAR(b.x + 0.42f, 2.95f, 0.03f);
  EXPECT_NEAR((b.z - a.z) / 0.5f, 8.0f, 0.3f);  // 30 ticks: the full tangential speed
  EXPECT_NEAR(b.y, 0.0f, 0.03f);
  EXPECT_LT(w->penetration(), 0.01f);
}

// The walker's default floor_max_angle of 0.87 rad is about 49.8 degrees, so 45 must be climbed
// and 55 must not. Changing that default moves the boundary these cases rely on.
struct RampCase {
  const char* name;
  float slope;
  bool climbs;
};

class Ramp : public ::testing::TestWithParam<RampCase> {};

TEST_P(Ramp, ClimbsOnlyWhatTheFloorAngleAllows) {
  const RampCase& c = GetParam();
  Scene s;
  add_static(s.root, eng::make_concave_shape(ramp_mesh(c.slope)));
  Walker* w = add_walker(s, {-2, 0.05f, 0});
  w->drive = {4.42f, 0, 0};
  float highest = 0;
  // Tracks the peak over the whole run, so climbing a steep ramp and sliding back down also counts
  // as a failure.
  w->after_tick = [&](Walker& b) { highest = std::max(highest, b.global_position().y); };
  s.ticks(150);
  glm::vec3 p = w->global_position();
  if (c.climbs) {
    EXPECT_GT(p.x, 6.0f);
    EXPECT_GT(p.y, (p.x - 2.0f) * std::tan(c.slope) - 0.5f);
    EXPECT_TRUE(w->is_on_floor());
  } else {
    EXPECT_LT(highest, 0.5f);
    EXPECT_LT(p.x, 2.5f);
  }
  EXPECT_LT(w->penetration(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Slopes, Ramp,
                         ::testing::Values(RampCase{"gentle_30", 30 * PI / 180, true},
                                           RampCase{"limit_45", 45 * PI / 180, true},
                                           RampCase{"steep_55", 55 * PI / 180, false},
                                           RampCase{"steep_60", 60 * PI / 180, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Plateau at y 3 for x < 0, a 25 degree slope down to y 0, flat beyond.
float crest(float x, float) { return x < 0 ? 3.0f : std::max(0.0f, 3.0f - x * std::tan(25 * PI / 180)); }

struct SnapCase {
  const char* name;
  float speed;
};

class Snap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snap, KeepsTheBodyOnTheGroundOverACrest) {
  const SnapCase& c = GetParam();
  // The run without snapping is the control: it shows that this crest really throws the body off
  // at the given speed, so the snapping run proves something.
  for (bool snap : {true, false}) {
    SCOPED_TRACE(snap ? "snapping" : "not snapping");
    Scene s;
    add_static(s.root, eng::make_concave_shape(grid_triangles(-20, -6, 40, 12, 1.0f, crest)));
    Walker* w = add_walker(s, {-8, 3.05f, 0});
    w->snap = snap;
    // Lets the walker settle before it is driven, so that the landing is not counted as time in
    // the air.
    s.ticks(10);
    ASSERT_TRUE(w->is_on_floor());
    w->drive = {c.speed, 0, 0};
    int airborne = 0;
    float worst_gap = 0;
    w->after_tick = [&](Walker& b) {
      glm::vec3 p = b.global_position();
      // Only the crest at x = 0 and the foot of the slope, near x = 3 / tan(25 degrees) = 6.4,
      // matter, so samples outside -1 to 8 are ignored.
      if (p.x < -1.0f || p.x > 8.0f) return;
      if (!b.is_on_floor()) ++airborne;
      // Uses a reach of 1 m, since the default would cap the measured gap at 0.2.
      worst_gap = std::max(worst_gap, b.gap(1.0f));
    };
    // Gives both speeds time for 20 m, about 271 ticks at 4.42 m/s and 100 at 12, enough to get
    // from x = -8 past the end of the window.
    s.ticks(static_cast<int>(20.0f / c.speed * 60.0f));
    if (snap) {
      EXPECT_EQ(airborne, 0);
      EXPECT_LT(worst_gap, 0.05f);
    } else {
      EXPECT_GT(airborne, 0);  // without the snap the same walk leaves the ground
    }
    EXPECT_LT(w->penetration(), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, Snap, ::testing::Values(SnapCase{"run", 4.42f}, SnapCase{"sprint", 12.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Character, StopOnSlopeHoldsAStandingBody) {
  float slope = 20 * PI / 180;
  float drift[2];
  for (bool stop : {true, false}) {
    Scene s;
    add_static(s.root, eng::make_concave_shape(grid_triangles(
                           -20, -20, 20, 20, 2.0f, [slope](float x, float) { return x * std::tan(slope); })));
    Walker* w = add_walker(s, {0.3f, 1.0f, 0.2f});
    w->stop_on_slope = stop;
    s.ticks(30);
    EXPECT_TRUE(w->is_on_floor());
    glm::vec3 a = w->global_position();
    s.ticks(120);
    glm::vec3 b = w->global_position();
    // Slot 0 holds the run with stop_on_slope, slot 1 the one without. Only horizontal movement is
    // measured, after the body has landed.
    drift[stop ? 0 : 1] = glm::length(glm::vec2(b.x - a.x, b.z - a.z));
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_LT(w->penetration(), 0.05f);
  }
  EXPECT_LT(drift[0], 0.01f);
  EXPECT_GT(drift[1], 0.05f);  // the same body without the flag creeps downhill
}

TEST(Character, RecoversFromOverlapBeforeMoving) {
  Scene s;
  Walker* w = add_walker(s, {0, 0, 0});
  w->gravity = 0;
  // A floor block appears with its top 0.2 m inside the capsule.
  add_static(s.root, eng::make_box_shape({5, 0.5f, 5}), at({0, -0.3f, 0}));
  // Confirms that there is an overlap to recover from; without it the checks below would pass for
  // a body that was never stuck.
  ASSERT_GT(w->penetration(), 0.15f);
  // Called directly with zero velocity and no tick, so any movement comes from the recovery alone.
  // It should lift the body to the block's top at -0.3 + 0.5 = 0.2.
  w->move_and_slide({0, 0, 0});
  EXPECT_LT(w->penetration(), 0.002f);
  EXPECT_NEAR(w->global_position().y, 0.2f, 0.02f);
  EXPECT_NEAR(w->global_position().x, 0.0f, 0.01f);
}

TEST(Character, HeadHitsTheCeiling) {
  Scene s;
  add_static(s.root, eng::make_box_shape({10, 0.5f, 10}), at({0, -0.5f, 0}));
  add_static(s.root, eng::make_box_shape({10, 0.5f, 10}), at({0, 2.5f, 0}));  // underside at 2.0
  Walker* w = add_walker(s, {0, 0.01f, 0});
  s.ticks(5);
  // Without a ceiling this speed would rise about 8.6 * 8.6 / (2 * 24) = 1.5 m and take the top of
  // the capsule well past 2.0. An upward velocity also switches off the walker's floor snap, which
  // could otherwise hold it down.
  w->vel.y = 8.6f;  // a jump
  bool ceiling = false;
  float top = 0;
  w->after_tick = [&](Walker& b) {
    ceiling = ceiling || b.is_on_ceiling();
    // 0.84 is the thickness of the lying capsule, twice its radius, so this is the height of its
    // top.
    top = std::max(top, b.global_position().y + 0.84f);
  };
  s.ticks(60);
  EXPECT_TRUE(ceiling);
  EXPECT_LE(top, 2.0f);
  EXPECT_GT(top, 1.9f);
  EXPECT_TRUE(w->is_on_floor());  // back down
}

TEST(Character, SlideCollisionsNameWhatWasHit) {
  Scene s;
  auto* floor = add_static(s.root, eng::make_box_shape({10, 0.5f, 10}), at({0, -0.5f, 0}));
  Walker* w = add_walker(s, {0, 0.005f, 0});
  s.ticks(3);
  ASSERT_GE(w->get_slide_count(), 1);
  EXPECT_EQ(w->get_slide_collision(0).collider, floor);
  EXPECT_NEAR(w->get_slide_collision(0).normal.y, 1.0f, 1e-3f);
}

TEST(Character, FollowsATransformSetDirectly) {
  Scene s;
  add_static(s.root, eng::make_box_shape({30, 0.5f, 30}), at({0, -0.5f, 0}));
  Walker* w = add_walker(s, {0, 0.01f, 0});
  s.ticks(5);
  w->set_position({10, 0.01f, 10});  // a respawn
  // No tick runs between the move and the ray, so the query itself must see the new place. The
  // capsule's top at about 0.85 lies above the floor and is hit first.
  eng::RayHit h = w->world()->intersect_ray({10, 5, 10}, {10, -5, 10});
  EXPECT_EQ(h.collider, w);
  EXPECT_FALSE(w->world()->intersect_ray({10, 5, 10}, {10, -5, 10}, {.exclude = {w}}).collider == w);
}

}  // namespace
