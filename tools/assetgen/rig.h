#pragma once
// The "Bip01" skeleton shared by every body and clip. Limb and trunk bones point their y axis
// along the bone and turn about x to swing forward and back (hip, knee, ankle, shoulder,
// elbow, spine pitch) and about z sideways, so a pose given as turns about x, y and z reads
// the same on every limb. The neck points x up, so the head sits (neck length, 0, 0) from it,
// with no y part; fingers point x along the finger and curl about z. Model space: metres,
// y up, the body faces +z, its left is +x, feet at y = 0, arms straight out (T pose).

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
