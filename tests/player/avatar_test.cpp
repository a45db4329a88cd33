// The avatar body: loading, dressing and material fixes, the scale rule, the finger entries,
// bad body files, clip choice and playback, and the limp.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/render/material.h"
#include "engine/render/skeleton_node.h"
#include "engine/render/texture.h"
#include "tests/player/body_files.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// glm::angle and std::acos give radians, so expected turns written in degrees are multiplied by
// this: 15.4 degrees is about 0.2688.
constexpr float DEG = float(M_PI) / 180.0f;

// at gives npos, the largest size_t, for absent text, which compares as later than any found
// position. An order check therefore fails when its first message is missing.
struct Logged {
  std::string out;
  bool has(const std::string& s) const { return out.find(s) != std::string::npos; }
  size_t at(const std::string& s) const { return out.find(s); }
};

// Runs f with standard output captured and returns what it printed. googletest allows one stdout
// capture at a time, so f must not call logged itself.
template <class F>
Logged logged(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return {testing::internal::GetCapturedStdout()};
}

// Collects the meshes under avatar_body, which must not be null. The pointers own nothing, so call
// this again after set_body has swapped the body.
std::vector<eng::MeshInstance*> body_meshes(Player* p) {
  std::vector<eng::MeshInstance*> out;
  p->avatar_body->walk([&](eng::Node* n) {
    if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) out.push_back(mi);
  });
  return out;
}

// Null when the surface holds another kind of material, as it does once set_dirt has put shader
// materials on the body.
eng::StandardMaterial* surface_std(eng::MeshInstance* mi, size_t s) {
  return dynamic_cast<eng::StandardMaterial*>(mi->mesh->surface_material(s).get());
}

// The 3x3 part drops the translation. Normalizing keeps w within -1 to 1 despite rounding, which
// the arc cosine behind the angle needs.
float rotation_angle(const glm::mat4& m) { return glm::angle(glm::normalize(glm::quat_cast(glm::mat3(m)))); }
// The turn between two poses' rotations.
float angle_between(const glm::mat4& a, const glm::mat4& b) {
  // b times the inverse of a is the turn that leads from a to b. Its angle is the same whether
  // that turn was applied before or after a, so callers needn't know the order.
  return glm::angle(
      glm::normalize(glm::quat_cast(glm::mat3(b)) * glm::inverse(glm::quat_cast(glm::mat3(a)))));
}

TEST(AvatarBody, DefaultBodyLoadsAtCreationWithClipsAndFingers) {
  // The messages are printed while the rig is being built, so construction itself runs inside the
  // capture. The unique_ptr lets the rig outlive the lambda.
  std::unique_ptr<PlayerRig> r;
  Logged log = logged([&] { r = std::make_unique<PlayerRig>(Body::avatar); });
  Player* p = r->player;
  ASSERT_NE(p->avatar_body, nullptr);
  ASSERT_NE(p->avatar_skel, nullptr);
  EXPECT_LT(log.at("PLAYER_READY default_body_exists=True"),
            log.at("SETBODY path=assets/cast/Male_Adult_01.glb"));
  EXPECT_TRUE(log.has("SKEL found=True"));
  EXPECT_TRUE(log.has("BONES Bip01, "));
  EXPECT_TRUE(log.has("FINGERS bones=30 curl_deg_proximal=19"));
  EXPECT_FALSE(p->leg_r);  // no procedural limbs
  EXPECT_EQ(p->weapon_node, nullptr);
  ASSERT_EQ(p->mocap_data.size(), 3u);
  for (const auto& [name, rate] : {std::pair{"idle", 20.0f}, {"walk", 30.0f}, {"run", 30.0f}}) {
    const BakedClip& c = p->mocap_data.at(name);
    EXPECT_EQ(c.n, mocap_frame_count(c.len, rate)) << name;
    EXPECT_GT(c.bones.size(), 40u) << name;
    EXPECT_TRUE(log.has(std::string("MOCAP ") + name + " axis: RAW[")) << name;
  }
  EXPECT_EQ(p->finger_poses.size(), 30u);
  for (eng::MeshInstance* mi : body_meshes(p)) {
    EXPECT_FLOAT_EQ(mi->extra_cull_margin, 1.8f);
    ASSERT_TRUE(mi->custom_aabb);
    EXPECT_EQ(mi->custom_aabb->min, glm::vec3(-0.85f, -1.05f, -0.95f));
    // The box runs from y = -1.05 to 1.10. Its height is a float subtraction, hence the tolerance.
    EXPECT_NEAR(mi->custom_aabb->size().y, 2.15f, 1e-6f);
    EXPECT_EQ(mi->cast_shadow, eng::ShadowCasting::Off);
  }
  p->equip("axe");  // the key and its stats, but nothing drawn
  EXPECT_EQ(p->weapon, "axe");
  EXPECT_EQ(p->weapon_node, nullptr);
}

