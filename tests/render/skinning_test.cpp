// Skinned drawing on the GPU: vertices follow their bones in the colour and shadow passes,
// joint matrices go up once per pose change, and a fixed culling box stands in for the mesh's.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/skeleton_node.h"
#include "tests/render/render_fixture.h"

namespace eng::test {
namespace {

// A root bone and a child at the origin; every vertex hangs from the child alone.
Skeleton two_bones() {
  Skeleton sk;
  sk.bones.push_back(Bone{"root", -1, {}, glm::mat4(1.0f)});
  sk.bones.push_back(Bone{"arm", 0, {}, glm::mat4(1.0f)});
  return sk;
}

std::shared_ptr<Mesh> skinned_box(glm::vec3 size, glm::vec3 at) {
  MeshArrays a = make_box(size)->surface_arrays(0);
  for (glm::vec3& p : a.positions) p += at;
  a.bone_indices.assign(a.positions.size(), glm::vec4(1, 0, 0, 0));
  a.bone_weights.assign(a.positions.size(), glm::vec4(1, 0, 0, 0));
  auto m = std::make_shared<Mesh>();
  m->add_surface(std::move(a));
  return m;
}

std::shared_ptr<StandardMaterial> flat_white() {
  auto m = std::make_shared<StandardMaterial>();
  m->unshaded = true;
  return m;
}

class SkinningTest : public RenderTest {
 protected:
  Skeleton3D* skel = nullptr;
  MeshInstance* body = nullptr;

  void stage(glm::vec3 at, glm::vec3 size = glm::vec3(0.6f)) {
    add_env();
    add_camera({0, 0, 4}, {0, 0, 0});
    skel = root->add(std::make_unique<Skeleton3D>(two_bones()));
    body = skel->add(std::make_unique<MeshInstance>("body"));
    body->mesh = skinned_box(size, at);
    body->material_override = flat_white();
  }
  void move_arm(glm::vec3 by) { skel->set_bone_pose(1, glm::translate(glm::mat4(1.0f), by)); }
};

TEST_F(SkinningTest, VerticesFollowTheirBone) {
  stage({-1.0f, 0, 0});
  draw();
  EXPECT_GT(lum(W / 2 - 22, H / 2), 200.0f);
  EXPECT_LT(lum(W / 2 + 22, H / 2), 40.0f);
  move_arm({2.0f, 0, 0});
  draw();
  EXPECT_LT(lum(W / 2 - 22, H / 2), 40.0f);
  EXPECT_GT(lum(W / 2 + 22, H / 2), 200.0f);
}

TEST_F(SkinningTest, JointsGoUpOncePerPoseChange) {
  stage({0, 0, 0});
  draw();
  draw();
  EXPECT_EQ(skel->gpu_uploads(), 1);
  move_arm({0.1f, 0, 0});
  draw();
  draw();
  EXPECT_EQ(skel->gpu_uploads(), 2);
}

TEST_F(SkinningTest, TheShadowFollowsTheBoneToo) {
  stage({-0.9f, 0.6f, 0}, glm::vec3(0.5f));
  auto* floor = add_mesh(make_plane({8, 8}), {0, -0.5f, 0});
  floor->transform.basis = basis_from_euler({float(M_PI) / 2.0f, 0, 0});  // faces the camera
  floor->set_position({0, 0, -0.6f});
  DirectionalLight* sun = add_sun({0, 0, -1});
  sun->shadow_enabled = true;
  sun->shadow_mode = DirectionalLight::ShadowMode::Orthogonal;
  sun->shadow_max_distance = 20.0f;
  body->cast_shadow = ShadowCasting::ShadowsOnly;  // only its shadow shows on the wall
  draw();
  const float left_before = lum(W / 2 - 14, H / 2 - 10), right_before = lum(W / 2 + 14, H / 2 - 10);
  move_arm({1.8f, 0, 0});
  draw();
  const float left_after = lum(W / 2 - 14, H / 2 - 10), right_after = lum(W / 2 + 14, H / 2 - 10);
  EXPECT_LT(left_before + 20.0f, left_after) << "the shadow left the left side";
  EXPECT_LT(right_after + 20.0f, right_before) << "the shadow reached the right side";
}

TEST_F(SkinningTest, AFixedBoxKeepsAMovedBodyFromBeingCulled) {
  stage({12.0f, 0, 0});  // bound far off screen, posed back into view
  move_arm({-12.0f, 0, 0});
  draw();
  EXPECT_LT(lum(W / 2, H / 2), 40.0f) << "culled by the bind-pose bounds";
  body->custom_aabb = AABB{glm::vec3(-1.0f), glm::vec3(1.0f)};
  draw();
  EXPECT_GT(lum(W / 2, H / 2), 200.0f);
  body->custom_aabb = AABB{glm::vec3(10.0f), glm::vec3(11.0f)};
  body->extra_cull_margin = 12.0f;  // the margin grows the box back over the view
  draw();
  EXPECT_GT(lum(W / 2, H / 2), 200.0f);
}

}  // namespace
}  // namespace eng::test
