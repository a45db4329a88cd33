#pragma once
// The "Bip01" skeleton shared by every body and clip. Each bone's own x axis points along
// the bone toward its child, so a child's rest offset lies on its parent's x axis: the
// head sits (neck length, 0, 0) from the neck, with no y part. Model space: metres, y up,
// the body faces +z, its left is +x, feet at y = 0, arms straight out (T pose).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "tools/assetgen/body_looks.h"

namespace jz::assetgen {

struct RigBone {
  std::string name;
  int parent;         // index in the rig, -1 for the root
  glm::vec3 head;     // rest position in model space
  glm::quat frame;    // rest orientation in model space
  glm::vec3 local_t;  // rest translation in the parent's frame
  glm::quat local_r;  // rest rotation relative to the parent
};

struct Rig {
  std::vector<RigBone> bones;
  int find(const std::string& name) const;
  // Rest (bind) matrix of bone i in model space.
  glm::mat4 rest_matrix(int i) const;
};

// The skeleton sized for one body's height and build.
Rig build_rig(const BodyLook& look);

}  // namespace jz::assetgen
