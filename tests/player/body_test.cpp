// The procedural body, its skins, stances, gait and emotes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/material.h"
#include "player/body_tables.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// Checks the visible body by putting a player in some state and reading joint angles, node
// positions and materials back. Most cases skip the physics: animate_for calls _animate in steps
// of TICK, so a pose is reached after a known number of calls, and blends get time to settle
// before values are compared. The case about stick and keys runs whole ticks instead, because
// input has to pass through the player's update. Angles are in radians, and where a stance sets
// the rest pose the expected value comes from its table row.
constexpr double TICK = 1.0 / 60.0;

int count_named(eng::Node* n, const std::string& name) {
  int c = 0;
  n->walk([&](eng::Node* m) { c += m->name() == name; });
  return c;
}

// Returns the StandardMaterial of the first mesh with this name that carries one, or null. The
// mesh keeps ownership, so look the pointer up again after set_skin, which replaces the model.
eng::StandardMaterial* material_of(eng::Node* model, const std::string& name) {
  eng::StandardMaterial* found = nullptr;
  model->walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!found && mi && mi->name() == name)
      found = dynamic_cast<eng::StandardMaterial*>(mi->material_override.get());
  });
  return found;
}

TEST(PlayerBody, EachHandHasFourFingersAndAThumb) {
  PlayerRig r;
  for (eng::Object3D* h : {r.player->hand.node, r.player->hand_l.node}) {
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(count_named(h, "Finger"), 4);
    EXPECT_EQ(count_named(h, "Thumb"), 1);
    EXPECT_EQ(count_named(h, "Palm"), 1);
  }
  // The thumbs sit on the inner side of each hand.
  auto thumb_x = [](eng::Object3D* hand) {
    auto* t = dynamic_cast<eng::MeshInstance*>(hand->find_child("Thumb"));
    return t->mesh->aabb().center().x;
  };
  // The bound is in the mesh's own space: aabb() comes from the mesh, without the node's
  // transform. A thumb must therefore be offset in its geometry, not by moving its node.
  EXPECT_GT(thumb_x(r.player->hand.node), 0.03f);
  EXPECT_LT(thumb_x(r.player->hand_l.node), -0.03f);
  EXPECT_EQ(r.player->weapon_node->parent(), r.player->hand.node);
}

TEST(PlayerBody, SkinsColourTheBody) {
  PlayerRig r;
  for (int i = 0; i < int(SKINS.size()); ++i) {
    r.player->set_skin(i);
    EXPECT_EQ(r.player->skin_id, i);
    eng::StandardMaterial* head = material_of(r.player->model, "Head");
    eng::StandardMaterial* arm = material_of(r.player->model, "UpperArm");
    ASSERT_TRUE(head && arm);
    // The table colours are brightened before they reach the materials, skin by 1.18 and cloth by
    // 1.45. A change to either factor in the body has to be repeated here.
    glm::vec3 skin = SKINS[i].skin * 1.18f, cloth = SKINS[i].cloth * 1.45f;
    EXPECT_NEAR(glm::distance(glm::vec3(head->albedo_color), skin), 0.0f, 1e-5) << i;
    EXPECT_NEAR(glm::distance(glm::vec3(arm->albedo_color), cloth), 0.0f, 1e-5) << i;
  }
  EXPECT_EQ(count_named(r.player, "Model"), 1) << "the old body is released";
}

TEST(PlayerBody, OutOfRangeSkinIsIgnored) {
  PlayerRig r;
  r.player->set_skin(2);
  eng::Object3D* model = r.player->model;
  for (int bad : {-1, 6, 99}) {
    r.player->set_skin(bad);
    EXPECT_EQ(r.player->skin_id, 2);
    // The unchanged pointer shows that a rejected index does not rebuild the body, which comparing
    // skin_id alone would miss.
    EXPECT_EQ(r.player->model, model);
  }
}

