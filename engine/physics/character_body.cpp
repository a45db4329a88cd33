#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/scene/scene_tree.h"

namespace eng {

namespace {

// Penetration below this is left alone: it is what a touching contact reports.
constexpr float RECOVERY_TOLERANCE = 0.001f;
// Sweeps that graze a surface back off along the motion by at most SAFE_MARGIN / this.
constexpr float MIN_APPROACH = 0.25f;
// A sweep normal this close to square with the motion means the motion runs along the surface.
constexpr float GRAZING = 1e-3f;

glm::vec3 normalized_or_zero(glm::vec3 v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

float angle_between(glm::vec3 a, glm::vec3 b) { return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)); }

enum class Surface { Floor, Ceiling, Wall };

Surface classify(glm::vec3 normal, glm::vec3 up, float floor_max_angle) {
  if (up == glm::vec3(0.0f)) return Surface::Wall;
  float limit = floor_max_angle + CharacterBody::FLOOR_ANGLE_THRESHOLD;
  if (angle_between(normal, up) <= limit) return Surface::Floor;
  if (angle_between(normal, -up) <= limit) return Surface::Ceiling;
  return Surface::Wall;
}

// v with its part into the surface removed. A wall too steep to stand on never lifts the
// body: where sliding along it would rise more than v did, it slides level along the wall.
glm::vec3 slide_along(glm::vec3 v, glm::vec3 n, Surface s, glm::vec3 up) {
  glm::vec3 r = v - n * std::min(glm::dot(v, n), 0.0f);
  if (s != Surface::Wall || up == glm::vec3(0.0f)) return r;
  float rise = glm::dot(r, up);
  if (rise <= 0.0f || rise <= glm::dot(v, up)) return r;
  glm::vec3 level = normalized_or_zero(n - up * glm::dot(n, up));
  if (level == glm::vec3(0.0f)) return r;
  return v - level * std::min(glm::dot(v, level), 0.0f);
}

// Keeps a slid vector off every surface hit during this move: sliding along one surface can
// turn it back into an earlier one; then it runs along the crease of the two, and between
// three surfaces it stops.
glm::vec3 clip_to_planes(glm::vec3 v, const std::vector<glm::vec3>& planes) {
  constexpr float INTO = -1e-5f;
  const glm::vec3 latest = planes.back();
  for (size_t i = 0; i + 1 < planes.size(); ++i) {
    if (glm::dot(v, planes[i]) >= INTO) continue;
    glm::vec3 crease = glm::cross(latest, planes[i]);
    float len = glm::length(crease);
    if (len < 1e-4f) {
      v -= planes[i] * glm::dot(v, planes[i]);  // the same surface again
      continue;
    }
    crease /= len;
    v = crease * glm::dot(v, crease);
    for (size_t j = 0; j + 1 < planes.size(); ++j)
      if (j != i && glm::dot(v, planes[j]) < INTO) return glm::vec3(0.0f);
    return v;
  }
  return v;
}

}  // namespace

struct CharacterBody::Mover {
  PhysicsWorld& world;
  const Shape& shape;
  Transform3D local;  // the moving shape in the body's frame
  Transform3D body;   // the body's global transform as it moves
  QueryFilter filter;

  Transform3D shape_at(glm::vec3 origin) const {
    Transform3D t = body;
    t.origin = origin;
    return t * local;
  }

  // Pushes the body out of whatever it overlaps, the deepest contact first.
  void recover() {
    for (int i = 0; i < RECOVERY_ITERATIONS; ++i) {
      const Contact* deepest = nullptr;
      std::vector<Contact> cs = world.contacts(shape, shape_at(body.origin), filter);
      for (const Contact& c : cs)
        if (c.depth > RECOVERY_TOLERANCE && (!deepest || c.depth > deepest->depth)) deepest = &c;
      if (!deepest) return;
      body.origin += deepest->normal * (deepest->depth + 0.5f * SAFE_MARGIN);
    }
  }
};

