#pragma once
// Small scenes for the collision tests: static bodies, triangle grids and a walking character.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/physics/bodies.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/scene/scene_tree.h"

namespace physics_test {

using HeightFn = std::function<float(float x, float z)>;

// A grid of cells from (x0, z0), each split by the (p00, p11) diagonal, wound like the terrain
// (p00, p10, p11), (p00, p11, p01): the winding faces down.
inline std::vector<glm::vec3> grid_triangles(float x0, float z0, int cells_x, int cells_z, float cell,
                                             const HeightFn& h) {
  std::vector<glm::vec3> v;
  v.reserve(static_cast<size_t>(cells_x) * cells_z * 6);
  for (int j = 0; j < cells_z; ++j)
    for (int i = 0; i < cells_x; ++i) {
      float xa = x0 + cell * i, xb = xa + cell, za = z0 + cell * j, zb = za + cell;
      glm::vec3 p00(xa, h(xa, za), za), p10(xb, h(xb, za), za), p01(xa, h(xa, zb), zb),
          p11(xb, h(xb, zb), zb);
      v.insert(v.end(), {p00, p10, p11, p00, p11, p01});
    }
  return v;
}

inline float bumpy(float x, float z) {
  return 0.6f * std::sin(0.35f * x) * std::cos(0.3f * z) + 0.25f * std::sin(1.1f * x + 0.7f * z);
}

inline eng::StaticBody* add_static(eng::Node* parent, std::shared_ptr<eng::Shape> shape,
                                   const eng::Transform3D& at = {}) {
  auto body = std::make_unique<eng::StaticBody>("Static");
  auto cs = std::make_unique<eng::CollisionShape>(std::move(shape), "Shape");
  cs->transform = at;
  body->add_child(std::move(cs));
  return parent->add(std::move(body));
}

inline eng::Transform3D at(glm::vec3 origin, glm::vec3 euler = {0, 0, 0}) {
  return {eng::basis_from_euler(euler), origin};
}

// A body shaped like the game's character: a capsule of radius 0.42, 2.84 long, lying along
// local z, its lowest point at the origin. Each physics tick it drives, falls and slides.
class Walker : public eng::CharacterBody {
 public:
  static constexpr float RADIUS = 0.42f;
  static constexpr float LENGTH = 2.84f;

  explicit Walker(bool upright = false) : eng::CharacterBody("Walker") {
    auto cs = std::make_unique<eng::CollisionShape>(eng::make_capsule_shape(RADIUS, LENGTH), "Capsule");
    cs->transform = upright ? at({0, LENGTH / 2, 0}) : at({0, RADIUS, 0}, {1.5707963f, 0, 0});
    add_child(std::move(cs));
  }

  glm::vec3 drive{0.0f};  // horizontal velocity commanded every tick
  glm::vec3 vel{0.0f};
  float gravity = 24.0f;
  bool snap = true;
  bool stop_on_slope = true;
  float floor_max_angle = 0.87f;
  int ticks = 0;
  std::function<void(Walker&)> after_tick;

  void physics_process(double dt) override {
    vel.x = drive.x;
    vel.z = drive.z;
    vel.y -= gravity * static_cast<float>(dt);
    glm::vec3 s = snap && vel.y <= 0.01f ? glm::vec3(0, -0.7f, 0) : glm::vec3(0);
    vel = move_and_slide(vel, s, {0, 1, 0}, stop_on_slope, 4, floor_max_angle);
    ++ticks;
    if (after_tick) after_tick(*this);
  }

  eng::CollisionShape* capsule() const { return static_cast<eng::CollisionShape*>(child(0)); }

  // Deepest overlap of the capsule with anything else (0 when clear).
  float penetration() {
    float deepest = 0.0f;
    for (const eng::Contact& c :
         world()->contacts(*capsule()->shape, global_transform() * capsule()->transform,
                           eng::QueryFilter{.exclude = {this}}))
      deepest = std::max(deepest, c.depth);
    return deepest;
  }
  // How far the capsule could drop before touching something (reach when nothing is that close).
  float gap(float reach = 0.2f) {
    eng::SweepHit h = world()->cast_motion(*capsule()->shape, global_transform() * capsule()->transform,
                                           {0, -reach, 0}, eng::QueryFilter{.exclude = {this}});
    return h.hit ? h.fraction * reach : reach;
  }
};

// Height of the collision surface under (x, z), seen from high above.
inline float surface_y(eng::PhysicsWorld& w, float x, float z,
                       const std::vector<const eng::Object3D*>& exclude = {}) {
  eng::RayHit h = w.intersect_ray({x, 200, z}, {x, -200, z}, {.exclude = exclude});
  EXPECT_TRUE(h.hit) << "no surface under " << x << ", " << z;
  return h.hit ? h.position.y : NAN;
}

// A tree holding one empty scene node, ready to take bodies.
struct Scene {
  eng::SceneTree tree;
  eng::Node* root;
  Scene() {
    tree.change_scene(std::make_unique<eng::Node>("Scene"));
    root = tree.current_scene();
  }
  eng::PhysicsWorld& world() { return eng::physics_world(tree); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tree.physics_tick();
  }
};

}  // namespace physics_test