TEST(PlayerBody, SkinWithAnAvatarShownChangesOnlyTheIndex) {
  PlayerRig r;
  eng::Object3D* model = r.player->model;
  eng::Object3D avatar("Avatar");
  r.player->avatar_body = &avatar;
  r.player->set_skin(4);
  EXPECT_EQ(r.player->skin_id, 4);
  EXPECT_EQ(r.player->model, model);
  // The avatar lives on the stack and is destroyed before the rig, so the player must let go of it
  // first.
  r.player->avatar_body = nullptr;
}

// Steps only the animation, the way the physics tick ends, for the given seconds.
void animate_for(Player& p, double seconds) {
  // Two seconds make about 120 calls; rounding in the running sum can add one more, so callers
  // should not rely on an exact count.
  for (double t = 0; t < seconds; t += TICK) p._animate(TICK);
}

TEST(PlayerBody, StandingStillBreathes) {
  PlayerRig r;
  animate_for(*r.player, 2.0);
  float lo = 1e9f, hi = -1e9f;
  int rises = 0;
  float last = r.player->model->position().y, slope = 0.0f;
  for (double t = 0; t < 3.7 * 2; t += TICK) {
    r.player->_animate(TICK);
    float y = r.player->model->position().y;
    lo = std::min(lo, y), hi = std::max(hi, y);
    float s = y - last;
    // Counts a rise where the slope turns from flat or falling to positive, once per breath. The
    // window of 7.4 s holds two periods of 3.7 s.
    if (s > 0 && slope <= 0) ++rises;
    slope = s, last = y;
  }
  EXPECT_NEAR(hi, 0.012f, 0.002f);
  EXPECT_NEAR(lo, -0.012f, 0.002f);
  EXPECT_EQ(rises, 2) << "one breath every 2 pi / 1.7 = 3.7 s";
  EXPECT_FLOAT_EQ(r.player->leg_r.rot.x, 0.0f);
  EXPECT_FLOAT_EQ(r.player->leg_r.rot.z, -DEFAULT_STANCE.pose.p2);
}

TEST(PlayerBody, LyingLaysTheBodyOnTheGroundAndTheSameButtonStandsUp) {
  PlayerRig r;
  r.player->set_stance(Stance::lying);
  animate_for(*r.player, 2.0);
  EXPECT_NEAR(r.player->model_rot.x, -1.35f, 0.01f);
  // Every part of the body lies within a hand's breadth of the ground plane of the feet.
  float lowest = 1e9f, highest = -1e9f;
  r.player->model->walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi) return;
    // Moves each mesh's origin into the player's frame, where the feet are at y = 0. Only origins
    // are compared, not the extent of the meshes.
    glm::vec3 c = (r.player->global_transform().affine_inverse() * mi->global_transform()).origin;
    lowest = std::min(lowest, c.y), highest = std::max(highest, c.y);
  });
  EXPECT_GT(lowest, -0.15f);
  EXPECT_LT(highest, 0.75f);
  r.player->set_stance(Stance::lying);
  animate_for(*r.player, 2.0);
  EXPECT_NEAR(r.player->model_rot.x, 0.0f, 0.01f);
}

TEST(PlayerBody, SittingLowersTheBody) {
  PlayerRig r;
  r.player->set_stance(Stance::seated);
  animate_for(*r.player, 2.0);
  EXPECT_NEAR(r.player->model->position().y, -0.34f, 0.015f);
}