bool CharacterBody::move_and_collide(Mover& m, glm::vec3 motion, SlideCollision& out, bool test_only) {
  out = SlideCollision{};
  float len = glm::length(motion);
  if (!(len > 1e-7f)) return false;
  glm::vec3 dir = motion / len;
  glm::vec3 origin = m.body.origin;
  SweepHit hit = m.world.cast_motion(m.shape, m.shape_at(origin), motion, m.filter);
  if (hit.hit && glm::dot(hit.normal, dir) > -GRAZING) {
    // A touch reported for motion along a surface, not into it: step off that surface and
    // sweep again, so a body resting on the ground is not held by it.
    glm::vec3 lifted = origin + hit.normal * (0.5f * SAFE_MARGIN);
    SweepHit again = m.world.cast_motion(m.shape, m.shape_at(lifted), motion, m.filter);
    if (!again.hit || again.fraction > hit.fraction) {
      origin = lifted;
      hit = again;
    }
  }
  if (!hit.hit) {
    out.travel = origin + motion - m.body.origin;
    if (!test_only) m.body.origin += out.travel;
    return false;
  }
  float approach = -glm::dot(dir, hit.normal);
  // Moving into the surface: stop short of it by the margin; along it: go up to the touch.
  float back_off = approach > GRAZING ? SAFE_MARGIN / std::max(approach, MIN_APPROACH) : 0.0f;
  float safe = std::max(0.0f, hit.fraction * len - back_off);
  out.travel = origin + dir * safe - m.body.origin;
  out.remainder = motion - dir * safe;
  out.normal = hit.normal;
  out.position = hit.position;
  out.collider = hit.collider;
  out.shape_index = hit.shape_index;
  if (!test_only) m.body.origin += out.travel;
  return true;
}

glm::vec3 CharacterBody::move_and_slide(glm::vec3 linear_velocity, glm::vec3 snap, glm::vec3 up,
                                        bool stop_on_slope, int max_slides, float floor_max_angle,
                                        bool /*infinite_inertia*/) {
  const float dt = static_cast<float>(SceneTree::PHYSICS_DT);
  const bool was_on_floor = on_floor_;
  on_floor_ = on_wall_ = on_ceiling_ = false;
  floor_normal_ = glm::vec3(0.0f);
  slides_.clear();
  up = normalized_or_zero(up);

  const CollisionShape* moving = nullptr;
  for (const auto& child : children()) {
    auto* cs = dynamic_cast<const CollisionShape*>(child.get());
    if (cs && !cs->disabled && cs->shape && cs->shape->bt_convex()) {
      moving = cs;
      break;
    }
  }
  if (!moving || !world()) {
    if (!warned_unmovable_) {
      log("PHYSICS ", name(), " moves without collision: ", world() ? "no convex shape" : "not in a tree");
      warned_unmovable_ = true;
    }
    set_global_position(global_position() + linear_velocity * dt);
    return linear_velocity;
  }

  PhysicsWorld::Batch batch(*world());
  Mover m{*world(), *moving->shape, moving->transform, global_transform(),
          QueryFilter{.exclude = {this}, .mask = collision_mask}};
  m.recover();

  glm::vec3 velocity = linear_velocity;
  const glm::vec3 velocity_dir = normalized_or_zero(linear_velocity);
  glm::vec3 motion = linear_velocity * dt;
  bool stopped = false;
  std::vector<glm::vec3> planes;
  for (int slide = 0; slide < max_slides && !stopped; ++slide) {
    SlideCollision col;
    if (!move_and_collide(m, motion, col, false)) break;
    slides_.push_back(col);
    Surface s = classify(col.normal, up, floor_max_angle);
    if (s == Surface::Floor) {
      on_floor_ = true;
      floor_normal_ = col.normal;
      // Standing still on a slope: gravity alone does not slide the body down it.
      if (stop_on_slope && glm::length(velocity_dir + up) < 0.01f && glm::length(col.travel) < 1.0f) {
        m.body.origin -= col.travel - up * glm::dot(col.travel, up);
        velocity = glm::vec3(0.0f);
        stopped = true;
        break;
      }
    } else if (s == Surface::Ceiling) {
      on_ceiling_ = true;
    } else {
      on_wall_ = true;
    }
    planes.push_back(col.normal);
    motion = clip_to_planes(slide_along(col.remainder, col.normal, s, up), planes);
    velocity = clip_to_planes(slide_along(velocity, col.normal, s, up), planes);
    if (glm::dot(motion, motion) < 1e-12f) break;
  }

  // A slide that already ended on the floor has nothing left to snap to.
  if (!stopped && !on_floor_ && was_on_floor && snap != glm::vec3(0.0f)) {
    SlideCollision col;
    if (move_and_collide(m, snap, col, true) && classify(col.normal, up, floor_max_angle) == Surface::Floor) {
      on_floor_ = true;
      floor_normal_ = col.normal;
      m.body.origin += stop_on_slope ? up * glm::dot(up, col.travel) : col.travel;
    }
  }

  m.recover();
  set_global_position(m.body.origin);
  return velocity;
}

}  // namespace eng
