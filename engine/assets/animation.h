#pragma once
// Animation clips: per-bone translation, rotation and scale tracks of timed keys, sampled at
// any time with step or linear interpolation (rotations by slerp), looping over the clip.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/assets/skeleton.h"

namespace eng {

enum class Interpolation { Step, Linear };

template <class T>
struct Track {
  std::vector<float> times;  // ascending, seconds
  std::vector<T> values;     // one per time
  Interpolation interpolation = Interpolation::Linear;

  bool empty() const { return times.empty(); }
  size_t key_count() const { return times.size(); }
  // The value at time t; before the first key the first value, after the last the last.
  T sample(float t) const;
};

struct BoneTrack {
  std::string bone;  // name of the bone the keys drive
  Track<glm::vec3> translation;
  Track<glm::quat> rotation;
  Track<glm::vec3> scale;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds, the time of the last key of any track
  std::vector<BoneTrack> tracks;

  const BoneTrack* track_for(const std::string& bone) const;  // nullptr when not driven
  // Time t wrapped into [0, length): the clip loops.
  float wrap(float t) const;
  // Writes the clip's values at time t (looping) into the pose of every bone of the
  // skeleton that a track drives, matched by name; other bones and channels keep their pose.
  void sample(float t, const Skeleton& skeleton, std::vector<BonePose>& pose) const;
};

}  // namespace eng
