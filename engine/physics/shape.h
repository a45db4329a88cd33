#pragma once
// Collision shapes as shared resources: primitives, convex hulls and triangle soups.
// Several collision-shape nodes may hold the same shape.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

class btCollisionShape;
class btConvexShape;

namespace eng {

class Shape {
 public:
  enum class Kind { Box, Sphere, Cylinder, Capsule, Concave, ConvexHull };

  struct MeshData;  // vertex storage a triangle mesh reads from
  Shape(Kind kind, std::unique_ptr<btCollisionShape> bt, std::unique_ptr<MeshData> mesh = nullptr);
  ~Shape();
  Shape(const Shape&) = delete;
  Shape& operator=(const Shape&) = delete;

  Kind kind() const { return kind_; }
  bool is_convex() const { return kind_ != Kind::Concave; }
  // The Bullet shape; null when the input could not make one (the shape then collides with nothing).
  btCollisionShape* bt() const { return bt_.get(); }
  // The same shape as a convex one, or null for triangle meshes and empty shapes.
  btConvexShape* bt_convex() const;
  int triangle_count() const;

 private:
  Kind kind_;
  std::unique_ptr<MeshData> mesh_;  // declared before bt_: the mesh shape refers to it
  std::unique_ptr<btCollisionShape> bt_;
};

std::shared_ptr<Shape> make_box_shape(glm::vec3 half_extents);
std::shared_ptr<Shape> make_sphere_shape(float radius);
// Upright along local y, centred on the origin.
std::shared_ptr<Shape> make_cylinder_shape(float radius, float height);
// Along local y; height is the whole length, caps included.
std::shared_ptr<Shape> make_capsule_shape(float radius, float height);
// Three vertices per triangle, used in the given order: the diagonals given are the ones collided.
// Triangles are two-sided.
std::shared_ptr<Shape> make_concave_shape(const std::vector<glm::vec3>& triangle_vertices);
std::shared_ptr<Shape> make_convex_hull_shape(const std::vector<glm::vec3>& points);

}  // namespace eng
