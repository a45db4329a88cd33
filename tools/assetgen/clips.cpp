// Motion clips for the Bip01 rig: idle (breathing, weight shift), walk and run cycles that
// loop, with rotation and translation keys for every bone at 30 keys a second. Each bone's
// motion is written as a turn about model axes applied to the bone at rest, which keeps
// the sagittal swings of hip, knee and ankle simple sums along the leg.

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "tools/assetgen/body_looks.h"
#include "tools/assetgen/gltf_out.h"
#include "tools/assetgen/makers.h"
#include "tools/assetgen/rig.h"

namespace jz::assetgen {

namespace {

using glm::quat;
using glm::vec3;

constexpr float PI = 3.14159265f;
constexpr float DEG = PI / 180;
constexpr int KEYS_PER_SECOND = 30;
// One walk cycle (two steps) covers 1.468 m at 1.295 m/s; one run cycle 2.315 m at 3.157 m/s.
constexpr float WALK_CYCLE = 34.0f / 30.0f;
constexpr float RUN_CYCLE = 22.0f / 30.0f;
constexpr float IDLE_CYCLE = 4.0f;

const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

quat turn(vec3 axis, float a) { return glm::angleAxis(a, axis); }

// A pose: per bone, the turn about model axes applied to it (its parent taken at rest),
// and a shift of the root.
struct Pose {
  std::map<std::string, quat> turns;
  vec3 root_shift{0};
  void add(const std::string& bone, quat q) {
    auto it = turns.find(bone);
    turns[bone] = it == turns.end() ? q : q * it->second;
  }
};

// Arms hang from the T pose, turned down about the model's z axis, then swing about x.
void arms(Pose& p, float swing_l, float swing_r, float elbow_l, float elbow_r, float out = 0) {
  for (float sx : {1.0f, -1.0f}) {
    const std::string pre = sx > 0 ? "Bip01 L " : "Bip01 R ";
    float swing = sx > 0 ? swing_l : swing_r, elbow = sx > 0 ? elbow_l : elbow_r;
    p.add(pre + "UpperArm", turn(X, -swing) * turn(Z, -sx * (76 * DEG - out)));
    // The elbow hinge is vertical in the T pose; the forearm folds forward.
    p.add(pre + "Forearm", turn(Y, -sx * elbow));
    p.add(pre + "Hand", turn(Z, -sx * 8 * DEG));
  }
}

// One leg from the hip swing (forward positive), knee bend and the foot's pitch against the
// ground (toe up positive); the ankle takes whatever keeps that pitch.
void leg(Pose& p, const std::string& pre, float swing, float knee, float foot_pitch, float toe) {
  p.add(pre + "Thigh", turn(X, -swing));
  p.add(pre + "Calf", turn(X, knee));
  float ankle = -foot_pitch - (-swing + knee);
  p.add(pre + "Foot", turn(X, ankle));
  p.add(pre + "Toe0", turn(X, -toe));
}

// bob_low is the phase at which the pelvis is lowest: a walk sinks as both feet are down
// (the heel strike, a quarter cycle), a run as the stance leg takes the weight (phase 0).
struct Gait {
  float swing_amp, swing_bias, knee_swing, knee_stance, arm_amp, elbow, lean, bob, bob_low, hip_yaw, hip_roll;
};

const Gait WALK{25 * DEG, 3 * DEG, 62 * DEG, 14 * DEG, 16 * DEG, 14 * DEG,
                3 * DEG,  0.04f,   PI / 2,   5 * DEG,  3 * DEG};
const Gait RUN{34 * DEG, 10 * DEG, 105 * DEG, 30 * DEG, 38 * DEG, 85 * DEG,
               9 * DEG,  0.05f,    0.0f,      8 * DEG,  4 * DEG};

// Phase 0 is the left leg in mid swing; the left heel strikes at a quarter cycle.
Pose gait_pose(const Gait& g, float phase) {
  Pose p;
  for (float side : {1.0f, -1.0f}) {
    float ph = side > 0 ? phase : phase + PI;
    float swing = g.swing_amp * std::sin(ph) + g.swing_bias;
    float in_swing = std::max(0.0f, std::cos(ph));
    float strike = std::exp(-std::pow((std::fmod(ph + 2 * PI, 2 * PI) - PI / 2 - 0.45f) / 0.45f, 2.0f));
    float knee = g.knee_swing * std::pow(in_swing, 1.6f) + g.knee_stance * strike + 4 * DEG;
    // Toe up as the heel strikes, heel rising before push-off, level through stance.
    float push = std::exp(-std::pow((std::fmod(ph + 2 * PI, 2 * PI) - 1.5f * PI + 0.35f) / 0.35f, 2.0f));
    float foot = 14 * DEG * std::exp(-std::pow((std::fmod(ph + 2 * PI, 2 * PI) - PI / 2) / 0.35f, 2.0f)) -
                 28 * DEG * push + 8 * DEG * in_swing * std::sin(ph);
    leg(p, side > 0 ? "Bip01 L " : "Bip01 R ", swing, knee, foot, 25 * DEG * push);
  }
  // Pelvis turns with the forward leg and drops over the swing leg; the trunk answers.
  p.add("Bip01 Pelvis", turn(Y, g.hip_yaw * std::sin(phase)) * turn(Z, -g.hip_roll * std::cos(2 * phase)));
  p.add("Bip01 Spine", turn(X, g.lean * 0.6f) * turn(Y, -g.hip_yaw * 0.6f * std::sin(phase)));
  p.add("Bip01 Spine1", turn(X, g.lean * 0.4f) * turn(Y, -g.hip_yaw * 0.6f * std::sin(phase)));
  p.add("Bip01 Neck", turn(X, -g.lean * 0.5f));
  p.add("Bip01 Head", turn(X, -g.lean * 0.4f) * turn(Y, g.hip_yaw * 0.2f * std::sin(phase)));
  // Arms swing against the legs.
  float arm = g.arm_amp * std::sin(phase);
  arms(p, -arm, arm, g.elbow + 0.3f * std::max(0.0f, -arm), g.elbow + 0.3f * std::max(0.0f, arm), 2 * DEG);
  p.root_shift = vec3(0, -g.bob * (0.5f + 0.5f * std::cos(2 * (phase - g.bob_low))), 0);
  return p;
}

Pose idle_pose(float t) {
  Pose p;
  float breath = std::sin(2 * PI * t / 4.0f * 2);   // two breaths a cycle
  float shift = std::sin(2 * PI * t / IDLE_CYCLE);  // weight from one foot to the other
  p.root_shift = vec3(0.018f * shift, -0.004f * std::fabs(shift), 0);
  p.add("Bip01 Pelvis",
        turn(Z, 2.2f * DEG * shift) * turn(Y, 1.5f * DEG * std::sin(2 * PI * t / IDLE_CYCLE + 1)));
  p.add("Bip01 Spine", turn(Z, -1.4f * DEG * shift) * turn(X, 1 * DEG));
  p.add("Bip01 Spine1", turn(X, 1.2f * DEG * breath) * turn(Z, -0.8f * DEG * shift));
  p.add("Bip01 Neck", turn(X, -0.6f * DEG * breath));
  p.add("Bip01 Head", turn(Y, 4 * DEG * std::sin(2 * PI * t / IDLE_CYCLE * 2 + 0.6f)) * turn(X, -1.5f * DEG));
  // The leg taking less weight bends a little at the knee.
  for (float side : {1.0f, -1.0f}) {
    float unweighted = std::max(0.0f, side * shift);
    const std::string pre = side > 0 ? "Bip01 L " : "Bip01 R ";
    p.add(pre + "Thigh", turn(Z, -side * 2.2f * DEG * shift));
    leg(p, pre, 3 * DEG * unweighted, 2 * DEG + 7 * DEG * unweighted, 0, 0);
    p.add(pre + "Clavicle", turn(Z, side * 1.2f * DEG * breath));
  }
  float sway = 2 * DEG * std::sin(2 * PI * t / IDLE_CYCLE + 0.4f);
  arms(p, sway, sway, 12 * DEG, 12 * DEG);
  return p;
}

// Writes the clip: every bone gets rotation and translation keys from first to last frame.
bool write_clip(const std::string& name, float length, const std::function<Pose(float)>& pose_at,
                const std::string& path) {
  const BodyLook* look = find_body_look("Male_Adult_01");
  Rig rig = build_rig(*look);
  GlbBuilder g;
  tinygltf::Model& m = g.model();
  std::vector<int> nodes = add_skeleton_nodes(g, rig);

  int frames = static_cast<int>(std::lround(length * KEYS_PER_SECOND));
  std::vector<float> times;
  for (int f = 0; f <= frames; ++f) times.push_back(length * f / frames);
  int time_acc = g.add_floats(times, TINYGLTF_TYPE_SCALAR, true);

  std::vector<std::vector<quat>> rot(rig.bones.size());
  std::vector<std::vector<vec3>> pos(rig.bones.size());
  for (int f = 0; f <= frames; ++f) {
    Pose p = pose_at(times[f]);
    for (size_t i = 0; i < rig.bones.size(); ++i) {
      const RigBone& b = rig.bones[i];
      quat local = b.local_r;
      auto it = p.turns.find(b.name);
      if (it != p.turns.end()) {
        // local = (parent frame)^-1 * turn * (bone frame)
        quat parent = b.parent >= 0 ? rig.bones[b.parent].frame : quat(1, 0, 0, 0);
        local = glm::normalize(glm::inverse(parent) * it->second * b.frame);
      }
      rot[i].push_back(local);
      pos[i].push_back(i == 0 ? b.local_t + p.root_shift : b.local_t);
    }
  }
  tinygltf::Animation anim;
  anim.name = name;
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    for (int kind = 0; kind < 2; ++kind) {
      tinygltf::AnimationSampler s;
      s.input = time_acc;
      s.output = kind == 0 ? g.add_quats(rot[i]) : g.add_vec3(pos[i]);
      s.interpolation = "LINEAR";
      anim.samplers.push_back(s);
      tinygltf::AnimationChannel c;
      c.sampler = static_cast<int>(anim.samplers.size()) - 1;
      c.target_node = nodes[i];
      c.target_path = kind == 0 ? "rotation" : "translation";
      anim.channels.push_back(c);
    }
  }
  m.animations.push_back(anim);
  tinygltf::Scene scene;
  scene.name = name;
  scene.nodes = {nodes[0]};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  return g.write(path);
}

}  // namespace

bool make_clip(std::string_view name, const std::string& path) {
  if (name == "idle") return write_clip("idle", IDLE_CYCLE, idle_pose, path);
  if (name == "walk")
    return write_clip(
        "walk", WALK_CYCLE, [](float t) { return gait_pose(WALK, 2 * PI * t / WALK_CYCLE); }, path);
  if (name == "run")
    return write_clip(
        "run", RUN_CYCLE, [](float t) { return gait_pose(RUN, 2 * PI * t / RUN_CYCLE); }, path);
  eng::log("ASSETGEN no motion for clip ", name);
  return false;
}

}  // namespace jz::assetgen
