// The contact disc, the shadow capsule, the ground blob and the collision capsule.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/args.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// Checks what ties the player to the ground: the blob, the contact disc, the shadow-casting
// capsule and the collision capsule. Cases set the sun or the world, run a tick or call the update
// directly, then read the resulting transforms. In those transforms the columns of the basis are
// the quad's axes, so their lengths are sizes and their directions show the tilt. The blob takes
// its direction from the world's sun_dir, while the disc follows a DirectionalLight found in the
// scene tree. Later cases cover the search for that light, the debug drawing flag and the player's
// camera.
TEST(PlayerContact, BlobUnderAnOverheadSunPointsAlongX) {
  PlayerRig r;
  r.land();
  r.world->sun_dir = {0.0f, -1.0f, 0.0f};
  r.tick();
  eng::Transform3D t = r.player->shadow_blob->global_transform();
  glm::vec3 p = r.pos();
  EXPECT_NEAR(glm::length(t.basis[0]), 1.4f, 1e-4);
  EXPECT_NEAR(t.basis[0].x, 1.4f, 1e-4);
  EXPECT_NEAR(t.basis[2].y, 1.0f, 1e-4) << "the quad's face turned up";
  EXPECT_NEAR(t.origin.x, p.x + 0.1f, 1e-3);
  EXPECT_NEAR(t.origin.z, p.z, 1e-3);
  EXPECT_NEAR(t.origin.y, r.world->height_at(p.x, p.z) + 0.06, 1e-3);
}

TEST(PlayerContact, BlobUnderALowSunStopsStretching) {
  PlayerRig r;
  r.land();
  r.world->sun_dir = glm::normalize(glm::vec3(0.0f, -0.1f, -1.0f));  // toward -z, nearly flat
  r.tick();
  eng::Transform3D t = r.player->shadow_blob->global_transform();
  glm::vec3 p = r.pos();
  // The stretch is along world x, whatever the yaw: 1 + 0.4 * 3.2 on x's row.
  glm::mat3 b = t.basis;
  // glm indexes columns first, so b[0][0], b[1][0], b[2][0] is the row for world x, and its length
  // is the extent along x under any yaw. The same rule gives 1 + 0.4 * 1 = 1.4 under the overhead
  // sun.
  EXPECT_NEAR(glm::length(glm::vec3(b[0][0], b[1][0], b[2][0])), 2.28f, 1e-3);
  // The offset grows with the same factor, 0.1 * 3.2 = 0.32, and points the way the light travels.
  EXPECT_NEAR(t.origin.z, p.z - 0.32f, 1e-3);
  EXPECT_NEAR(t.origin.x, p.x, 1e-3);
}

TEST(PlayerContact, DiscLiesOnTheGroundStretchedAlongTheSunlight) {
  PlayerRig r;
  r.land();
  r.tick();
  ASSERT_TRUE(r.player->sun_ready());
  std::vector<eng::DirectionalLight*> lights;
  _find_lights(r.tree.root(), lights);
  // With exactly one light in the tree, lights[0] must be the one the player picked.
  ASSERT_EQ(lights.size(), 1u);
  glm::vec3 d = lights[0]->direction();
  glm::vec3 along = glm::normalize(glm::vec3(d.x, 0.0f, d.z));
  EXPECT_NEAR(glm::distance(r.player->sun_ground(), along), 0.0f, 1e-5);

  eng::Transform3D t = r.player->contact->global_transform();
  glm::vec3 b = r.pos();
  glm::vec3 across(-along.z, 0.0f, along.x);
  auto h = [&](glm::vec3 o) { return float(r.world->height_at(b.x + o.x, b.z + o.z)); };
  float hc = h({}), hf = h(0.7f * along), hb = h(-0.7f * along), hr = h(0.4f * across),
        hl = h(-0.4f * across);
  // The disc rests on the highest of five samples, the centre and two points each along and across
  // the light, plus 5 cm. Using the centre alone would let a bump at the rim poke through.
  EXPECT_NEAR(t.origin.y, std::max({hc, hf, hb, hr, hl}) + 0.05f, 1e-3);
  glm::vec3 n = glm::normalize(glm::vec3(-(hr - hl) / 0.8f, 1.0f, -(hf - hb) / 1.4f));
  EXPECT_NEAR(glm::distance(t.basis[1], n), 0.0f, 1e-4);
  EXPECT_NEAR(glm::length(t.basis[2]), 1.9f, 1e-4);
  EXPECT_NEAR(glm::length(t.basis[0]), 1.0f, 1e-4);
  EXPECT_NEAR(glm::dot(t.basis[0], t.basis[1]), 0.0f, 1e-4);
  EXPECT_NEAR(glm::dot(t.basis[2], t.basis[1]), 0.0f, 1e-4);
}