// The picture's file extension decides the expected transparency: .jpg surfaces ignore alpha, the
// rest drop pixels below 0.5. Both kinds must still write depth.
TEST(AvatarBody, JpegSurfacesAreOpaqueAndOthersCutAtHalf) {
  PlayerRig r(Body::avatar);
  int jpeg = 0, other = 0;
  for (eng::MeshInstance* mi : body_meshes(r.player))
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) {
      eng::StandardMaterial* m = surface_std(mi, s);
      ASSERT_NE(m, nullptr);
      ASSERT_NE(m->albedo_texture, nullptr);
      const bool jpg = m->albedo_texture->path.ends_with(".jpg");
      (jpg ? jpeg : other)++;
      EXPECT_EQ(m->transparency,
                jpg ? eng::Material::Transparency::Opaque : eng::Material::Transparency::AlphaScissor);
      EXPECT_FLOAT_EQ(m->alpha_scissor, jpg ? 0.0f : 0.5f);
      EXPECT_TRUE(m->depth_write);
    }
  // The counts prove that both branches above were exercised; without them, a body with no meshes
  // would pass.
  EXPECT_EQ(jpeg, 2);   // head and body
  EXPECT_EQ(other, 1);  // the hair's opacity picture
}

TEST(AvatarBody, ReplacementPicturesDressTheBody) {
  PlayerRig r(Body::avatar);
  Logged log = logged([&] { r.player->set_body("assets/cast/Male_Adult_02.glb"); });
  EXPECT_TRUE(log.has("DRESS surface 1 Male_Adult_02_head.jpg -> Male_Adult_02_head.jpg")) << log.out;
  EXPECT_TRUE(log.has("DRESS surface 0 Male_Adult_02_body.jpg -> Male_Adult_02_body.jpg")) << log.out;
  int dressed = 0;
  for (eng::MeshInstance* mi : body_meshes(r.player))
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) {
      eng::StandardMaterial* m = surface_std(mi, s);
      // Surfaces that kept the picture from the body file are skipped, so the final count of two
      // shows that exactly the two logged replacements took effect.
      if (!m->albedo_texture->path.starts_with("assets/cast/tex/")) continue;
      ++dressed;
      EXPECT_FLOAT_EQ(m->roughness, 0.85f);
      EXPECT_EQ(m->transparency, eng::Material::Transparency::Opaque);
    }
  EXPECT_EQ(dressed, 2);
}

TEST(AvatarBody, BadBodyFilesKeepTheBodyShown) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  std::ifstream in(eng::asset_path(DEFAULT_BODY), std::ios::binary);
  std::string whole{std::istreambuf_iterator<char>(in), {}};
  // Besides the missing file, these are damaged in different ways. 400 bytes leave 380 after the
  // 12-byte file header and the first 8-byte chunk header; 12 bytes leave the file header alone,
  // announcing a length the file doesn't have.
  const std::string paths[] = {"assets/cast/None_Such.glb", write_file("truncated.glb", whole.substr(0, 400)),
                               write_file("garbage.glb", std::string(3000, 'x')),
                               write_file("header_only.glb", whole.substr(0, 12))};
  // Walking for 30 ticks moves the clip state and clock off their starting values, so a failed
  // load that reset them would be noticed below.
  r.player->set_move(0.0f, 1.0f);
  r.tick(30);
  for (const std::string& path : paths) {
    // The raw pointers are kept to check identity: a rebuilt body that merely looked the same
    // would fail. No tick runs between these copies and the checks, so even the clip time must
    // match exactly.
    eng::Object3D* model = p->model;
    eng::Object3D* body = p->avatar_body;
    eng::Skeleton3D* skel = p->avatar_skel;
    const std::string state = p->mocap_state;
    const double t = p->mocap_t;
    Logged log = logged([&] { p->set_body(path); });
    EXPECT_TRUE(log.has("AVATAR load failed " + path +
                        " - KEEPING the current model rather than rebuilding primitives"))
        << log.out;
    EXPECT_EQ(p->model, model) << path;
    EXPECT_EQ(p->avatar_body, body) << path;
    EXPECT_EQ(p->avatar_skel, skel) << path;
    EXPECT_EQ(p->mocap_data.size(), 3u) << path;
    EXPECT_EQ(p->mocap_state, state) << path;
    EXPECT_EQ(p->mocap_t, t) << path;
  }
  r.tick(10);  // the clip goes on
  EXPECT_EQ(p->mocap_state, "walk");
}

