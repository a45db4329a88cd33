/*
 * Turns a clip and a time into bone poses. AnimationClip::sample() wraps the time into the clip,
 * finds each track's bone by name and asks each non-empty channel for its value. Track::sample()
 * finds the two keys around that time and blends them, or holds the earlier one for step tracks.
 */
#include "engine/assets/animation.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

glm::vec3 blend(const glm::vec3& a, const glm::vec3& b, float f) { return glm::mix(a, b, f); }
// Shortest-arc slerp: glm::slerp flips one end when the two lie on opposite hemispheres.
glm::quat blend(const glm::quat& a, const glm::quat& b, float f) {
  return glm::normalize(glm::slerp(a, b, f));
}

}  // namespace

template <class T>
T Track<T>::sample(float t) const {
  if (times.empty() || values.size() != times.size()) return T{};
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  // First key after t; the key before it is at or before t.
  size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  // The two returns above leave t strictly inside the key range, so next is at least 1 and at most
  // the last index. With times 0, 1, 3 and t = 2, prev is 1, next is 2 and f is 0.5.
  size_t prev = next - 1;
  if (interpolation == Interpolation::Step) return values[prev];
  float span = times[next] - times[prev];
  float f = span > 0.0f ? (t - times[prev]) / span : 0.0f;
  return blend(values[prev], values[next], f);
}

template struct Track<glm::vec3>;
template struct Track<glm::quat>;

const BoneTrack* AnimationClip::track_for(const std::string& bone) const {
  for (const BoneTrack& tr : tracks)
    if (tr.bone == bone) return &tr;
  return nullptr;
}

float AnimationClip::wrap(float t) const {
  if (!(length > 0.0f) || !std::isfinite(t)) return 0.0f;
  float w = std::fmod(t, length);
  // fmod keeps the sign of t: with length 2, t = -0.5 gives -0.5 and then 1.5.
  return w < 0.0f ? w + length : w;
}

void AnimationClip::sample(float t, const Skeleton& skeleton, std::vector<BonePose>& pose) const {
  // A pose of the wrong size is replaced by the rest pose, so the bone indices below fit.
  if (pose.size() != skeleton.size()) pose = skeleton.rest_pose();
  float at = wrap(t);
  for (const BoneTrack& tr : tracks) {
    int b = skeleton.find_bone(tr.bone);
    if (b < 0) continue;
    if (!tr.translation.empty()) pose[b].translation = tr.translation.sample(at);
    if (!tr.rotation.empty()) pose[b].rotation = tr.rotation.sample(at);
    if (!tr.scale.empty()) pose[b].scale = tr.scale.sample(at);
  }
}

}  // namespace eng