TEST(PlayerContact, WithoutAWorldTheDiscSamplesThePlayersHeight) {
  PlayerRig r;
  r.player->world = nullptr;
  r.player->set_global_position({3.0f, 7.0f, -2.0f});
  r.player->_update_contact();
  // All samples fall back to the player's own height, so the result is 7.0 + 0.05.
  EXPECT_NEAR(r.player->contact->global_transform().origin.y, 7.05f, 1e-4);
  // With no world the tick does not place the blob.
  glm::vec3 blob = r.player->shadow_blob->global_transform().origin;
  r.tick();
  EXPECT_EQ(r.player->shadow_blob->global_transform().origin, blob);
}

TEST(PlayerContact, ShadowCapsuleOnlyCastsStandsOverTheFeetAndIsMarked) {
  PlayerRig r;
  eng::MeshInstance* proxy = r.player->shadow_proxy;
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->cast_shadow, eng::ShadowCasting::ShadowsOnly);
  EXPECT_TRUE(proxy->has_meta("shadow_proxy"));
  // Applies only the capsule's local transform, so the box is measured relative to its parent and
  // the player's place in the world does not matter.
  eng::AABB box = proxy->mesh->aabb().transformed(proxy->transform.to_mat4());
  // Upright over the footprint: from the soles to 1.75 m, as wide as it is deep.
  EXPECT_NEAR(box.size().y, 1.75f, 1e-3);
  EXPECT_NEAR(box.min.y, 0.0f, 1e-3);
  EXPECT_NEAR(box.size().x, 0.68f, 1e-2);
  EXPECT_NEAR(box.size().z, 0.68f, 1e-2);
  EXPECT_NEAR(box.center().x, 0.0f, 1e-4);
  EXPECT_NEAR(box.center().z, 0.0f, 1e-4);
}

TEST(PlayerContact, DirtLevelIsClamped) {
  PlayerRig r;
  r.player->set_dirt(2.0f);
  EXPECT_FLOAT_EQ(r.player->dirt, 1.0f);
  r.player->set_dirt(-1.0f);
  EXPECT_FLOAT_EQ(r.player->dirt, 0.0f);
}