TEST(AvatarBody, AFailedLoadWithNoModelBuildsTheProceduralBody) {
  // The counterpart of the test above: keeping the current model is only possible when there is
  // one. With model null, the same failure has to end in the procedural limbs, and avatar_body
  // stays null.
  Player p;  // never entered a tree: no model yet
  ASSERT_EQ(p.model, nullptr);
  Logged log = logged([&] { p.set_body("assets/cast/None_Such.glb"); });
  EXPECT_TRUE(log.has("AVATAR load failed assets/cast/None_Such.glb"));
  ASSERT_NE(p.model, nullptr);
  EXPECT_TRUE(p.leg_r);
  EXPECT_EQ(p.avatar_body, nullptr);
}

TEST(AvatarBody, ABodyWithoutSkeletonStandsStillUnscaled) {
  PlayerRig r(Body::avatar);
  // An empty bone list makes write_body leave out the skin, so the file loads as a plain mesh. The
  // load counts as a success: avatar_body is set while everything that depends on bones stays
  // empty.
  const std::string path = write_body("static.glb", {});
  Logged log = logged([&] { r.player->set_body(path); });
  EXPECT_TRUE(log.has("AVATAR no skeleton " + path)) << log.out;
  EXPECT_TRUE(log.has("SKEL found=False"));
  ASSERT_NE(r.player->avatar_body, nullptr);
  EXPECT_EQ(r.player->avatar_skel, nullptr);
  EXPECT_TRUE(r.player->mocap_data.empty());
  EXPECT_TRUE(r.player->finger_poses.empty());
  EXPECT_FLOAT_EQ(r.player->model->scale().x, 1.0f);
  r.player->set_move(0.0f, 1.0f);
  r.tick(20);  // the animation step copes without bones
  // -1 is the answer for a bone that can't be found, here because there is no skeleton to search.
  EXPECT_EQ(r.player->_bone("Bip01 Head"), -1);
}

TEST(AvatarBody, HeadOffsetDecidesTheScale) {
  struct Case {
    float head_y;
    float scale;
  };
  // The root stands at y = 1 in each case and only the head's offset from it changes, so that
  // offset alone explains the scale. 0.5 times 3.44 gives 1.72, while 0.005 and 0.01 both leave
  // the model at 1.
  for (Case c : {Case{0.005f, 1.0f}, Case{0.5f, 3.44f}, Case{0.01f, 1.0f}}) {
    PlayerRig r(Body::avatar);
    const std::string path =
        write_body("head.glb", {{"Bip01", -1, 0, 1, 0}, {"Bip01 Head", 0, 0, c.head_y, 0}});
    Logged log = logged([&] { r.player->set_body(path); });
    EXPECT_NEAR(r.player->avatar_scale, c.scale, 1e-4f) << c.head_y;
    EXPECT_NEAR(r.player->model->scale().x, c.scale, 1e-4f) << c.head_y;
    // The message appears only when a scale other than 1 is applied, so its absence is checked in
    // the unscaled cases too.
    EXPECT_EQ(log.has("AVATAR scale="), c.scale != 1.0f) << log.out;
    if (c.scale != 1.0f) EXPECT_TRUE(log.has("AVATAR scale=3.440"));
  }
}

TEST(AvatarBody, OpaquePicturesAreFoundOnTheLowerCasedName) {
  struct Case {
    const char* picture;
    eng::Material::Transparency t;
    float scissor;
  };
  // write_body embeds the same PNG bytes with the same MIME type whatever the name, so only the
  // extension can decide. The stored path keeps its original case; lower-casing is for the
  // comparison alone.
  for (Case c : {Case{"Skin.JPG", eng::Material::Transparency::Opaque, 0.0f},
                 Case{"skin.Jpeg", eng::Material::Transparency::Opaque, 0.0f},
                 Case{"skin.png", eng::Material::Transparency::AlphaScissor, 0.5f}}) {
    PlayerRig r(Body::avatar);
    r.player->set_body(write_body("pic.glb", {{"Bip01", -1, 0, 1, 0}}, c.picture));
    eng::StandardMaterial* m = surface_std(body_meshes(r.player).at(0), 0);
    ASSERT_NE(m->albedo_texture, nullptr) << c.picture;
    EXPECT_EQ(m->albedo_texture->path, c.picture);
    EXPECT_EQ(m->transparency, c.t) << c.picture;
    EXPECT_FLOAT_EQ(m->alpha_scissor, c.scissor) << c.picture;
  }
}

