#pragma once
// Collision nodes: bodies and the shape nodes that give them their shapes.
// A body collides with the shapes of its direct CollisionShape children, placed by their
// local transforms; it enters the tree's collision world when it enters the tree and
// follows its node's global transform (scale is ignored: shapes keep their own size).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/object3d.h"

namespace eng {

class PhysicsWorld;
class Shape;

class CollisionObject : public Object3D {
 public:
  enum class Kind { Static, Area, Character };

  explicit CollisionObject(Kind kind, std::string name = {});
  ~CollisionObject() override;

  uint32_t collision_layer = 1;
  uint32_t collision_mask = 1;

  Kind body_kind() const { return kind_; }
  bool is_area() const { return kind_ == Kind::Area; }
  // The world this body is registered with, or null outside a tree.
  PhysicsWorld* world() const { return world_.get(); }

  // Makes the world rebuild this body's shapes at the next query (shape nodes added or removed).
  void refresh() { shapes_dirty_ = true; }
  bool shapes_dirty() const { return shapes_dirty_; }
  void clear_shapes_dirty() { shapes_dirty_ = false; }

 protected:
  void entered_tree() override;
  void exit_tree() override;

 private:
  Kind kind_;
  std::shared_ptr<PhysicsWorld> world_;
  bool shapes_dirty_ = true;
};

class CollisionShape : public Object3D {
 public:
  using Object3D::Object3D;
  explicit CollisionShape(std::shared_ptr<Shape> s, std::string name = {});

  std::shared_ptr<Shape> shape;
  bool disabled = false;

  // The body this shape belongs to (its parent), or null.
  CollisionObject* body() const;

 protected:
  void entered_tree() override;
  void exit_tree() override;
};

class StaticBody : public CollisionObject {
 public:
  explicit StaticBody(std::string name = {}) : CollisionObject(Kind::Static, std::move(name)) {}
};

// Seen only by ray casts that ask for areas; never blocks a character.
class Area : public CollisionObject {
 public:
  explicit Area(std::string name = {}) : CollisionObject(Kind::Area, std::move(name)) {}
};

struct SlideCollision {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 travel{0.0f};
  glm::vec3 remainder{0.0f};
  Object3D* collider = nullptr;
  int shape_index = -1;
};

// A kinematic body moved by move_and_slide (or by setting its transform). It moves with
// its first enabled convex shape.
class CharacterBody : public CollisionObject {
 public:
  static constexpr float SAFE_MARGIN = 0.01f;  // gap kept to surfaces after a sweep
  static constexpr float FLOOR_ANGLE_THRESHOLD = 0.01f;
  static constexpr int RECOVERY_ITERATIONS = 4;

  explicit CharacterBody(std::string name = {}) : CollisionObject(Kind::Character, std::move(name)) {}

  // Moves by linear_velocity over one physics tick, sliding along what it hits; with a snap
  // vector a body that stood on the floor stays on it. Returns the velocity left after sliding.
  glm::vec3 move_and_slide(glm::vec3 linear_velocity, glm::vec3 snap = {0, 0, 0}, glm::vec3 up = {0, 1, 0},
                           bool stop_on_slope = false, int max_slides = 4, float floor_max_angle = 0.785398f,
                           bool infinite_inertia = true);

  bool is_on_floor() const { return on_floor_; }
  bool is_on_wall() const { return on_wall_; }
  bool is_on_ceiling() const { return on_ceiling_; }
  glm::vec3 get_floor_normal() const { return floor_normal_; }
  int get_slide_count() const { return static_cast<int>(slides_.size()); }
  const SlideCollision& get_slide_collision(int i) const { return slides_[i]; }

 private:
  struct Mover;
  bool move_and_collide(Mover& m, glm::vec3 motion, SlideCollision& out, bool test_only);

  bool on_floor_ = false;
  bool on_wall_ = false;
  bool on_ceiling_ = false;
  glm::vec3 floor_normal_{0.0f};
  std::vector<SlideCollision> slides_;
  bool warned_unmovable_ = false;
};

}  // namespace eng