TEST(PlayerContact, CollisionCapsuleLiesAlongZFromTheFeet) {
  PlayerRig r;
  r.land();
  r.tick();
  eng::PhysicsWorld& pw = eng::physics_world(r.tree);
  glm::vec3 p = r.pos();
  struct Case {
    glm::vec3 offset;
    bool hits;
  };
  // Brackets the shape: 1.35 m ahead or behind is still inside, 1.5 m is outside, and 0.5 m to the
  // side already misses.
  for (Case c : {Case{{0, 0, 0}, true}, Case{{0, 0, 1.35f}, true}, Case{{0, 0, -1.35f}, true},
                 Case{{0.5f, 0, 0}, false}, Case{{0, 0, 1.5f}, false}}) {
    // Each ray falls from 3 m to 0.3 m above foot height, so it passes through the capsule's level
    // but stops before the feet.
    glm::vec3 from = p + c.offset + glm::vec3(0, 3, 0), to = p + c.offset + glm::vec3(0, 0.3f, 0);
    eng::RayHit hit = pw.intersect_ray(from, to);
    // Only a hit on the player counts; a ray that strikes something else is a miss here.
    EXPECT_EQ(hit.hit && hit.collider == r.player, c.hits) << c.offset.x << "," << c.offset.z;
    if (c.hits && c.offset == glm::vec3(0)) {
      EXPECT_NEAR(hit.position.y, p.y + 2 * CAPSULE_RADIUS, 0.01f);
    }
  }
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

TEST(PlayerContact, ProxyvisDrawsTheShadowCapsuleInRed) {
  eng::Args kept = eng::process_args();
  // The flag must be in place before the rig is built, because the capsule's look is checked
  // straight after construction. The arguments are global to the process, hence the saved copy
  // that is put back at the end.
  eng::set_process_args(eng::Args(std::vector<std::string>{"--proxyvis"}));
  {
    PlayerRig r;
    eng::MeshInstance* proxy = r.player->shadow_proxy;
    EXPECT_EQ(proxy->cast_shadow, eng::ShadowCasting::On);
    auto* m = dynamic_cast<eng::StandardMaterial*>(proxy->material_override.get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->unshaded);
    EXPECT_EQ(m->albedo_color, glm::vec4(1.0f, 0.1f, 0.1f, 1.0f));
  }
  eng::set_process_args(kept);
}

TEST(PlayerContact, LightsAreFoundDepthFirstEachNodeBeforeItsDescendants) {
  eng::Node root("root");
  auto* a = root.add(std::make_unique<eng::Node>("a"));
  auto* l1 = a->add(std::make_unique<eng::DirectionalLight>("l1"));
  // A light below another light checks that the search goes on into the children of a light it has
  // found.
  auto* l2 = l1->add(std::make_unique<eng::DirectionalLight>("l2"));
  auto* l3 = root.add(std::make_unique<eng::DirectionalLight>("l3"));
  std::vector<eng::DirectionalLight*> found;
  _find_lights(&root, found);
  EXPECT_EQ(found, (std::vector<eng::DirectionalLight*>{l1, l2, l3}));
}

TEST(PlayerContact, WithoutALightTheDiscStretchesAlongZAndKeepsLooking) {
  PlayerRig r;
  // Removed before the first tick, so that the player cannot have stored the light already.
  r.scene->remove_child(r.scene->find_child("Sun"));
  r.land();
  EXPECT_FALSE(r.player->sun_ready());
  EXPECT_EQ(r.player->sun_ground(), glm::vec3(0.0f, 0.0f, 1.0f));
  glm::vec3 stretch = r.player->contact->global_transform().basis[2];
  EXPECT_NEAR(glm::length(stretch), 1.9f, 1e-4);
  // The y of this vec2 is world z. The bound is 0.8 and not 1 because the slope under the disc may
  // turn the axis a little.
  EXPECT_GT(glm::normalize(glm::vec2(stretch.x, stretch.z)).y, 0.8f)
      << "stretched along +z, tilted by the slope";
  r.scene->add(std::make_unique<eng::DirectionalLight>("LateSun"));
  r.tick();
  // A failed search is not final: one tick after a light appears, the player has it.
  EXPECT_TRUE(r.player->sun_ready());
}

TEST(PlayerContact, PlayerCameraIsCurrentWithItsLens) {
  PlayerRig r;
  ASSERT_NE(r.player->cam, nullptr);
  // The test selects no camera itself, so the player's setup must have made its own one current.
  EXPECT_EQ(r.tree.current_camera(), r.player->cam);
  EXPECT_FLOAT_EQ(r.player->cam->fov_deg, 68.0f);
  EXPECT_FLOAT_EQ(r.player->cam->near_plane, 0.12f);
  EXPECT_FLOAT_EQ(r.player->cam->far_plane, 1600.0f);
}

}  // namespace
}  // namespace jz::test