TEST(AvatarBody, ThumbSegmentsGetTheirOwnAngles) {
  PlayerRig r(Body::avatar);
  // This has to come before set_body, since the load is what would fill mocap_data. With a clip
  // playing, the finger check below would no longer isolate the procedural curl.
  r.player->mocap_on = false;  // no clips: the procedural posing, which drives no finger
  r.player->set_body(write_body("thumb.glb", {{"Bip01", -1, 0, 1, 0},
                                              {"Bip01 L Finger0", 0, 0.1f, 0, 0},
                                              {"Bip01 L Finger01", 1, 0.03f, 0, 0},
                                              {"Bip01 L Finger02", 2, 0.03f, 0, 0}}));
  const std::vector<FingerPose>& f = r.player->finger_poses;
  ASSERT_EQ(f.size(), 3u);
  const float angles[] = {0.2f, 0.28f, 0.18f};
  for (int i = 0; i < 3; ++i) {
    // Bone indices follow the order of the list passed to write_body: the root is 0, so the three
    // thumb segments are 1 to 3.
    EXPECT_EQ(f[i].i, i + 1);
    EXPECT_FLOAT_EQ(f[i].ang, angles[i]);
    EXPECT_NEAR(glm::length(f[i].axis), 1.0f, 1e-6f);
    // A ratio of two components is unaffected by normalizing, so it can be compared with the raw
    // 0.995 and 0.095, about 10.47.
    EXPECT_NEAR(f[i].axis.y / f[i].axis.z, 0.995f / 0.095f, 1e-3f);  // left side: b positive
  }
  EXPECT_TRUE(r.player->mocap_data.empty());
  // The curl of an undriven finger starts from rest each step, however many steps run.
  r.tick(3);
  // Three ticks give a first reading and thirty more must not change it. If each step added its
  // 0.2 to the last pose, the angle would keep growing instead.
  const float once = rotation_angle(r.player->avatar_skel->bone_pose(1));
  r.tick(30);
  EXPECT_NEAR(rotation_angle(r.player->avatar_skel->bone_pose(1)), once, 1e-5f);
  EXPECT_NEAR(once, 0.2f, 1e-4f);
}

TEST(AvatarBody, PoseHelpersSkipMissingBonesAndGoneSkeletons) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  // A handle tests false once its object is freed, where a raw pointer would dangle. This is what
  // lets _sbp be called after the swap below.
  eng::Handle<eng::Skeleton3D> old = p->avatar_skel->handle<eng::Skeleton3D>();
  p->_pose_bone("Bip01 No Such", {1, 0, 0}, 1.0f);  // nothing to pose
  const int head = p->_bone("Bip01 Head");
  ASSERT_GE(head, 0);
  p->_pose_bone("Bip01 Head", {0, 1, 0}, 0.5f);
  EXPECT_NEAR(rotation_angle(p->avatar_skel->bone_pose(head)), 0.5f, 1e-5f);
  p->set_body("assets/cast/Male_Adult_03.glb");  // the old skeleton is freed
  EXPECT_FALSE(old);
  Player::_sbp(old, head, glm::mat4(2.0f));  // ignored
}

// ---- clips ----

TEST(Mocap, SpeedThresholdsPickTheClip) {
  struct Case {
    float speed;
    const char* clip;
  };
  // Both limits belong to the slower clip: 0.35 is still idle and 0.36 walks, 1.8 still walks and
  // 1.81 runs.
  for (Case c : {Case{0.0f, "idle"}, Case{0.35f, "idle"}, Case{0.36f, "walk"}, Case{1.8f, "walk"},
                 Case{1.81f, "run"}, Case{6.0f, "run"}})
    EXPECT_EQ(mocap_want(c.speed), c.clip) << c.speed;
}

