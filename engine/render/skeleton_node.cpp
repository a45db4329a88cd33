/*
 * Keeps a rest and a pose matrix per bone and turns them into skinning matrices on demand. Pose
 * setters only raise two flags: joint_matrices clears dirty_ after recomputing the CPU arrays,
 * gpu_joints clears gpu_dirty_ after uploading them. They are separate because a CPU read may come
 * before the upload, which must still happen.
 */
#include "engine/render/skeleton_node.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace eng {

Skeleton3D::Skeleton3D(Skeleton bones, std::string name)
    : Object3D(std::move(name)), bones_(std::move(bones)) {
  // joint_matrices makes one forward pass and reads global_[parent], so a parent must have the
  // lower index.
  JZ_CHECK(bones_.parents_ordered(), "every bone comes after its parent");
  for (const Bone& b : bones_.bones) rest_.push_back(b.rest.matrix());
  pose_.assign(bones_.size(), glm::mat4(1.0f));
  if (bone_count() > MAX_SKIN_JOINTS)
    log("SKEL bones=", bone_count(), " past ", MAX_SKIN_JOINTS, " are drawn at rest");
}

Skeleton3D::~Skeleton3D() {
  if (ubo_ && gl_available()) glDeleteBuffers(1, &ubo_);
}

const std::string& Skeleton3D::bone_name(int i) const {
  JZ_CHECK(valid(i), "bone ", i, " of ", bone_count());
  return bones_.bones[i].name;
}

int Skeleton3D::bone_parent(int i) const { return valid(i) ? bones_.bones[i].parent : -1; }

glm::mat4 Skeleton3D::bone_rest(int i) const { return valid(i) ? rest_[i] : glm::mat4(1.0f); }

glm::mat4 Skeleton3D::bone_pose(int i) const { return valid(i) ? pose_[i] : glm::mat4(1.0f); }

void Skeleton3D::set_bone_pose(int i, const glm::mat4& pose) {
  if (!valid(i)) return;
  pose_[i] = pose;
  dirty_ = gpu_dirty_ = true;
}

void Skeleton3D::reset_poses() {
  std::fill(pose_.begin(), pose_.end(), glm::mat4(1.0f));
  dirty_ = gpu_dirty_ = true;
}

glm::mat4 Skeleton3D::bone_global(int i) const {
  if (!valid(i)) return glm::mat4(1.0f);
  // Walks up the parents without the cached arrays, so the result is current even while dirty_ is
  // set. With a root resting at y = 1 and its child 2 above it, both unposed, the child comes out
  // at y = 3.
  glm::mat4 m = rest_[i] * pose_[i];
  for (int p = bones_.bones[i].parent; p >= 0; p = bones_.bones[p].parent) m = rest_[p] * pose_[p] * m;
  return m;
}

const std::vector<glm::mat4>& Skeleton3D::joint_matrices() const {
  if (!dirty_) return joints_;
  const size_t n = bones_.size();
  global_.resize(n);
  joints_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    glm::mat4 local = rest_[i] * pose_[i];
    int p = bones_.bones[i].parent;
    global_[i] = p >= 0 ? global_[p] * local : local;
    joints_[i] = global_[i] * bones_.bones[i].inverse_bind;
  }
  dirty_ = false;
  return joints_;
}

unsigned Skeleton3D::gpu_joints() const {
  if (!gl_available()) return 0;
  if (!ubo_) {
    glGenBuffers(1, &ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    // Sized for all 128 matrices, 8192 bytes, whatever the bone count, since the shader is built
    // with that maximum; the identity fill covers slots no bone writes.
    glBufferData(GL_UNIFORM_BUFFER, MAX_SKIN_JOINTS * sizeof(glm::mat4), nullptr, GL_DYNAMIC_DRAW);
    std::vector<glm::mat4> identity(MAX_SKIN_JOINTS, glm::mat4(1.0f));
    glBufferSubData(GL_UNIFORM_BUFFER, 0, identity.size() * sizeof(glm::mat4), identity.data());
    gpu_dirty_ = true;
  }
  if (gpu_dirty_) {
    const std::vector<glm::mat4>& j = joint_matrices();
    const size_t n = std::min<size_t>(j.size(), MAX_SKIN_JOINTS);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, n * sizeof(glm::mat4), j.data());
    gpu_dirty_ = false;
    ++uploads_;
  }
  // Only the buffer's name is returned; nothing here attaches it to JOINT_BLOCK_BINDING.
  return ubo_;
}

}  // namespace eng
