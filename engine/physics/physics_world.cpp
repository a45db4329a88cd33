/*
 * Mirrors the collision objects of a scene tree into a Bullet world that serves queries alone; no
 * simulation is stepped. Each body has a record with one slot per collision shape child, and a
 * slot's Bullet object points back to that record, which is how a hit becomes a collider and a
 * shape index. Moves are not pushed in: sync compares the nodes with what was last copied and
 * updates what differs, and queries run it before they ask Bullet. Filtering happens in the
 * callbacks, against the current fields of the body.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/scene/scene_tree.h"

namespace eng {

namespace {

btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Rotation part of a basis: scale and shear are dropped (shapes keep their own size).
glm::mat3 rigid_basis(const glm::mat3& b) {
  glm::vec3 x = b[0], y = b[1];
  float lx = glm::length(x);
  // The negated comparison also sends a NaN length to the identity.
  if (!(lx > 1e-8f)) return glm::mat3(1.0f);
  x /= lx;
  y -= x * glm::dot(x, y);
  float ly = glm::length(y);
  if (!(ly > 1e-8f)) return glm::mat3(1.0f);
  y /= ly;
  glm::vec3 z = glm::cross(x, y);
  if (glm::dot(z, b[2]) < 0.0f && glm::length(b[2]) > 1e-8f) {
    // a mirrored basis keeps its handedness out of the collision world
    z = -z;
    // With z flipped alone the basis would be left-handed, so x is rebuilt from the other two.
    // Columns (-1,0,0), (0,1,0), (0,0,1) give z = (0,0,-1) at first; it flips to (0,0,1), and x
    // becomes (1,0,0), a plain rotation.
    x = glm::cross(y, z);
  }
  return glm::mat3(x, y, z);
}

// Exact comparison, so even the smallest move reaches the collision world.
bool same(const Transform3D& a, const Transform3D& b) { return a.origin == b.origin && a.basis == b.basis; }

btTransform to_bt_transform(const Transform3D& t) {
  glm::mat3 r = rigid_basis(t.basis);
  // glm indexes by column first while btMatrix3x3 takes its elements row by row, hence the swapped
  // order.
  btMatrix3x3 m(r[0][0], r[1][0], r[2][0], r[0][1], r[1][1], r[2][1], r[0][2], r[1][2], r[2][2]);
  return btTransform(m, to_bt(t.origin));
}

}  // namespace

namespace physics_internal {

struct Slot {
  std::shared_ptr<Shape> shape;
  const CollisionShape* node = nullptr;  // valid only while the body is not dirty
  bool disabled = false;
  Transform3D local;
  std::unique_ptr<btCollisionObject> object;  // null when disabled or without a usable shape
};

struct Record {
  CollisionObject* body = nullptr;
  std::vector<Slot> slots;
  Transform3D global;
  bool placed = false;
};

}  // namespace physics_internal

using physics_internal::Record;
using physics_internal::Slot;

// Member order matters: world is built from the dispatcher, broadphase and config above it, and
// must be destroyed before them.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btNullPairCache pairs;  // queries only: no pairs are kept
  btDbvtBroadphase broadphase{&pairs};
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  // Each record has its own allocation, so the pointer that Bullet objects carry stays valid when
  // the map grows.
  std::unordered_map<CollisionObject*, std::unique_ptr<Record>> records;
  size_t objects = 0;

  // The records are declared after world and so die first; without this their objects would be
  // freed while Bullet still lists them, and its world destructor walks that list.
  ~Impl() {
    for (auto& [body, rec] : records) clear_slots(*rec);
  }

  void clear_slots(Record& rec) {
    for (Slot& s : rec.slots) drop_object(s);
    rec.slots.clear();
  }

  void drop_object(Slot& s) {
    if (!s.object) return;
    world.removeCollisionObject(s.object.get());
    s.object.reset();
    --objects;
  }

  // Also replaces an existing object, since it drops the old one first. A slot that is disabled or
  // has no Bullet shape simply stays without one.
  void make_object(Record& rec, Slot& s, int index) {
    drop_object(s);
    if (s.disabled || !s.shape || !s.shape->bt()) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape->bt());
    obj->setUserPointer(&rec);
    // The index is the slot's position and counts disabled shapes too: with the middle of three
    // disabled, the last still reports 2.
    obj->setUserIndex(index);
    int flags = rec.body->body_kind() == CollisionObject::Kind::Character
                    ? btCollisionObject::CF_KINEMATIC_OBJECT
                    : btCollisionObject::CF_STATIC_OBJECT;
    if (rec.body->is_area()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(to_bt_transform(rec.global * s.local));
    // The layer and mask given here do not decide the queries below: their callbacks override
    // needsCollision and read the body's own fields, so a later layer change needs no new object.
    world.addCollisionObject(obj.get(), static_cast<int>(rec.body->collision_layer),
                             static_cast<int>(rec.body->collision_mask));
    s.object = std::move(obj);
    ++objects;
  }

  void rebuild(Record& rec) {
    clear_slots(rec);
    for (const auto& child : rec.body->children()) {
      auto* cs = dynamic_cast<CollisionShape*>(child.get());
      if (!cs) continue;
      Slot s;
      s.shape = cs->shape;
      s.node = cs;
      s.disabled = cs->disabled;
      s.local = cs->transform;
      rec.slots.push_back(std::move(s));
    }
    rec.global = rec.body->global_transform();
    // Comes after rec.global is set, because make_object places each object from it.
    for (size_t i = 0; i < rec.slots.size(); ++i) make_object(rec, rec.slots[i], static_cast<int>(i));
    rec.placed = true;
  }

  // Does the least work that fits the change: a dirty body is rebuilt whole, a slot with another
  // shape or disabled flag gets a new object, and a mere move updates poses. The dirty test has to
  // come first, since the node pointers read below may no longer be valid on a dirty body.
  void sync(Record& rec) {
    CollisionObject* body = rec.body;
    if (body->shapes_dirty()) {
      body->clear_shapes_dirty();
      rebuild(rec);
      return;
    }
    bool moved = false;
    for (size_t i = 0; i < rec.slots.size(); ++i) {
      Slot& s = rec.slots[i];
      if (s.shape != s.node->shape || s.disabled != s.node->disabled) {
        s.shape = s.node->shape;
        s.disabled = s.node->disabled;
        s.local = s.node->transform;
        // This may place the object by the previous global transform. If the body moved as well,
        // the comparison after the loop notices and the object is placed again.
        make_object(rec, s, static_cast<int>(i));
      } else if (!same(s.local, s.node->transform)) {
        s.local = s.node->transform;
        moved = true;
      }
    }
    Transform3D g = body->global_transform();
    if (!same(g, rec.global)) {
      rec.global = g;
      moved = true;
    }
    if (!moved) return;
    for (Slot& s : rec.slots) {
      if (!s.object) continue;
      s.object->setWorldTransform(to_bt_transform(rec.global * s.local));
      // Setting the transform does not move the object's box in the broadphase; without this,
      // queries would still look for it at the old place.
      world.updateSingleAabb(s.object.get());
    }
  }
};

namespace {

const Record* record_of(const btCollisionObject* obj) {
  return static_cast<const Record*>(obj->getUserPointer());
}

// Only the body's layer is matched with the filter's mask; the body's own collision_mask plays no
// part. Layer 4 passes mask 6 (4 & 6 = 4) but not mask 3 (4 & 3 = 0).
bool admits(const QueryFilter& f, const btCollisionObject* obj) {
  const Record* rec = record_of(obj);
  if (!rec) return false;  // the probe of a contact query
  const CollisionObject* body = rec->body;
  if (body->is_area() ? !f.areas : !f.bodies) return false;
  if ((body->collision_layer & f.mask) == 0) return false;
  return std::find(f.exclude.begin(), f.exclude.end(), static_cast<const Object3D*>(body)) == f.exclude.end();
}

Object3D* body_of(const btCollisionObject* obj) { return obj ? record_of(obj)->body : nullptr; }

// Rejected objects are skipped before their shapes are tested, so an excluded body cannot hide one
// behind it. The filter is held by reference and must outlive the callback.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return admits(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  const QueryFilter& filter;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return admits(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  const QueryFilter& filter;
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
  ContactCallback(const btCollisionObject& p, const QueryFilter& f, std::vector<Contact>& o)
      : probe(p), filter(f), out(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return admits(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  // Called per contact point, so one collider can appear several times in the result.
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet may pass the probe as either object of the pair. The normal is turned to suit, so
    // that it points toward the probe, as the recovery of a character body needs.
    const bool probe_first = w0->getCollisionObject() == &probe;
    const btCollisionObjectWrapper* other = probe_first ? w1 : w0;
    // The normal points from the second object toward the first.
    const btVector3 n = probe_first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 mid = 0.5f * (cp.getPositionWorldOnA() + cp.getPositionWorldOnB());
    Contact c;
    c.normal = to_glm(n);
    // Bullet's distance is negative for an overlap: -0.02 becomes a depth of 0.02.
    c.depth = -cp.getDistance();
    c.position = to_glm(mid);
    c.collider = body_of(other->getCollisionObject());
    c.shape_index = other->getCollisionObject()->getUserIndex();
    out.push_back(c);
    return 0;
  }

  const btCollisionObject& probe;
  const QueryFilter& filter;
  std::vector<Contact>& out;
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// Adding a body twice changes nothing. A new record has no slots yet; sync fills them when the
// body reports dirty shapes.
void PhysicsWorld::add_body(CollisionObject* body) {
  auto& rec = impl_->records[body];
  if (rec) return;
  rec = std::make_unique<Record>();
  rec->body = body;
  body->refresh();
}

// The objects leave the Bullet world before the record they point to is freed. An unknown body is
// ignored.
void PhysicsWorld::remove_body(CollisionObject* body) {
  auto it = impl_->records.find(body);
  if (it == impl_->records.end()) return;
  impl_->clear_slots(*it->second);
  impl_->records.erase(it);
}

size_t PhysicsWorld::body_count() const { return impl_->records.size(); }
size_t PhysicsWorld::collision_object_count() const { return impl_->objects; }

void PhysicsWorld::sync() {
  // During a batch the world stays as it was at the batch's start, even if nodes move. The depth
  // is a count, so batches can nest.
  if (batch_depth_ > 0) return;
  for (auto& [body, rec] : impl_->records) impl_->sync(*rec);
}

RayHit PhysicsWorld::intersect_ray(glm::vec3 from, glm::vec3 to, const QueryFilter& filter) {
  RayHit out;
  if (from == to) return out;
  sync();
  RayCallback cb(to_bt(from), to_bt(to), filter);
  impl_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return out;
  out.hit = true;
  out.fraction = cb.m_closestHitFraction;
  out.position = to_glm(cb.m_hitPointWorld);
  glm::vec3 n = to_glm(cb.m_hitNormalWorld);
  float len = glm::length(n);
  n = len > 0 ? n / len : glm::vec3(0);
  // A surface can be hit from behind: a normal of (0,1,0) met by an upward ray is turned to
  // (0,-1,0).
  if (glm::dot(n, to - from) > 0) n = -n;
  out.normal = n;
  out.collider = body_of(cb.m_collisionObject);
  out.shape_index = cb.m_collisionObject->getUserIndex();
  return out;
}

SweepHit PhysicsWorld::cast_motion(const Shape& shape, const Transform3D& from, glm::vec3 motion,
                                   const QueryFilter& filter) {
  SweepHit out;
  const btConvexShape* convex = shape.bt_convex();
  // Triangle meshes and empty shapes cannot be swept, and a zero motion has no direction; these
  // report no hit, with fraction left at 1.
  if (!convex || glm::dot(motion, motion) == 0.0f) return out;
  sync();
  btTransform a = to_bt_transform(from);
  btTransform b = a;
  // Both ends share one rotation, so the shape slides without turning.
  b.setOrigin(a.getOrigin() + to_bt(motion));
  SweepCallback cb(a.getOrigin(), b.getOrigin(), filter);
  impl_->world.convexSweepTest(convex, a, b, cb, 0.0f);
  if (!cb.hasHit()) return out;
  out.hit = true;
  out.fraction = std::clamp(static_cast<float>(cb.m_closestHitFraction), 0.0f, 1.0f);
  out.position = to_glm(cb.m_hitPointWorld);
  glm::vec3 n = to_glm(cb.m_hitNormalWorld);
  float len = glm::length(n);
  // The fallback can normalize motion because a zero motion has already returned.
  out.normal = len > 0 ? n / len : -glm::normalize(motion);
  out.collider = body_of(cb.m_hitCollisionObject);
  out.shape_index = cb.m_hitCollisionObject->getUserIndex();
  return out;
}

std::vector<Contact> PhysicsWorld::contacts(const Shape& shape, const Transform3D& at,
                                            const QueryFilter& filter) {
  std::vector<Contact> out;
  btConvexShape* convex = shape.bt_convex();
  if (!convex) return out;
  sync();
  // The probe is never added to the world, and it has no record behind its user pointer.
  btCollisionObject probe;
  probe.setCollisionShape(convex);
  probe.setWorldTransform(to_bt_transform(at));
  ContactCallback cb(probe, filter, out);
  impl_->world.contactTest(&probe, cb);
  return out;
}

PhysicsWorld& physics_world(SceneTree& tree) {
  if (!tree.physics_world) tree.physics_world = std::make_shared<PhysicsWorld>();
  return *tree.physics_world;
}

}  // namespace eng