TEST(Mocap, EachBandAndStancePlaysItsClipAndRate) {
  struct Case {
    float factor;
    const char* clip[3];
    float rate[3];
  };
  const float bands[3] = {WALK_SPEED, RUN_SPEED, SPRINT_SPEED};
  // The rate is the speed relative to the clip's own speed, held within limits. Sprint plays the
  // run clip at 1.4, so half of it would be 0.7, but run goes no lower than 0.8. Walking at half
  // speed is likewise held at 0.7, and running at 0.55, which would need about 1.34 from the walk
  // clip, stops at 1.25.
  const Case table[] = {{1.0f, {"walk", "run", "run"}, {1.0f, 1.0f, 1.4f}},
                        {0.5f, {"walk", "walk", "run"}, {0.7f, 1.219f, 0.8f}},
                        {0.25f, {"idle", "walk", "walk"}, {1.0f, 0.7f, 0.853f}},
                        {0.8f, {"walk", "run", "run"}, {0.8f, 0.8f, 1.12f}},
                        {0.55f, {"walk", "walk", "run"}, {0.7f, 1.25f, 0.8f}}};
  for (const Case& c : table)
    for (int b = 0; b < 3; ++b) {
      const float speed = bands[b] * c.factor;
      // The clip follows the slowed speed and not the band: at factor 0.5 the run band already
      // plays walk, and at 0.25 the walk band falls to idle.
      EXPECT_EQ(mocap_want(speed), c.clip[b]) << c.factor << " band " << b;
      EXPECT_NEAR(mocap_rate(mocap_want(speed), speed), c.rate[b], 1e-3f) << c.factor << " band " << b;
    }
}

TEST(Mocap, FrameCountAndLoopingIndex) {
  // Both ends of the clip get a frame, hence one more than length times rate: 1 s at 30 per second
  // gives 31.
  EXPECT_EQ(mocap_frame_count(1.0f, 30.0f), 31);
  EXPECT_EQ(mocap_frame_count(4.0f, 20.0f), 81);
  // Multiplying by double(1.2f) makes the time exactly two and a half loops of the float length. A
  // plain 2.5 * 1.2 falls slightly short, since 1.2f is a little above 1.2, and would round down
  // to 14.
  EXPECT_EQ(mocap_frame_index(2.5 * double(1.2f), 1.2f, 31), 15);  // the middle, two loops in
  EXPECT_EQ(mocap_frame_index(0.0, 1.2f, 31), 0);
  // The index is rounded down: 0.999 of the 30 steps is 29.97, which gives 29.
  EXPECT_EQ(mocap_frame_index(1.2 * 0.999, 1.2f, 31), 29);
  EXPECT_EQ(mocap_frame_index(5.0, 0.0f, 31), 0);  // an empty clip stays on its first frame
}

TEST(Mocap, AClipChangeRestartsAtTheFirstFrame) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  // Twenty steps of 1/60 s add up to about 0.333 s, so the walk clock is well off zero before the
  // change.
  for (int i = 0; i < 20; ++i) p->_mocap_apply(1.0 / 60.0, 1.295f);
  EXPECT_EQ(p->mocap_state, "walk");
  EXPECT_GT(p->mocap_t, 0.3);
  // With a zero time step the clock must read exactly 0 after the switch, and the pose must be
  // frame 0 itself. A blend from the walk pose would fail the exact matrix comparison below.
  p->_mocap_apply(0.0, 3.157f);
  EXPECT_EQ(p->mocap_state, "run");
  EXPECT_EQ(p->mocap_t, 0.0);
  EXPECT_FLOAT_EQ(p->mocap_playback, 1.0f);
  for (const auto& [bi, frames] : p->mocap_data.at("run").bones)
    EXPECT_EQ(p->avatar_skel->bone_pose(bi), frames[0]) << p->avatar_skel->bone_name(bi);
}

TEST(Mocap, AMissingClipFreezesThePose) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  p->_mocap_apply(0.1, 1.295f);
  p->mocap_data.erase("run");
  const int thigh = p->_bone("Bip01 L Thigh");
  const glm::mat4 before = p->avatar_skel->bone_pose(thigh);
  // The state takes the name of the wanted clip even though it has no data, while the bones keep
  // the last walk pose. Code reading mocap_state can't assume that mocap_data has that key.
  p->_mocap_apply(0.1, 3.157f);
  EXPECT_EQ(p->mocap_state, "run");
  EXPECT_EQ(p->avatar_skel->bone_pose(thigh), before);
}

