#pragma once
// A skeleton as plain data: named bones with parents, rest transforms and inverse bind
// matrices, and the evaluation of a pose (local bone transforms) into skeleton space.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace eng {

// One bone's transform relative to its parent: translation · rotation · scale.
struct BonePose {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  glm::mat4 matrix() const;
};

struct Bone {
  std::string name;
  int parent = -1;               // index of the parent bone, -1 for a root
  BonePose rest;                 // rest transform relative to the parent
  glm::mat4 inverse_bind{1.0f};  // skeleton space to the bone's bind space
};

class Skeleton {
 public:
  // Parents come before their children, so one forward pass evaluates a pose.
  std::vector<Bone> bones;

  size_t size() const { return bones.size(); }
  int find_bone(const std::string& name) const;  // -1 when there is no such bone
  std::vector<BonePose> rest_pose() const;
  // Skeleton-space matrix of every bone for one local pose per bone. A pose list of the
  // wrong length is evaluated as the rest pose.
  std::vector<glm::mat4> global_matrices(const std::vector<BonePose>& local) const;
  // Per bone: global · inverse bind, the matrices that move bind-pose vertices.
  std::vector<glm::mat4> joint_matrices(const std::vector<glm::mat4>& global) const;
  // True when every parent index is -1 or an earlier bone.
  bool parents_ordered() const;
};

}  // namespace eng
