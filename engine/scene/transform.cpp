/*
 * Supplies the rotation and affine maths behind 3D nodes. Matrices are column-major, so the
 * columns of a basis are the images of the local x, y and z axes. The Euler functions share one
 * composition order and must change together.
 */
#include "engine/scene/transform.h"

#include <cmath>

namespace eng {

namespace {
glm::mat3 rot_x(float a) {
  float c = std::cos(a), s = std::sin(a);
  return glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, c, s), glm::vec3(0, -s, c));
}
glm::mat3 rot_y(float a) {
  float c = std::cos(a), s = std::sin(a);
  return glm::mat3(glm::vec3(c, 0, -s), glm::vec3(0, 1, 0), glm::vec3(s, 0, c));
}
glm::mat3 rot_z(float a) {
  float c = std::cos(a), s = std::sin(a);
  return glm::mat3(glm::vec3(c, s, 0), glm::vec3(-s, c, 0), glm::vec3(0, 0, 1));
}
}  // namespace

glm::mat3 basis_from_euler(const glm::vec3& e) { return rot_y(e.y) * rot_x(e.x) * rot_z(e.z); }

glm::vec3 euler_from_basis(const glm::mat3& m) {
  // m = Ry Rx Rz; m[col][row]. Row 1, column 2 holds -sin(x).
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin returns NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    // Column 2 is (sin y cos x, -sin x, cos y cos x); cos x is positive here and cancels in atan2.
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    // Near x = 90 degrees only y - z can be recovered: y = 50 and z = 20 come back as y = 30 and z
    // = 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {x, y, z};
}

Transform3D Transform3D::affine_inverse() const {
  // Needs an invertible basis, so no axis may be scaled to zero.
  glm::mat3 inv = glm::inverse(basis);
  return {inv, -(inv * origin)};
}

glm::mat4 Transform3D::to_mat4() const {
  glm::mat4 m(basis);
  m[3] = glm::vec4(origin, 1.0f);
  return m;
}

Transform3D Transform3D::from_mat4(const glm::mat4& m) { return {glm::mat3(m), glm::vec3(m[3])}; }

Transform3D Transform3D::looking_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 back = eye - target;
  float len = glm::length(back);
  if (len < 1e-6f) return {glm::mat3(1.0f), eye};
  back /= len;
  glm::vec3 side = glm::cross(up, back);
  // When up is parallel to the view direction the cross product vanishes, so z stands in: looking
  // straight down with y up gives side (-1, 0, 0).
  if (glm::length(side) < 1e-6f) side = glm::cross(glm::vec3(0, 0, 1), back);
  side = glm::normalize(side);
  glm::vec3 new_up = glm::cross(back, side);
  return {glm::mat3(side, new_up, back), eye};
}

}  // namespace eng
