/*
 * Evaluates poses in two steps: global_matrices chains local transforms down the hierarchy, then
 * joint_matrices applies the inverse binds to its result. Both return one matrix per bone, in bone
 * order.
 */
#include "engine/assets/skeleton.h"

#include "engine/core/check.h"

namespace eng {

glm::mat4 BonePose::matrix() const {
  // Scaling the rotation's columns gives rotation · scale, so scale acts first, along the bone's
  // own axes.
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(translation, 1.0f);
  return m;
}

int Skeleton::find_bone(const std::string& name) const {
  // With duplicate names the lowest index wins.
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<BonePose> Skeleton::rest_pose() const {
  std::vector<BonePose> pose;
  pose.reserve(bones.size());
  for (const Bone& b : bones) pose.push_back(b.rest);
  return pose;
}

std::vector<glm::mat4> Skeleton::global_matrices(const std::vector<BonePose>& local) const {
  JZ_CHECK(parents_ordered(), "every bone comes after its parent");
  const bool use_rest = local.size() != bones.size();
  std::vector<glm::mat4> global(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    glm::mat4 m = (use_rest ? bones[i].rest : local[i]).matrix();
    int p = bones[i].parent;
    // The parent's matrix is already final here, because the check above guarantees p < i.
    global[i] = p >= 0 ? global[p] * m : m;
  }
  return global;
}

std::vector<glm::mat4> Skeleton::joint_matrices(const std::vector<glm::mat4>& global) const {
  // Bones beyond the end of a short global list keep the identity.
  std::vector<glm::mat4> joints(bones.size(), glm::mat4(1.0f));
  for (size_t i = 0; i < bones.size() && i < global.size(); ++i)
    joints[i] = global[i] * bones[i].inverse_bind;
  return joints;
}

bool Skeleton::parents_ordered() const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].parent < -1 || bones[i].parent >= static_cast<int>(i)) return false;
  return true;
}

}  // namespace eng