TEST(PlayerBody, RunningGaitSwingsLegsAndKeepsFeetWithinLimits) {
  for (const char* weapon : {"", "axe_s", "spear", "bow"}) {
    PlayerRig r;
    r.player->weapon = weapon;
    r.player->vel = {5.5f, 0.0f, 0.0f};
    float swing = 0.0f;
    for (int i = 0; i < 240; ++i) {
      // _animate does not get a phase from the physics here, so the test advances it: half a cycle
      // per 1.45 m at 5.5 m/s is about 0.199 rad a tick. The 240 ticks cover some seven full
      // cycles, enough to meet the peak of the swing.
      r.player->walk_phase += float(TICK * M_PI * 5.5 / 1.45);
      r.player->_animate(TICK);
      // Subtracting the stance's own leg angle p0 leaves the pure swing, so one limit of 0.46 fits
      // each weapon.
      swing = std::max(swing, std::fabs(r.player->leg_r.rot.x - weapon_stance(weapon).pose.p0));
      EXPECT_LE(std::fabs(r.player->foot_r.rot.x), 0.45f + 1e-6f);
      EXPECT_LE(std::fabs(r.player->foot_l.rot.x), 0.45f + 1e-6f);
    }
    EXPECT_NEAR(swing, 0.46f, 0.01f) << weapon;
    EXPECT_FLOAT_EQ(r.player->body_lean, weapon_stance(weapon).pose.p3);
  }
}

TEST(PlayerBody, WeaponStanceRowsByBase) {
  EXPECT_EQ(weapon_stance("axe_s").base, "axe");
  EXPECT_EQ(weapon_stance("pickaxe").base, "pickaxe");
  EXPECT_EQ(weapon_stance("sword_w").base, "sword");
  EXPECT_EQ(weapon_stance("").base, "");
  EXPECT_EQ(weapon_stance("club").base, "");
  EXPECT_EQ(weapon_stance("_axe").base, "") << "a leading underscore is no base";
}

TEST(PlayerBody, DanceRepeatsItsLegSwingAndEndsAfterSixSeconds) {
  PlayerRig r;
  r.player->stance = Stance::lying;
  r.player->play_emote(Emote::dance);
  EXPECT_EQ(r.player->stance, Stance::standing);
  animate_for(*r.player, 1.0);
  float a = r.player->leg_r.rot.x;
  double period = 2.0 * M_PI / 6.0;
  // Poses the body one period later without advancing emote_t. The six seconds thus count only the
  // animated time: 1.0 + 4.8 = 5.8 s still dances, 6.1 s does not.
  r.player->_emote_anim(r.player->emote_t + period);
  EXPECT_NEAR(r.player->leg_r.rot.x, a, 1e-3);
  animate_for(*r.player, 4.8);
  EXPECT_EQ(r.player->emote, Emote::dance);
  animate_for(*r.player, 0.3);
  EXPECT_EQ(r.player->emote, Emote::none);
}

TEST(PlayerBody, WaveRaisesTheRightArmAndClapBringsHandsTogether) {
  PlayerRig r;
  r.player->play_emote(Emote::wave);
  animate_for(*r.player, 0.5);
  EXPECT_FLOAT_EQ(r.player->arm_r.rot.x, -2.95f);
  r.player->play_emote(Emote::clap);
  r.player->_emote_anim(M_PI / 19.2);  // |sin 1.6 beat| = 1 with beat = 6 t: hands meet
  EXPECT_NEAR(r.player->arm_r.rot.z, -0.06f, 1e-5);
  EXPECT_NEAR(r.player->arm_l.rot.z, 0.06f, 1e-5);
}

TEST(PlayerBody, StickEndsAnEmoteKeysDoNot) {
  PlayerRig r;
  r.land();
  r.player->play_emote(Emote::dance);
  eng::Input::set_key_pressed(eng::key::W, true);
  r.tick(10);
  EXPECT_EQ(r.player->emote, Emote::dance);
  // Releases W first, so that the stick is the only input left that could end the dance.
  eng::Input::release_all();
  r.player->set_move(0.0f, 0.5f);
  r.tick();
  EXPECT_EQ(r.player->emote, Emote::none);
}

TEST(PlayerBody, WithoutAModelTheAnimationWarnsOnce) {
  PlayerRig r;
  r.player->remove_child(r.player->model);
  r.player->model = nullptr;
  r.player->_animate(TICK);
  EXPECT_TRUE(r.player->model_null_warned);
  // Runs the path where the flag is already set; it must return without touching the absent model.
  r.player->_animate(TICK);
}

}  // namespace
}  // namespace jz::test
