#pragma once
// The collision world of one scene tree: the bodies in the tree, ray casts, convex sweeps
// and contact queries. Bodies register themselves; queries first bring moved bodies and
// changed shapes up to date.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene/transform.h"

namespace eng {

class CollisionObject;
class Object3D;
class SceneTree;
class Shape;

struct RayHit {
  bool hit = false;
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};  // faces the ray's origin
  Object3D* collider = nullptr;
  int shape_index = -1;   // index among the collider's collision shapes
  float fraction = 1.0f;  // along from..to
};

// What a query may touch: bodies whose layer shares a bit with mask, not in exclude; static and
// character bodies when `bodies`, areas when `areas`.
//   world.intersect_ray(from, to, {.exclude = {self}, .areas = true})
struct QueryFilter {
  std::vector<const Object3D*> exclude = {};
  uint32_t mask = 0xFFFFFFFF;
  bool bodies = true;
  bool areas = false;
};

struct SweepHit {
  bool hit = false;
  float fraction = 1.0f;  // of the motion travelled when the shapes first touch
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};  // of the surface touched, facing the swept shape
  Object3D* collider = nullptr;
  int shape_index = -1;
};

struct Contact {
  glm::vec3 normal{0.0f};  // moving the query shape along it separates the two
  float depth = 0.0f;      // penetration depth; negative is a gap
  glm::vec3 position{0.0f};
  Object3D* collider = nullptr;
  int shape_index = -1;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The first shape the segment from..to touches; a segment of no length touches nothing.
  RayHit intersect_ray(glm::vec3 from, glm::vec3 to, const QueryFilter& filter = {});

  // Sweeps a convex shape placed at `from` along motion; the first touch wins.
  SweepHit cast_motion(const Shape& shape, const Transform3D& from, glm::vec3 motion,
                       const QueryFilter& filter);

  // Where a convex shape placed at `at` touches or overlaps other shapes.
  std::vector<Contact> contacts(const Shape& shape, const Transform3D& at, const QueryFilter& filter);

  // Brings moved bodies and changed shapes into the collision world; every query calls it.
  void sync();

  // Queries made while a batch lives share the one sync done when it starts (a character's
  // move sweeps several times against a world that does not change meanwhile).
  class Batch {
   public:
    explicit Batch(PhysicsWorld& w) : world_(w) {
      world_.sync();
      ++world_.batch_depth_;
    }
    ~Batch() { --world_.batch_depth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PhysicsWorld& world_;
  };

  size_t body_count() const;
  size_t collision_object_count() const;  // one per enabled shape

  // Called by bodies entering and leaving the tree.
  void add_body(CollisionObject* body);
  void remove_body(CollisionObject* body);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int batch_depth_ = 0;
};

// The tree's collision world, made on first use.
PhysicsWorld& physics_world(SceneTree& tree);

}  // namespace eng
