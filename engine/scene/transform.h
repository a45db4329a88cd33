#pragma once
// Affine transform of a 3D node: a 3x3 basis (rotation and scale) and an origin.
#include <glm/glm.hpp>

namespace eng {

// Euler angles (x, y, z) compose as Ry * Rx * Rz.
glm::mat3 basis_from_euler(const glm::vec3& euler);
glm::vec3 euler_from_basis(const glm::mat3& basis);  // of an orthonormal basis

struct Transform3D {
  glm::mat3 basis{1.0f};
  glm::vec3 origin{0.0f};

  Transform3D operator*(const Transform3D& o) const { return {basis * o.basis, basis * o.origin + origin}; }
  glm::vec3 xform(const glm::vec3& p) const { return basis * p + origin; }
  Transform3D affine_inverse() const;
  glm::mat4 to_mat4() const;
  static Transform3D from_mat4(const glm::mat4& m);
  // Basis that turns -z toward (target - eye), keeping up as near vertical as possible.
  static Transform3D looking_at(const glm::vec3& eye, const glm::vec3& target,
                                const glm::vec3& up = {0, 1, 0});
};

}  // namespace eng
