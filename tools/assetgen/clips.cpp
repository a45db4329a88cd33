// Motion clips for the Bip01 rig: idle (breathing, weight shift), walk and run cycles that
// loop, with rotation and translation keys for every bone at 30 keys a second. Each bone's
// motion is written as a turn about model axes applied to the bone at rest. The walk and run
// place each foot on the ground and carry it back at the clip's speed while it is down, and
// find hip and knee from the foot, so a played clip does not slide its feet.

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
constexpr float IDLE_CYCLE = 4.0f;

const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

quat turn(vec3 axis, float a) { return glm::angleAxis(a, axis); }

// A pose: per bone, the turn about model axes applied to it (its parent taken at rest),
// and a shift of the pelvis.
struct Pose {
  std::map<std::string, quat> turns;
  vec3 pelvis_shift{0};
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

float smooth(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A point in the body's side plane: z forward, y up.
struct Side {
  float z, y;
};
Side rotated(Side v, float pitch) {  // toe up for positive pitch
  return {v.z * std::cos(pitch) - v.y * std::sin(pitch), v.z * std::sin(pitch) + v.y * std::cos(pitch)};
}
// The angle of a limb from straight down, forward positive.
float limb_angle(Side from, Side to) { return std::atan2(to.z - from.z, -(to.y - from.y)); }

// The leg's measures on the reference rig, in its side plane.
struct LegGeometry {
  float thigh, calf;     // bone lengths
  Side pelvis;           // the pelvis pivot at rest
  vec3 hip_from_pelvis;  // the left hip joint from the pelvis pivot
  Side heel, ball;       // the heel's sole point and the toe joint, relative to the ankle
};

LegGeometry leg_geometry(const Rig& rig) {
  const RigBone& pelvis = rig.bones[rig.find("Bip01 Pelvis")];
  const RigBone& thigh = rig.bones[rig.find("Bip01 L Thigh")];
  const RigBone& calf = rig.bones[rig.find("Bip01 L Calf")];
  const RigBone& foot = rig.bones[rig.find("Bip01 L Foot")];
  const RigBone& toe = rig.bones[rig.find("Bip01 L Toe0")];
  const float s = thigh.head.y / 0.92f;  // the rig's scale
  return {glm::length(calf.head - thigh.head), glm::length(foot.head - calf.head),
          {pelvis.head.z, pelvis.head.y},      thigh.head - pelvis.head,
          {-0.055f * s, -foot.head.y},         {toe.head.z - foot.head.z, toe.head.y - foot.head.y}};
}

// A gait whose planted foot stays put: each foot's sole is placed on the ground and carried
// back at the clip's speed while it is down, the pelvis lowered just enough for the stance leg
// to reach, and hip and knee found from the ankle (two-bone inverse kinematics).
struct Gait {
  float cycle;         // seconds for two steps
  float speed;         // m/s the clip is made for
  float duty;          // share of the cycle a foot is down
  float reach;         // heel ahead of the hip at the strike, m
  float strike_pitch;  // toe up at the heel strike
  float push_pitch;    // heel up at the toe-off
  float lift;          // swing clearance, m
  float rise;          // share of the swing the foot rises before it moves on
  float over;          // share of the swing after which it is over its landing spot
  float arm_amp, elbow, lean, hip_yaw, hip_roll;
};

const Gait WALK{32.0f / 30.0f, 1.295f, 0.6f,     0.28f,    4 * DEG, 32 * DEG, 0.055f,
                0.12f,         0.85f,  17 * DEG, 14 * DEG, 3 * DEG, 5 * DEG,  3 * DEG};
const Gait RUN{22.0f / 30.0f, 3.157f, 0.32f,    0.27f,    5 * DEG, 38 * DEG, 0.13f,
               0.0f,          0.92f,  38 * DEG, 85 * DEG, 9 * DEG, 8 * DEG,  4 * DEG};

constexpr float KNEE_STRAIGHTEST = 0.995f;  // share of the full leg length the stance leg reaches
constexpr int HIP_SAMPLES = 240;

struct FootState {
  Side ankle;  // relative to the hip's rest point below the body
  float pitch;
  bool down;
  bool reached;  // down, or over its landing spot: the leg must reach it
};

class GaitMaker {
 public:
  GaitMaker(const Gait& g, const Rig& rig) : g_(g), leg_(leg_geometry(rig)), stride_(g.speed * g.cycle) {
    pelvis_drop_table();
  }

  // Phase in [0, 1): 0 is the left leg in mid swing; its heel strikes at a quarter cycle.
  Pose pose(float phase) const {
    Pose p;
    const float a = 2 * PI * phase;
    const quat pelvis = turn(Y, g_.hip_yaw * std::sin(a)) * turn(Z, -g_.hip_roll * std::cos(2 * a));
    p.add("Bip01 Pelvis", pelvis);
    p.pelvis_shift = vec3(0, drop_at(phase), 0);
    for (float side : {1.0f, -1.0f}) {
      const std::string pre = side > 0 ? "Bip01 L " : "Bip01 R ";
      const float u = std::fmod(phase + (side > 0 ? 0.75f : 0.25f), 1.0f);
      solve_leg(p, pre, side, pelvis, foot(u), p.pelvis_shift.y);
    }
    p.add("Bip01 Spine", turn(X, g_.lean * 0.6f) * turn(Y, -g_.hip_yaw * 0.6f * std::sin(a)));
    p.add("Bip01 Spine1", turn(X, g_.lean * 0.4f) * turn(Y, -g_.hip_yaw * 0.6f * std::sin(a)));
    p.add("Bip01 Neck", turn(X, -g_.lean * 0.5f));
    p.add("Bip01 Head", turn(X, -g_.lean * 0.4f) * turn(Y, g_.hip_yaw * 0.2f * std::sin(a)));
    // Arms swing against the legs: the left arm forward as the right leg is.
    const float arm = g_.arm_amp * std::sin(a);
    arms(p, -arm, arm, g_.elbow + 0.3f * std::max(0.0f, -arm), g_.elbow + 0.3f * std::max(0.0f, arm),
         2 * DEG);
    return p;
  }

  // One foot at leg phase u (0: heel strike).
  FootState foot(float u) const {
    if (u < g_.duty) return planted(u);
    const float w = (u - g_.duty) / (1 - g_.duty);
    const FootState off = planted(g_.duty), on = planted(0.0f);
    // Over the ground the foot moves from where it left to where it lands, easing in and out:
    // it rises before it moves on, and is over its landing spot before it comes down.
    const float from = off.ankle.z + stride_ * g_.duty, to = on.ankle.z + stride_;
    const float ground_z = from + (to - from) * smooth(g_.rise, g_.over, w);
    const float y = off.ankle.y + (on.ankle.y - off.ankle.y) * smooth(0.0f, g_.over, w) +
                    g_.lift * std::pow(std::max(0.0f, std::sin(PI * std::min(1.0f, w / g_.over))), 1.2f);
    return {{ground_z - stride_ * u, y},
            off.pitch + (on.pitch - off.pitch) * smooth(0.0f, 0.75f, w),
            false,
            w >= g_.over};
  }

 private:
  // Down: the heel lands ahead of the hip and the sole is carried back at the clip's speed,
  // rocking on the heel first and on the ball last.
  FootState planted(float u) const {
    const float t = u / g_.duty;
    const float pitch =
        g_.strike_pitch * (1 - smooth(0.0f, 0.22f, t)) - g_.push_pitch * smooth(0.5f, 1.0f, t);
    const Side heel{g_.reach - stride_ * u, 0.0f};
    // The ball turns about the toe joint, which stays where it is as the heel rises.
    const Side ball{heel.z + leg_.ball.z - leg_.heel.z, leg_.ball.y - leg_.heel.y};
    const Side pivot = pitch >= 0 ? heel : ball;
    const Side from_pivot =
        rotated(pitch >= 0 ? Side{-leg_.heel.z, -leg_.heel.y} : Side{-leg_.ball.z, -leg_.ball.y}, pitch);
    return {{pivot.z + from_pivot.z, pivot.y + from_pivot.y}, pitch, true, true};
  }

  // The pelvis drop over the cycle: as little as lets each leg reach its ankle while it is down
  // or about to land,
  // smoothed, then lowered so that no sample asks for more.
  void pelvis_drop_table() {
    const float longest = KNEE_STRAIGHTEST * (leg_.thigh + leg_.calf);
    std::vector<float> bound(HIP_SAMPLES, 0.0f);
    for (int i = 0; i < HIP_SAMPLES; ++i) {
      const float phase = float(i) / HIP_SAMPLES;
      for (float offset : {0.0f, 0.5f}) {
        const FootState f = foot(std::fmod(phase + offset, 1.0f));
        if (!f.reached) continue;
        const Side hip = hip_at(0.0f, 1.0f, quat(1, 0, 0, 0));
        const float dz = f.ankle.z - hip.z;
        const float top = f.ankle.y + std::sqrt(std::max(0.0f, longest * longest - dz * dz)) - hip.y;
        bound[i] = std::min(bound[i], top);
      }
    }
    const int half = HIP_SAMPLES / 24;
    drop_.assign(HIP_SAMPLES, 0.0f);
    float over = -1e9f;
    for (int i = 0; i < HIP_SAMPLES; ++i) {
      for (int k = -half; k <= half; ++k) drop_[i] += bound[(i + k + HIP_SAMPLES) % HIP_SAMPLES];
      drop_[i] /= float(2 * half + 1);
    }
    for (int i = 0; i < HIP_SAMPLES; ++i) over = std::max(over, drop_[i] - bound[i]);
    for (float& d : drop_) d -= std::max(0.0f, over);
  }

  // The hip joint of one side with the pelvis lowered by drop and turned.
  Side hip_at(float drop, float side, quat pelvis) const {
    const vec3 offset = pelvis * (leg_.hip_from_pelvis * vec3(side, 1, 1));
    return {leg_.pelvis.z + offset.z, leg_.pelvis.y + drop + offset.y};
  }

  float drop_at(float phase) const {
    const float x = phase * HIP_SAMPLES;
    const int i = static_cast<int>(std::floor(x));
    const float f = x - float(i);
    return drop_[i % HIP_SAMPLES] * (1 - f) + drop_[(i + 1) % HIP_SAMPLES] * f;
  }

  // Hip and knee that put the ankle where the foot needs it (knee forward), then the foot's
  // pitch against the ground and the toe flat while the heel is up.
  void solve_leg(Pose& p, const std::string& pre, float side, quat pelvis, FootState f, float drop) const {
    const Side hip = hip_at(drop, side, pelvis);
    const Side ankle{f.ankle.z, f.ankle.y};
    const float dz = ankle.z - hip.z, dy = ankle.y - hip.y;
    const float d = std::clamp(std::sqrt(dz * dz + dy * dy), std::fabs(leg_.thigh - leg_.calf) + 1e-3f,
                               (leg_.thigh + leg_.calf) * 0.9999f);
    const float at_hip = std::acos(std::clamp(
        (leg_.thigh * leg_.thigh + d * d - leg_.calf * leg_.calf) / (2 * leg_.thigh * d), -1.0f, 1.0f));
    const float thigh = limb_angle(hip, ankle) + at_hip;
    const Side knee{hip.z + leg_.thigh * std::sin(thigh), hip.y - leg_.thigh * std::cos(thigh)};
    const float calf = limb_angle(knee, ankle);
    const quat a = turn(X, -thigh), b = turn(X, -calf), foot = turn(X, -f.pitch);
    p.add(pre + "Thigh", glm::inverse(pelvis) * a);
    p.add(pre + "Calf", glm::inverse(a) * b);
    p.add(pre + "Foot", glm::inverse(b) * foot);
    const float toe_pitch = f.down ? std::max(0.0f, f.pitch) : 0.5f * f.pitch;
    p.add(pre + "Toe0", glm::inverse(foot) * turn(X, -toe_pitch));
  }

  Gait g_;
  LegGeometry leg_;
  float stride_;  // ground covered in one cycle
  std::vector<float> drop_;
};

Pose idle_pose(float t) {
  Pose p;
  float breath = std::sin(2 * PI * t / 4.0f * 2);   // two breaths a cycle
  float shift = std::sin(2 * PI * t / IDLE_CYCLE);  // weight from one foot to the other
  p.pelvis_shift = vec3(0, -0.004f * std::fabs(shift), 0);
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
      pos[i].push_back(b.name == "Bip01 Pelvis" ? b.local_t + p.pelvis_shift : b.local_t);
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
  for (const auto& [clip, gait] : {std::pair{"walk", &WALK}, {"run", &RUN}}) {
    if (name != clip) continue;
    const GaitMaker maker(*gait, build_rig(*find_body_look("Male_Adult_01")));
    const float cycle = gait->cycle;
    return write_clip(
        clip, cycle, [&](float t) { return maker.pose(std::fmod(t / cycle, 1.0f)); }, path);
  }
  eng::log("ASSETGEN no motion for clip ", name);
  return false;
}

}  // namespace jz::assetgen
