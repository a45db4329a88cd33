#pragma once
// A skeleton in the scene: bones with rest transforms and a pose on top of each rest (a bone
// sits at rest · pose in its parent's frame). Skinned mesh instances below it are drawn with
// its joint matrices, which go to the GPU at most once per change.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/assets/skeleton.h"
#include "engine/scene/object3d.h"

namespace eng {

// Joints the skinning shader holds; bones past it are drawn at rest.
inline constexpr int MAX_SKIN_JOINTS = 128;
// The uniform-buffer binding point of the joint block.
inline constexpr unsigned JOINT_BLOCK_BINDING = 0;

class Skeleton3D : public Object3D {
 public:
  explicit Skeleton3D(Skeleton bones, std::string name = "Skeleton");
  ~Skeleton3D() override;

  const Skeleton& bones() const { return bones_; }
  int bone_count() const { return static_cast<int>(bones_.size()); }
  int find_bone(const std::string& name) const { return bones_.find_bone(name); }
  const std::string& bone_name(int i) const;
  int bone_parent(int i) const;
  glm::mat4 bone_rest(int i) const;  // relative to the parent bone
  glm::mat4 bone_pose(int i) const;  // on top of the rest; identity at start
  // A bone outside the skeleton is ignored.
  void set_bone_pose(int i, const glm::mat4& pose);
  void reset_poses();
  // Skeleton-space transform of bone i: rest · pose along the chain from the root.
  glm::mat4 bone_global(int i) const;
  // Per bone: skeleton-space pose · inverse bind; recomputed only after a pose change.
  const std::vector<glm::mat4>& joint_matrices() const;

  // Renderer side: the uniform buffer of the joint matrices, uploaded when the pose changed
  // since the last call.
  unsigned gpu_joints() const;
  int gpu_uploads() const { return uploads_; }

 private:
  bool valid(int i) const { return i >= 0 && i < bone_count(); }

  Skeleton bones_;
  std::vector<glm::mat4> rest_, pose_;
  mutable std::vector<glm::mat4> global_, joints_;
  mutable bool dirty_ = true, gpu_dirty_ = true;
  mutable unsigned ubo_ = 0;
  mutable int uploads_ = 0;
};

}  // namespace eng
