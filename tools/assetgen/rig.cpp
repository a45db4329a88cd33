#include "tools/assetgen/rig.h"

#include <glm/gtc/matrix_transform.hpp>

namespace jz::assetgen {

namespace {

using glm::vec3;

const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// An orientation from its x and y axes (z completes a right-handed frame).
glm::quat frame_of(vec3 x, vec3 y) {
  x = glm::normalize(x);
  y = glm::normalize(y - x * glm::dot(x, y));
  return glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
}

struct RigBuilder {
  Rig rig;
  int add(const std::string& name, int parent, vec3 head, glm::quat frame) {
    RigBone b{name, parent, head, frame, head, frame};
    if (parent >= 0) {
      const RigBone& p = rig.bones[parent];
      b.local_t = glm::inverse(p.frame) * (head - p.head);
      b.local_r = glm::inverse(p.frame) * frame;
    }
    rig.bones.push_back(b);
    return static_cast<int>(rig.bones.size()) - 1;
  }
};

}  // namespace

int Rig::find(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

glm::mat4 Rig::rest_matrix(int i) const {
  return glm::translate(glm::mat4(1), bones[i].head) * glm::mat4_cast(bones[i].frame);
}

Rig build_rig(const BodyLook& look) {
  float s = look.height / 1.8f;
  RigBuilder r;
  // The trunk takes the model's axes: x to the left, y up, z forward.
  const glm::quat trunk(1, 0, 0, 0);
  float hip_y = 0.95f * s;
  int root = r.add("Bip01", -1, vec3(0, hip_y, 0), trunk);
  int pelvis = r.add("Bip01 Pelvis", root, vec3(0, hip_y, 0), trunk);
  int spine = r.add("Bip01 Spine", pelvis, vec3(0, hip_y + 0.1f * s, 0), trunk);
  int spine1 = r.add("Bip01 Spine1", spine, vec3(0, hip_y + 0.27f * s, 0), trunk);
  // The neck alone points its x axis up, so that the head's rest offset has no y part and the
  // body, made at its true size, is not scaled by its head height.
  int neck = r.add("Bip01 Neck", spine1, vec3(0, 1.49f * s, 0), frame_of(Y, Z));
  r.add("Bip01 Head", neck, vec3(0, 1.59f * s, 0), trunk);

  for (int side : {+1, -1}) {
    const std::string pre = side > 0 ? "Bip01 L " : "Bip01 R ";
    float sx = static_cast<float>(side);
    // Arms: y outward along the bone, x down; lowering the arm turns it about z, and the
    // forward swing and the elbow turn it about x.
    glm::quat arm = frame_of(-Y, sx * X);
    float sh = 0.19f * s * look.shoulders;
    int clav = r.add(pre + "Clavicle", neck, vec3(sx * 0.02f * s, 1.46f * s, 0), arm);
    int upper = r.add(pre + "UpperArm", clav, vec3(sx * sh, 1.45f * s, 0), arm);
    int fore = r.add(pre + "Forearm", upper, vec3(sx * (sh + 0.29f * s), 1.45f * s, 0), arm);
    float wrist = sh + 0.55f * s;
    int hand = r.add(pre + "Hand", fore, vec3(sx * wrist, 1.45f * s, 0), arm);
    // Fingers: x outward, y toward the back of the hand (palm down), so a turn about
    // their z axis curls them.
    glm::quat finger = frame_of(sx * X, -sx * Y);
    const float spread[5] = {0, 0.032f, 0.011f, -0.011f, -0.031f};
    const float length[5] = {0.035f, 0.045f, 0.05f, 0.047f, 0.036f};
    for (int f = 0; f < 5; ++f) {
      vec3 base, dir;
      if (f == 0) {
        base = vec3(sx * (wrist + 0.025f * s), 1.44f * s, 0.03f * s);
        dir = glm::normalize(vec3(sx * 0.6f, -0.1f, 0.8f));
      } else {
        base = vec3(sx * (wrist + 0.095f * s), 1.45f * s, spread[f] * s);
        dir = sx * X;
      }
      glm::quat fr = f == 0 ? frame_of(dir, -sx * Y) : finger;
      int parent = hand;
      for (int k = 0; k < 3; ++k) {
        // Segments "", "1", "2" from the hand outward: Finger0, Finger01, Finger02.
        std::string name = pre + "Finger" + std::to_string(f) + (k == 0 ? "" : std::to_string(k));
        parent = r.add(name, parent, base + dir * (length[f] * s * static_cast<float>(k)), fr);
      }
    }
    // Legs: y down along the bone, x to the model's left, the hinge of hip, knee and ankle;
    // feet and toes point y forward.
    glm::quat leg = frame_of(X, -Y);
    float hx = sx * 0.095f * s * look.hips;
    int thigh = r.add(pre + "Thigh", pelvis, vec3(hx, hip_y - 0.03f * s, 0), leg);
    int calf = r.add(pre + "Calf", thigh, vec3(hx, 0.5f * s, 0), leg);
    glm::quat foot_frame = frame_of(X, glm::normalize(vec3(0, -0.45f, 1)));
    int foot = r.add(pre + "Foot", calf, vec3(hx, 0.085f * s, 0), foot_frame);
    r.add(pre + "Toe0", foot, vec3(hx, 0.025f * s, 0.14f * s), frame_of(X, Z));
  }
  return r.rig;
}

}  // namespace jz::assetgen
