#pragma once
// A node placed in 3D space by a local transform relative to its nearest 3D ancestor.
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace eng {

class Object3D : public Node {
 public:
  using Node::Node;

  Transform3D transform;  // local

  Transform3D global_transform() const;
  void set_global_transform(const Transform3D& t);

  glm::vec3 position() const { return transform.origin; }
  void set_position(const glm::vec3& p) { transform.origin = p; }
  glm::vec3 global_position() const { return global_transform().origin; }
  void set_global_position(const glm::vec3& p);

  // Euler rotation and scale of the local basis; setting one keeps the other.
  glm::vec3 rotation() const;
  void set_rotation(const glm::vec3& euler);
  glm::vec3 scale() const;
  void set_scale(const glm::vec3& s);
  void rotate_y(float angle);

  // Turns the local -z axis toward a global point.
  void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

  // Nearest ancestor that is a 3D node, or null.
  Object3D* parent_3d() const;
};

}  // namespace eng