TEST(Mocap, TheLimpAtSeventyPercentDamage) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  eng::Skeleton3D& sk = *p->avatar_skel;
  const BakedClip& walk = p->mocap_data.at("walk");
  const int f = walk.n / 3;
  // Sets the bones straight from the baked frame, bypassing _mocap_apply, so that limp_post is the
  // only thing changing them after base has been recorded.
  auto pose_frame = [&] {
    for (const auto& [bi, frames] : walk.bones) sk.set_bone_pose(bi, frames[f]);
  };
  pose_frame();
  std::vector<glm::mat4> base;
  for (int i = 0; i < sk.bone_count(); ++i) base.push_back(sk.bone_pose(i));
  // For a healthy body the matrices must come back bit for bit; even multiplying by a zero-angle
  // turn could introduce rounding.
  p->limp_post(walk.bones);  // healthy: nothing changes
  for (int i = 0; i < sk.bone_count(); ++i) EXPECT_EQ(sk.bone_pose(i), base[i]);

  // 30 of 100 points left is a damage of 0.7. The angles and offsets expected below all belong to
  // that value, so they must be worked out again if it changes.
  p->limb_hp["leg_l"] = 30.0f;
  EXPECT_NEAR(p->limb_damage("leg_l"), 0.7f, 1e-6f);
  p->limp_post(walk.bones);
  auto bone = [&](const char* n) { return p->_bone(n); };
  EXPECT_NEAR(angle_between(base[bone("Bip01 L Calf")], sk.bone_pose(bone("Bip01 L Calf"))), 15.4f * DEG,
              1e-4f);
  EXPECT_NEAR(angle_between(base[bone("Bip01 L Foot")], sk.bone_pose(bone("Bip01 L Foot"))), 8.4f * DEG,
              1e-4f);
  const int pelvis = bone("Bip01 Pelvis");
  // glm matrices are stored by column, so [3] is the translation and .y its height: the hurt side
  // makes the pelvis sink by about 2.5 mm if units are metres.
  EXPECT_NEAR(sk.bone_pose(pelvis)[3].y - base[pelvis][3].y, -0.00245f, 1e-6f);
  EXPECT_NEAR(angle_between(base[pelvis], sk.bone_pose(pelvis)), 2.1f * DEG, 1e-4f);
  EXPECT_NEAR(angle_between(base[bone("Bip01 Spine1")], sk.bone_pose(bone("Bip01 Spine1"))), 2.45f * DEG,
              1e-4f);
  const int thigh = bone("Bip01 L Thigh");
  // The thigh isn't given an extra turn like the calf; its swing shrinks toward rest, keeping 68.5
  // percent of the frame's angle. The right thigh must stay exactly as baked.
  EXPECT_NEAR(rotation_angle(sk.bone_pose(thigh)), (1.0f - 0.315f) * rotation_angle(base[thigh]), 1e-4f);
  EXPECT_EQ(sk.bone_pose(bone("Bip01 R Thigh")), base[bone("Bip01 R Thigh")]);
}

TEST(Mocap, StateWordFollowsTheWorstLimb) {
  Player p;
  struct Case {
    float hp;
    const char* word;
  };
  // The first change lies between 80 and 70 points; the second between 40, still "hurt", and 39.
  // Points below zero keep the worst word.
  for (Case c : {Case{100, "unhurt"}, Case{80, "unhurt"}, Case{70, "hurt"}, Case{40, "hurt"},
                 Case{39, "badly hurt"}, Case{30, "badly hurt"}, Case{-5, "badly hurt"}}) {
    p.limb_hp["leg_l"] = c.hp;
    EXPECT_EQ(p.state_word(), c.word) << c.hp;
  }
  EXPECT_FLOAT_EQ(p.limb_damage("tail"), 0.0f);  // not in the map: whole
  // More points than full count as no damage; without a limit, 250 would give -1.5.
  p.limb_hp["head"] = 250.0f;
  EXPECT_FLOAT_EQ(p.limb_damage("head"), 0.0f);
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

// Every vertex of the posed body, skinned on the CPU by the skeleton's joint matrices.
std::vector<glm::vec3> posed_vertices(Player* p) {
  std::vector<glm::vec3> out;
  // The matrices describe the pose at the time of the call, so set the bones first and call this
  // again for every new pose.
  const std::vector<glm::mat4>& joints = p->avatar_skel->joint_matrices();
  for (eng::MeshInstance* mi : body_meshes(p))
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) {
      const eng::MeshArrays& a = mi->mesh->surface_arrays(s);
      for (size_t v = 0; v < a.positions.size(); ++v) {
        // The sum starts from the zero matrix, not the identity, because the four weighted joint
        // matrices together form the whole transform. An identity start would add the rest
        // position once more.
        glm::mat4 m(0.0f);
        for (int k = 0; k < 4; ++k) m += joints[size_t(a.bone_indices[v][k])] * a.bone_weights[v][k];
        out.push_back(glm::vec3(m * glm::vec4(a.positions[v], 1.0f)));
      }
    }
  return out;
}

