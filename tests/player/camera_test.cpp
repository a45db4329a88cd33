// The orbit camera's pull-in: a sphere swept from the head stops in front of walls (also
// those the centre line just misses), never closer than just behind the head, ignores
// trigger areas, and eases back out once the way is clear.
#include <gtest/gtest.h>

#include "tests/player/player_rig.h"

using namespace jz;
using jz::test::PlayerRig;

namespace {

struct CameraRig : PlayerRig {
  float top = 0.0f;
  glm::vec3 feet{0.0f};
  CameraRig() {
    land();
    top = add_platform();
    feet = pos();
    player->cam_yaw = 0.0f;  // the camera sits toward +z
    player->cam_pitch = 0.0f;
  }
  // Distance from the head to the camera after one camera update.
  float update(double dt = 0.016) {
    player->_update_camera(dt);
    return player->cam->global_position().z - feet.z;
  }
};

TEST(OrbitCamera, PullsInFrontOfWallsTheSphereTouches) {
  struct Case {
    float wall_z, side_x;  // near face of a wall behind the player; sideways shift of its edge
    float expect;
  };
  // A wall 4 m wide is centred 2 m + side_x to the side, so its edge lies side_x beside the line.
  const Case cases[] = {
      {3.0f, -2.0f, 3.0f - CAM_SPHERE_RADIUS},  // straight behind
      {3.0f, 0.15f, -1.0f},                     // the line misses, the sphere does not
      {3.0f, 1.0f, 5.6f},                       // well beside: the full distance
      {0.4f, -2.0f, CAM_MIN_DIST},              // right behind the head
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wall at " << c.wall_z << " side " << c.side_x);
    CameraRig r;
    r.add_box({r.feet.x + 2.0f + c.side_x, r.top + 2.0f, r.feet.z + c.wall_z + 0.2f}, {2.0f, 3.0f, 0.2f});
    const float d = r.update();
    if (c.expect < 0.0f) {
      EXPECT_LT(d, c.wall_z) << "pulled in front of the wall";
      EXPECT_GT(d, 1.0f);
    } else {
      EXPECT_NEAR(d, c.expect, 0.03f);
    }
  }
}

TEST(OrbitCamera, TriggerAreasDoNotPullTheCameraIn) {
  CameraRig r;
  auto area = std::make_unique<eng::Area>("Trigger");
  area->set_position({r.feet.x, r.top + 1.7f, r.feet.z + 3.0f});
  area->add(std::make_unique<eng::CollisionShape>(eng::make_box_shape({2.0f, 2.0f, 0.5f})));
  r.scene->add(std::move(area));
  EXPECT_NEAR(r.update(), r.player->cam_dist, 0.01f);
}

TEST(OrbitCamera, EasesBackOutOnceTheWallIsGone) {
  CameraRig r;
  eng::StaticBody* wall = r.add_box({r.feet.x, r.top + 2.0f, r.feet.z + 2.2f}, {4.0f, 3.0f, 0.2f});
  const float in = r.update();
  EXPECT_NEAR(in, 2.0f - CAM_SPHERE_RADIUS, 0.03f);
  r.scene->remove_child(wall);
  const float first = r.update(0.1);
  EXPECT_GT(first, in);
  EXPECT_LT(first, r.player->cam_dist - 1.0f) << "eases, does not jump";
  float d = first;
  for (int i = 0; i < 30; ++i) d = r.update(0.1);
  EXPECT_NEAR(d, r.player->cam_dist, 0.05f);
}

}  // namespace
