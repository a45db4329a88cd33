// Bodies and clips: valid glTF by the Khronos validator, and read through the engine's glTF
// import: the Bip01 bones the player looks up, skin weights that sum to one, natural height
// and scale rule, and looping clips with keys for every bone.

#include "engine/assets/gltf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "tests/assetgen/image_io.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/body_looks.h"

using namespace assetgen_test;

namespace {

std::vector<std::string> required_bones() {
  std::vector<std::string> b = {"Bip01 Pelvis", "Bip01 Spine", "Bip01 Spine1", "Bip01 Neck", "Bip01 Head"};
  for (std::string side : {"L", "R"}) {
    for (std::string part : {"Clavicle", "UpperArm", "Forearm", "Hand", "Thigh", "Calf", "Foot", "Toe0"})
      b.push_back("Bip01 " + side + " " + part);
    for (int f = 0; f < 5; ++f)
      for (std::string seg : {"", "1", "2"})
        b.push_back("Bip01 " + side + " Finger" + std::to_string(f) + seg);
  }
  return b;
}

const eng::GltfSurface* surface_with_picture(const eng::GltfMesh& m, const std::string& picture) {
  for (const eng::GltfSurface& s : m.surfaces)
    if (s.base_color_image_name == picture) return &s;
  return nullptr;
}

}  // namespace

TEST(GltfFiles, KhronosValidatorFindsNoErrors) {
  std::string validator = project_path("node_modules/gltf-validator/package.json");
  if (!std::filesystem::exists(validator))
    GTEST_SKIP() << "gltf-validator is not installed: npm install --no-save gltf-validator";
  std::string cmd = "node " + project_path("tests/assetgen/validate_glb.js") + " " + project_path("");
  for (auto b : jz::assetgen::BODY_NAMES) cmd += " " + project_path("assets/cast/" + std::string(b) + ".glb");
  for (auto c : jz::assetgen::CLIP_NAMES) cmd += " " + project_path("assets/anim/" + std::string(c) + ".glb");
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
}

TEST(GltfBodies, BonesWeightsTexturesAndHeight) {
  for (auto name : jz::assetgen::BODY_NAMES) {
    SCOPED_TRACE(std::string(name));
    std::optional<eng::GltfScene> scene =
        eng::load_gltf(project_path("assets/cast/" + std::string(name) + ".glb"));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->skeleton);
    const eng::Skeleton& sk = *scene->skeleton;
    for (const std::string& b : required_bones()) EXPECT_GE(sk.find_bone(b), 0) << "missing bone " << b;

    // The head's rest offset from the neck has no y part: the game's scale rule keeps 1.
    int head = sk.find_bone("Bip01 Head");
    ASSERT_GE(head, 0);
    EXPECT_EQ(sk.bones[head].parent, sk.find_bone("Bip01 Neck"));
    EXPECT_LT(std::fabs(sk.bones[head].rest.translation.y), 0.01f);
    EXPECT_GT(sk.bones[head].rest.translation.x, 0.05f);

    ASSERT_EQ(scene->meshes.size(), 1u);
    const eng::GltfMesh& mesh = scene->meshes[0];
    ASSERT_EQ(mesh.surfaces.size(), 3u);
    std::vector<glm::mat4> joints = sk.joint_matrices(sk.global_matrices(sk.rest_pose()));
    eng::AABB box;
    for (const eng::GltfSurface& s : mesh.surfaces) {
      ASSERT_TRUE(s.skin);
      ASSERT_EQ(s.skin->weights.size(), s.arrays.positions.size());
      for (size_t i = 0; i < s.skin->weights.size(); ++i) {
        const glm::vec4& w = s.skin->weights[i];
        ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f) << "vertex " << i;
      }
      // Skinned at rest, every vertex stays where it was modelled.
      eng::MeshArrays rest = eng::skin_arrays(s.arrays, *s.skin, joints);
      for (size_t i = 0; i < rest.positions.size(); ++i) {
        ASSERT_LT(glm::distance(rest.positions[i], s.arrays.positions[i]), 1e-4f) << "vertex " << i;
        box.expand(rest.positions[i]);
      }
    }
    // About 1.8 m tall, the height of its look (hair may rise a little above the crown).
    const jz::assetgen::BodyLook* look = jz::assetgen::find_body_look(name);
    ASSERT_TRUE(look);
    EXPECT_NEAR(box.max.y - box.min.y, 1.75, 0.12);
    EXPECT_NEAR(box.max.y - box.min.y, look->height, 0.03);
    EXPECT_NEAR(box.min.y, 0.0, 0.02) << "feet on the ground";

    // Head and body pictures (JPEG, no alpha) and one hair surface whose picture has alpha.
    const std::string n(name);
    const eng::GltfSurface* head_s = surface_with_picture(mesh, n + "_head.jpg");
    const eng::GltfSurface* body_s = surface_with_picture(mesh, n + "_body.jpg");
    const eng::GltfSurface* hair_s = surface_with_picture(mesh, n + "_hair_opacity.png");
    ASSERT_TRUE(head_s && body_s && hair_s);
    for (const eng::GltfSurface* s : {head_s, body_s}) {
      ASSERT_TRUE(s->base_color_image);
      EXPECT_EQ(s->base_color_image->channels(), 3);
      EXPECT_EQ(s->alpha_mode, eng::GltfAlphaMode::Opaque);
    }
    ASSERT_TRUE(hair_s->base_color_image);
    EXPECT_EQ(hair_s->base_color_image->channels(), 4);
    EXPECT_EQ(hair_s->alpha_mode, eng::GltfAlphaMode::Mask);
  }
}