TEST(AvatarBody, EveryClipFrameKeepsTheSkinOnTheBody) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  for (const char* name : {"idle", "walk", "run"}) {
    const BakedClip& c = p->mocap_data.at(name);
    // Frames 0, 3, 6 and so on are tested, so the last one is included only when c.n - 1 divides
    // by three.
    for (int f = 0; f < c.n; f += 3) {
      for (const auto& [bi, frames] : c.bones) p->avatar_skel->set_bone_pose(bi, frames[f]);
      const glm::vec3 pelvis(p->avatar_skel->bone_global(p->_bone("Bip01 Pelvis"))[3]);
      // Only the horizontal distance from the pelvis counts, so head and feet don't register for
      // their height. A vertex bound to the wrong joint would fly out past 0.75.
      float worst = 0.0f;
      for (const glm::vec3& v : posed_vertices(p))
        worst = std::max(worst, glm::length(glm::vec2(v.x - pelvis.x, v.z - pelvis.z)));
      EXPECT_LT(worst, 0.75f) << name << " frame " << f;
    }
  }
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

TEST(Dirt, LevelIsClampedAndDrivesEverySurface) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  Logged log = logged([&] { p->set_dirt(2.0f); });
  EXPECT_FLOAT_EQ(p->dirt, 1.0f);
  ASSERT_EQ(p->dirt_mats.size(), 3u);
  EXPECT_TRUE(log.has("DIRTSURF i=0 tex=Male_Adult_01_body.jpg y0=")) << log.out;
  for (const auto& m : p->dirt_mats) EXPECT_FLOAT_EQ(std::get<float>(m->get_param("dirt")), 1.0f);
  // The head and the hair get a small share; the hair keeps its cut-out.
  std::map<std::string, float> share;
  for (eng::MeshInstance* mi : body_meshes(p))
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) {
      // set_dirt has replaced the standard materials, so surface_std would return null here. The
      // std::get calls throw if a parameter holds another type, which fails the test.
      auto* m = dynamic_cast<eng::ShaderMaterial*>(mi->mesh->surface_material(s).get());
      ASSERT_NE(m, nullptr);
      auto tex = std::get<std::shared_ptr<eng::Texture>>(m->get_param("tex"));
      share[tex->path] = std::get<float>(m->get_param("surf_dirt"));
      if (tex->path.find("opacity") != std::string::npos)
        EXPECT_FLOAT_EQ(std::get<float>(m->get_param("use_mask")), 1.0f);
      EXPECT_GT(std::get<float>(m->get_param("unit_h")), 0.1f);
    }
  EXPECT_FLOAT_EQ(share.at("Male_Adult_01_head.jpg"), 0.12f);
  EXPECT_FLOAT_EQ(share.at("Male_Adult_01_hair_opacity.png"), 0.05f);
  EXPECT_FLOAT_EQ(share.at("Male_Adult_01_body.jpg"), 1.0f);
  p->set_dirt(-1.0f);
  EXPECT_FLOAT_EQ(p->dirt, 0.0f);
  // The second call updates the three existing materials; a count of six would mean it had wrapped
  // the surfaces again.
  EXPECT_EQ(p->dirt_mats.size(), 3u);  // made once
  for (const auto& m : p->dirt_mats) EXPECT_FLOAT_EQ(std::get<float>(m->get_param("dirt")), 0.0f);
}

TEST(Dirt, WithoutAnAvatarOnlyTheLevelIsKept) {
  PlayerRig r;  // the procedural body
  r.player->set_dirt(0.4f);
  EXPECT_FLOAT_EQ(r.player->dirt, 0.4f);
  EXPECT_TRUE(r.player->dirt_mats.empty());
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

// The bone's position in the skeleton's space, read from the translation column. _bone gives -1
// for an unknown name, so the name has to exist.
glm::vec3 bone_at(Player* p, const char* name) {
  return glm::vec3(p->avatar_skel->bone_global(p->_bone(name))[3]);
}

// While the toe is down it moves back at the clip's speed: over the ground it stays put.
TEST(Mocap, APlantedToeStaysPutAtTheClipSpeed) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  for (const auto& [name, speed] : {std::pair{"walk", WALK_SPEED}, {"run", RUN_SPEED}}) {
    const BakedClip& c = p->mocap_data.at(name);
    std::vector<glm::vec2> toe;  // (ground position, height) per frame
    for (int f = 0; f < c.n; ++f) {
      for (const auto& [bi, frames] : c.bones) p->avatar_skel->set_bone_pose(bi, frames[f]);
      const glm::vec3 t = bone_at(p, "Bip01 L Toe0");
      // Adds the distance the body has travelled by this frame to the toe's own z. Frame c.n - 1
      // falls at the full length, so with 31 frames over 1 s, frame 15 is at 0.5 s. A planted toe
      // slides back equally fast, and the sum stays constant.
      toe.push_back({t.z + speed * c.len * float(f) / float(c.n - 1), t.y});
    }
    float low = toe[0].y;
    for (glm::vec2 t : toe) low = std::min(low, t.y);
    // Finds the first frame within 0.005 of the lowest height. The loop must stop inside the list,
    // since low was taken from it.
    int first = 0;
    while (toe[first].y > low + 0.005f) ++first;
    int down = 0;
    // Follows one unbroken contact from that frame to the first lift or the clip's end; a contact
    // that continues past the loop point isn't joined up.
    for (int f = first; f < c.n && toe[f].y <= low + 0.005f; ++f, ++down)
      EXPECT_NEAR(toe[f].x, toe[first].x, 0.01f) << name << " frame " << f;
    EXPECT_GT(down, c.n / 5) << name;  // down for a good part of the cycle
  }
}

