/*
 * Derives global placement from local transforms on demand and converts global requests back to
 * local ones. Nothing is cached, so each global query walks up through the 3D ancestors, and
 * moving a parent needs no update of its children.
 */
#include "engine/scene/object3d.h"

namespace eng {

// Plain nodes in between are skipped, so they add no offset and do not break the chain.
Object3D* Object3D::parent_3d() const {
  for (Node* p = parent(); p; p = p->parent())
    if (auto* o = dynamic_cast<Object3D*>(p)) return o;
  return nullptr;
}

Transform3D Object3D::global_transform() const {
  Object3D* p = parent_3d();
  return p ? p->global_transform() * transform : transform;
}

void Object3D::set_global_transform(const Transform3D& t) {
  Object3D* p = parent_3d();
  // With an unrotated, unscaled parent at x = 10, a global x of 12 is stored as a local x of 2.
  transform = p ? p->global_transform().affine_inverse() * t : t;
}

void Object3D::set_global_position(const glm::vec3& pos) {
  Transform3D g = global_transform();
  g.origin = pos;
  set_global_transform(g);
}

glm::vec3 Object3D::scale() const {
  return {glm::length(transform.basis[0]), glm::length(transform.basis[1]), glm::length(transform.basis[2])};
}

glm::vec3 Object3D::rotation() const {
  glm::vec3 s = scale();
  glm::mat3 b = transform.basis;
  // euler_from_basis expects unit columns, so scale is divided out first; a zero column is left
  // alone to avoid dividing by zero.
  for (int i = 0; i < 3; ++i)
    if (s[i] > 0) b[i] /= s[i];
  return euler_from_basis(b);
}

void Object3D::set_rotation(const glm::vec3& euler) {
  glm::vec3 s = scale();
  glm::mat3 b = basis_from_euler(euler);
  for (int i = 0; i < 3; ++i) b[i] *= s[i];
  transform.basis = b;
}

void Object3D::set_scale(const glm::vec3& s) {
  glm::mat3 b = transform.basis;
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(b[i]);
    b[i] = len > 0 ? b[i] * (s[i] / len) : glm::vec3(0);
    // A collapsed column has no direction left to stretch, so it restarts along its own coordinate
    // axis.
    if (len == 0) b[i][i] = s[i];
  }
  transform.basis = b;
}

// Multiplying from the left turns about the parent's y axis, not the node's own tilted one; the
// origin stays put.
void Object3D::rotate_y(float angle) { transform.basis = basis_from_euler({0, angle, 0}) * transform.basis; }

void Object3D::look_at(const glm::vec3& target, const glm::vec3& up) {
  Transform3D g = global_transform();
  glm::vec3 s = scale();
  Transform3D t = Transform3D::looking_at(g.origin, target, up);
  for (int i = 0; i < 3; ++i) t.basis[i] *= s[i];
  set_global_transform(t);
}

}  // namespace eng
