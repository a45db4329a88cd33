// Motion-capture clips: baking idle, walk and run for the avatar's skeleton (with the pelvis
// axis test), playback by commanded speed, the limp over a damaged left leg and the limb
// health behind it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/assets/gltf.h"
#include "engine/assets/scene_instance.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/skeleton_node.h"
#include "player/player.h"

namespace jz {

namespace {

constexpr float RUN_ABOVE = 1.8f;
constexpr float WALK_ABOVE = 0.35f;
// How much better the turned pelvis must score before it is chosen; near ties keep the clip as
// baked.
constexpr float CONV_MARGIN = 0.05f;
constexpr int AXIS_SAMPLES = 12;

struct ClipRate {
  const char* name;
  float rate;
};
constexpr ClipRate CLIP_RATES[] = {{"idle", 20.0f}, {"walk", 30.0f}, {"run", 30.0f}};

glm::mat4 turn(glm::vec3 axis, float ang) { return glm::rotate(glm::mat4(1.0f), ang, axis); }
float deg(float d) { return d * float(M_PI) / 180.0f; }

// The rotation part of m, orthonormalised, with no translation.
glm::mat4 rotation_of(const glm::mat4& m) {
  return glm::mat4_cast(glm::normalize(glm::quat_cast(glm::mat3(m))));
}

// extra · rotation of the pose, keeping its translation.
glm::mat4 premultiply(const glm::mat4& pose, const glm::mat4& extra) {
  // The mat3 drops the translation first, so extra turns the bone in place and does not swing its
  // offset around.
  glm::mat4 out = extra * glm::mat4(glm::mat3(pose));
  out[3] = pose[3];
  return out;
}

// Tracks on these nodes are ignored, so whatever travel or turn they hold never reaches the
// avatar.
bool skipped_track(const std::string& bone) {
  return bone == "Bip01" || bone == "Bip01 Footsteps" || bone == "RootNode";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Bounding box of the points added, starting inverted so that the first point sets both ends; an
// empty box has size 0. The score is the larger horizontal extent minus the vertical one: a foot
// sweeping 0.60 in z and rising 0.15 scores 0.45.
struct Ranges {
  glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
  void add(glm::vec3 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
  glm::vec3 size() const { return lo.x <= hi.x ? hi - lo : glm::vec3(0.0f); }
  float score() const { return std::max(size().x, size().z) - size().y; }
  std::string text() const {
    char b[96];
    std::snprintf(b, sizeof b, "X%.3f Y%.3f Z%.3f", size().x, size().y, size().z);
    return b;
  }
};

}  // namespace

// Both limits are strict: exactly 1.8 still walks and exactly 0.35 idles. The result is also the
// key into mocap_data.
std::string mocap_want(float speed) {
  return speed > RUN_ABOVE ? "run" : speed > WALK_ABOVE ? "walk" : "idle";
}

// The clamp bounds how far a clip is slowed or hurried: walking at 0.5 m/s asks for 0.39 and gets
// 0.7, running at 1.9 asks for 0.60 and gets 0.8.
float mocap_rate(const std::string& clip, float speed) {
  if (clip == "walk") return std::clamp(speed / WALK_SPEED, 0.7f, 1.25f);
  if (clip == "run") return std::clamp(speed / RUN_SPEED, 0.8f, 1.4f);
  return 1.0f;
}

// Inverse of the bake's spacing, where frame f sits at len * f / (n - 1). With len 1 and n 31, t =
// 0.5 gives frame 15 and t = 1 wraps to 0. A clip of one frame or no length stays on frame 0.
int mocap_frame_index(double t, float len, int n) {
  if (n <= 1 || !(len > 0.0f)) return 0;
  double w = std::fmod(t, double(len));
  if (w < 0.0) w += len;
  return std::clamp(static_cast<int>(std::floor(w / len * (n - 1))), 0, n - 1);
}

// The extra frame lets both ends of the clip be baked: 1 s at 30 gives 31 frames, and a zero
// length still gives one.
int mocap_frame_count(float len, float rate) { return static_cast<int>(std::floor(len * rate)) + 1; }

glm::mat4 Player::_skel_chain_global(const eng::Skeleton3D& skel, int bi) { return skel.bone_global(bi); }

// Baked entries hold bone indices and rest-relative poses of the present avatar_skel, so a change
// of skeleton needs a new bake. Clearing first means that with mocap off no clip is left to play.
void Player::build_mocap() {
  mocap_data.clear();
  if (!mocap_on || !avatar_skel) return;
  for (const ClipRate& c : CLIP_RATES) _bake_clip(c.name, c.rate);
  mocap_t = 0.0;
}

// Stores the clip only at the very end; on failure the name stays absent from mocap_data and
// _mocap_apply poses nothing for it.
bool Player::_bake_clip(const std::string& name, float rate) {
  std::optional<eng::GltfScene> scene = eng::load_gltf(eng::asset_path("assets/anim/" + name + ".glb"));
  if (!scene) {
    eng::log("MOCAP load fail ", name);
    return false;
  }
  // The clip's scene, held only while it is read.
  std::unique_ptr<eng::Object3D> inst = eng::instance_scene(*scene, name);
  const eng::AnimationPlayer* anim = nullptr;
  for (const auto& ch : inst->children())
    if (auto* a = dynamic_cast<const eng::AnimationPlayer*>(ch.get())) anim = a;
  if (!anim || anim->clips.empty()) {
    eng::log("MOCAP no animation ", name);
    return false;
  }
  // Points into inst, so it is valid only within this function; the baked matrices are copies.
  const eng::AnimationClip& clip = anim->clips.front();
  BakedClip baked;
  baked.len = clip.length;
  baked.n = mocap_frame_count(clip.length, rate);
  const eng::Skeleton3D& sk = *avatar_skel;
  int pelvis_entry = -1;
  for (const eng::BoneTrack& tr : clip.tracks) {
    // Keeps what follows the last slash. Without one, rfind gives npos, and npos + 1 wraps to 0,
    // the whole name.
    const std::string bone = tr.bone.substr(tr.bone.rfind('/') + 1);
    const int bi = sk.find_bone(bone);
    if (skipped_track(bone) || bi < 0 || tr.rotation.empty()) continue;
    // Poses are applied on top of the rest, so the rest is divided out of each key here.
    const glm::mat4 inv_rest = glm::inverse(sk.bone_rest(bi));
    std::vector<glm::mat4> frames(baked.n);
    // Only moves forward, which works because t rises with f. Each frame takes the last key at or
    // before t, without blending.
    size_t key = 0;
    for (int f = 0; f < baked.n; ++f) {
      const float t = baked.n > 1 ? clip.length * float(f) / float(baked.n - 1) : 0.0f;
      while (key + 1 < tr.rotation.times.size() && tr.rotation.times[key + 1] <= t) ++key;
      glm::mat4 raw = glm::mat4_cast(tr.rotation.values[key]);
      // Matters for the pelvis alone, as rotation_of drops the translation for the other bones.
      if (!tr.translation.empty()) raw[3] = glm::vec4(tr.translation.sample(tr.rotation.times[key]), 1.0f);
      frames[f] = rotation_of(inv_rest * raw);
      // The pelvis keeps its rise and fall, so that the stance leg reaches the ground.
      if (bone == "Bip01 Pelvis" && !tr.translation.empty()) frames[f][3] = (inv_rest * raw)[3];
    }
    // Taken before the append, so it is the index this entry is about to get.
    if (bone == "Bip01 Pelvis") pelvis_entry = static_cast<int>(baked.bones.size());
    baked.bones.emplace_back(bi, std::move(frames));
  }
  // Axis test: does the left foot sweep forward and back with the pelvis as baked, or only
  // after a quarter turn about x?
  const glm::mat4 conv = turn({1, 0, 0}, -float(M_PI) / 2.0f);
  const int foot = sk.find_bone("Bip01 L Foot");
  Ranges raw_r, conv_r;
  // Without a pelvis track or a left foot both ranges stay empty and score 0, so the margin is not
  // met and pelvis_entry is never used as -1 below.
  if (pelvis_entry >= 0 && foot >= 0) {
    // Sets a stride rather than an exact count: 31 frames give a step of 2 and 16 samples.
    const int step = std::max(1, baked.n / AXIS_SAMPLES);
    for (bool converted : {false, true})
      for (int f = 0; f < baked.n; f += step) {
        // Every baked bone is posed on the live avatar skeleton before the foot is read, since its
        // global place depends on the chain above it.
        for (size_t b = 0; b < baked.bones.size(); ++b) {
          const glm::mat4& pose = baked.bones[b].second[f];
          const bool pelvis = converted && static_cast<int>(b) == pelvis_entry;
          avatar_skel->set_bone_pose(baked.bones[b].first, pelvis ? premultiply(pose, conv) : pose);
        }
        (converted ? conv_r : raw_r).add(glm::vec3(_skel_chain_global(sk, foot)[3]));
      }
  }
  // For example, raw 0.40 against converted 0.43 stays raw, because 0.43 does not exceed 0.45.
  const bool use_conv = conv_r.score() > raw_r.score() + CONV_MARGIN;
  char line[256];
  std::snprintf(line, sizeof line, "MOCAP %s axis: RAW[%s score %.3f] CONV[%s score %.3f] -> %s",
                name.c_str(), raw_r.text().c_str(), raw_r.score(), conv_r.text().c_str(), conv_r.score(),
                use_conv ? "CONVERTED" : "RAW");
  eng::log(line);
  if (use_conv)
    for (glm::mat4& pose : baked.bones[pelvis_entry].second) pose = premultiply(pose, conv);
  std::snprintf(line, sizeof line, "MOCAP %s len=%.2f bones=%d frames=%d", name.c_str(), baked.len,
                static_cast<int>(baked.bones.size()), baked.n);
  eng::log(line);
  mocap_data[name] = std::move(baked);
  return true;
}

void Player::_mocap_apply(double delta, float speed) {
  const std::string want = mocap_want(speed);
  // A new clip starts from its first frame, with no cross-fade.
  if (want != mocap_state) {
    mocap_state = want;
    mocap_t = 0.0;
  }
  auto it = mocap_data.find(mocap_state);
  if (it == mocap_data.end() || !avatar_skel) return;
  const BakedClip& clip = it->second;
  mocap_playback = mocap_rate(mocap_state, speed);
  // Adding scaled time, instead of scaling the total, lets the pace change without a jump in the
  // cycle.
  mocap_t += delta * mocap_playback;
  const int f = mocap_frame_index(mocap_t, clip.len, clip.n);
  for (const auto& [bi, frames] : clip.bones) avatar_skel->set_bone_pose(bi, frames[f]);
  // Has to follow the loop above: the limp alters the current poses, and rewriting them from the
  // clip each step keeps it from adding up.
  if (mocap_state != "idle") limp_post(clip.bones);
}

// Scales every correction by the leg's damage d. At 40 health d is 0.6: the thigh goes 0.27 of the
// way to rest, the calf turns 13.2 degrees and the foot -7.2. Only bones driven by the clip are
// touched.
void Player::limp_post(const std::vector<std::pair<int, std::vector<glm::mat4>>>& bones) {
  const float d = limb_damage("leg_l");
  if (d <= 0.01f || !avatar_skel) return;
  eng::Skeleton3D& sk = *avatar_skel;
  for (const auto& entry : bones) {
    const int bi = entry.first;
    const std::string name = lower(sk.bone_name(bi));
    const glm::mat4 pose = sk.bone_pose(bi);
    if (name.find("l thigh") != std::string::npos) {
      // Toward the rest orientation (the identity pose on top of the rest).
      glm::quat q = glm::slerp(glm::quat_cast(glm::mat3(pose)), glm::quat(1, 0, 0, 0), 0.45f * d);
      glm::mat4 out = glm::mat4_cast(glm::normalize(q));
      out[3] = pose[3];
      sk.set_bone_pose(bi, out);
    } else if (name.find("l calf") != std::string::npos) {
      sk.set_bone_pose(bi, premultiply(pose, turn({1, 0, 0}, deg(22.0f) * d)));
    } else if (name.find("l foot") != std::string::npos) {
      sk.set_bone_pose(bi, premultiply(pose, turn({1, 0, 0}, deg(-12.0f) * d)));
    }
  }
  for (const auto& entry : bones) {
    const int bi = entry.first;
    const std::string& name = sk.bone_name(bi);
    glm::mat4 pose = sk.bone_pose(bi);
    if (name == "Bip01 Pelvis") {
      // Done before premultiply, which carries the lowered translation over unchanged.
      pose[3].y -= 0.0035f * d;
      sk.set_bone_pose(bi, premultiply(pose, turn({0, 0, 1}, deg(3.0f) * d)));
    } else if (name == "Bip01 Spine1") {
      // Leans opposite to the pelvis roll, so the upper body does not tip over with it.
      sk.set_bone_pose(bi, premultiply(pose, turn({0, 0, 1}, deg(-3.5f) * d)));
    }
  }
}

// A limb without an entry counts as having full health. The result stays within 0 to 1, even for
// health below 0 or above 100.
float Player::limb_damage(const std::string& name) const {
  auto it = limb_hp.find(name);
  const float hp_left = it == limb_hp.end() ? 100.0f : it->second;
  return 1.0f - std::clamp(hp_left / 100.0f, 0.0f, 1.0f);
}

// The worst limb decides, not the sum: one at 70 health has damage 0.3 and gives "hurt", one at 30
// gives "badly hurt".
std::string Player::state_word() const {
  float worst = 0.0f;
  for (const auto& [name, v] : limb_hp) worst = std::max(worst, limb_damage(name));
  return worst > 0.6f ? "badly hurt" : worst > 0.25f ? "hurt" : "unhurt";
}

}  // namespace jz