// The pelvis keeps the clip's rise and fall, which lets the stance leg reach the ground; every
// other bone keeps the avatar's own offsets.
TEST(Mocap, OnlyThePelvisKeepsTheClipsTranslation) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  const BakedClip& walk = p->mocap_data.at("walk");
  for (const auto& [bi, frames] : walk.bones) {
    float lo = 1e9f, hi = -1e9f;
    for (const glm::mat4& m : frames) lo = std::min(lo, m[3].y), hi = std::max(hi, m[3].y);
    if (p->avatar_skel->bone_name(bi) == "Bip01 Pelvis") {
      EXPECT_GT(hi - lo, 0.02f);
      // Pose translations are offsets from rest, so zero is the rest height and the pelvis may
      // only dip below it.
      EXPECT_LE(hi, 0.0f);  // never above its rest height
    } else {
      for (const glm::mat4& m : frames)
        EXPECT_EQ(glm::vec3(m[3]), glm::vec3(0.0f)) << p->avatar_skel->bone_name(bi);
    }
  }
}

// The arm and leg bones turn about x to swing: the attack's wind-up R(z, -1.18) · R(x, -2.1)
// lifts the right hand above the shoulder, and the limp's extra turn about x bends the knee.
TEST(AvatarBody, LimbsSwingAboutTheirXAxis) {
  PlayerRig r(Body::avatar);
  Player* p = r.player;
  eng::Skeleton3D& sk = *p->avatar_skel;
  sk.reset_poses();
  p->_pose_bone2("Bip01 R UpperArm", {0, 0, 1}, -1.18f, {1, 0, 0}, 0.2f);
  // Read before the next call, which poses the same bone again. It can still be compared
  // afterwards, because turning the upper arm doesn't move that bone's own origin.
  const float hand_low = bone_at(p, "Bip01 R Hand").y;
  p->_pose_bone2("Bip01 R UpperArm", {0, 0, 1}, -1.18f, {1, 0, 0}, -2.1f);
  EXPECT_GT(bone_at(p, "Bip01 R Hand").y, bone_at(p, "Bip01 R UpperArm").y + 0.2f);
  EXPECT_LT(hand_low, bone_at(p, "Bip01 R UpperArm").y - 0.3f);

  sk.reset_poses();
  // The angle between the thigh's and the shin's directions, zero for a perfectly straight leg.
  // The rest pose may have a slight bend, so it is measured first and subtracted.
  auto knee_bend = [&] {
    const glm::vec3 hip = bone_at(p, "Bip01 L Thigh"), knee = bone_at(p, "Bip01 L Calf"),
                    ankle = bone_at(p, "Bip01 L Foot");
    return std::acos(glm::dot(glm::normalize(knee - hip), glm::normalize(ankle - knee)));
  };
  const float straight = knee_bend();
  p->limb_hp["leg_l"] = 30.0f;
  // Has the same form as BakedClip::bones, a bone index with its frames, reduced to the calf with
  // a single identity frame.
  std::vector<std::pair<int, std::vector<glm::mat4>>> leg{{p->_bone("Bip01 L Calf"), {glm::mat4(1.0f)}}};
  p->limp_post(leg);
  EXPECT_NEAR(knee_bend() - straight, 15.4f * DEG, 1e-3f);
  const glm::vec3 shin = bone_at(p, "Bip01 L Foot") - bone_at(p, "Bip01 L Calf");
  EXPECT_LT(shin.z, -0.05f);  // the shin goes back, as a knee bends
}

}  // namespace
}  // namespace jz::test