TEST(GltfClips, LoopingClipsWithKeysForEveryBone) {
  struct Case {
    const char* name;
    double length;
  };
  for (Case c : {Case{"idle", 4.0}, Case{"walk", 32.0 / 30}, Case{"run", 22.0 / 30}}) {
    SCOPED_TRACE(c.name);
    std::optional<eng::GltfScene> scene =
        eng::load_gltf(project_path(std::string("assets/anim/") + c.name + ".glb"));
    ASSERT_TRUE(scene);
    ASSERT_GE(scene->clips.size(), 1u);
    const eng::AnimationClip& clip = scene->clips[0];
    EXPECT_NEAR(clip.length, c.length, 1e-4);
    const size_t keys = static_cast<size_t>(std::lround(c.length * 30)) + 1;
    for (const eng::BoneTrack& tr : clip.tracks) {
      SCOPED_TRACE(tr.bone);
      EXPECT_EQ(tr.rotation.key_count(), keys);
      EXPECT_EQ(tr.translation.key_count(), keys);
      if (tr.rotation.empty() || tr.translation.empty()) continue;
      EXPECT_NEAR(tr.rotation.times.back(), c.length, 1e-4);
      // The last key repeats the first, so the cycle loops without a jump.
      EXPECT_GT(std::fabs(glm::dot(tr.rotation.values.front(), tr.rotation.values.back())), 0.9995f);
      EXPECT_LT(glm::distance(tr.translation.values.front(), tr.translation.values.back()), 1e-3f);
    }
    for (const std::string& b : required_bones()) {
      const eng::BoneTrack* tr = clip.track_for(b);
      ASSERT_TRUE(tr) << "no keys for " << b;
      EXPECT_FALSE(tr->rotation.empty()) << "no rotation keys for " << b;
      EXPECT_FALSE(tr->translation.empty()) << "no translation keys for " << b;
    }
  }
}

// Between two keys of the thigh, where it turns fastest, a sample lies half-way along the arc.
TEST(GltfClips, SamplingBetweenKeysInterpolates) {
  for (const char* name : {"walk", "run"}) {
    SCOPED_TRACE(name);
    std::optional<eng::GltfScene> scene =
        eng::load_gltf(project_path(std::string("assets/anim/") + name + ".glb"));
    ASSERT_TRUE(scene && scene->skeleton && !scene->clips.empty());
    const eng::AnimationClip& clip = scene->clips[0];
    const eng::BoneTrack* thigh = clip.track_for("Bip01 L Thigh");
    ASSERT_TRUE(thigh && thigh->rotation.key_count() > 2);
    const eng::Track<glm::quat>& r = thigh->rotation;
    size_t k = 0;
    float widest = 0.0f;
    for (size_t i = 0; i + 1 < r.key_count(); ++i) {
      float a = glm::angle(glm::inverse(r.values[i]) * r.values[i + 1]);
      if (a > glm::pi<float>()) a = glm::two_pi<float>() - a;
      if (a > widest) widest = a, k = i;
    }
    ASSERT_GT(widest, glm::radians(1.0f)) << "the thigh swings";
    float mid = 0.5f * (r.times[k] + r.times[k + 1]);
    std::vector<eng::BonePose> pose = scene->skeleton->rest_pose();
    clip.sample(mid + 3 * clip.length, *scene->skeleton, pose);  // three loops later: the same pose
    glm::quat q = pose[scene->skeleton->find_bone("Bip01 L Thigh")].rotation;
    auto arc = [](glm::quat a, glm::quat b) {
      return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b))));
    };
    EXPECT_NEAR(arc(q, r.values[k]), widest / 2, widest * 0.02f);
    EXPECT_NEAR(arc(q, r.values[k + 1]), widest / 2, widest * 0.02f);
  }
}

// The default body played by the walk clip, bone offsets and root bob included, keeps a foot
// on the ground through the whole cycle: neither floating at the heel strike nor sinking.
TEST(GltfClips, WalkKeepsAFootOnTheGround) {
  std::optional<eng::GltfScene> body = eng::load_gltf(project_path("assets/cast/Male_Adult_01.glb"));
  std::optional<eng::GltfScene> walk = eng::load_gltf(project_path("assets/anim/walk.glb"));
  ASSERT_TRUE(body && body->skeleton && walk && !walk->clips.empty());
  const eng::Skeleton& sk = *body->skeleton;
  const eng::AnimationClip& clip = walk->clips[0];
  for (int i = 0; i < 16; ++i) {
    float t = clip.length * i / 16;
    SCOPED_TRACE(t);
    std::vector<eng::BonePose> pose = sk.rest_pose();
    clip.sample(t, sk, pose);
    std::vector<glm::mat4> joints = sk.joint_matrices(sk.global_matrices(pose));
    float lowest = 1e9f;
    for (const eng::GltfSurface& s : body->meshes[0].surfaces)
      for (const glm::vec3& p : eng::skin_arrays(s.arrays, *s.skin, joints).positions)
        lowest = std::min(lowest, p.y);
    EXPECT_NEAR(lowest, 0.0f, 0.035f);
  }
}
