/*
 * Registers a body with the tree's physics world while it is in the tree, and marks its shapes for
 * a rebuild when a shape child enters or leaves.
 */
#include "engine/physics/bodies.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/scene/scene_tree.h"

namespace eng {

CollisionObject::CollisionObject(Kind kind, std::string name) : Object3D(std::move(name)), kind_(kind) {}

CollisionObject::~CollisionObject() {
  // Still set only if exit_tree() has not run since the body was registered.
  if (world_) world_->remove_body(this);
}

void CollisionObject::entered_tree() {
  physics_world(*tree());  // made on first use
  // Holding a share keeps the world alive until this body has been removed from it.
  world_ = tree()->physics_world;
  world_->add_body(this);
}

void CollisionObject::exit_tree() {
  if (!world_) return;
  world_->remove_body(this);
  world_.reset();
}

CollisionShape::CollisionShape(std::shared_ptr<Shape> s, std::string name)
    : Object3D(std::move(name)), shape(std::move(s)) {}

CollisionObject* CollisionShape::body() const { return dynamic_cast<CollisionObject*>(parent()); }

void CollisionShape::entered_tree() {
  if (CollisionObject* b = body()) b->refresh();
}

void CollisionShape::exit_tree() {
  if (CollisionObject* b = body()) b->refresh();
}

}  // namespace eng
