// Cost of one character move over terrain collision: a lying capsule walking in a circle
// with gravity and ground snap on a 64 x 64-quad bumpy triangle mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/physics/bodies.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/scene/scene_tree.h"

namespace {

// terrain() samples the bumps height function into a triangle list, which becomes the collision
// shape of a static body. The timed loop then steers a character body over it: circling picks the
// heading from the current position, and the velocity that move_and_slide returns goes into the
// next iteration, so each move depends on the one before. After the loop the counters show whether
// the walker ended on the ground and how far it stands from the bumps height at its own x and z.
constexpr int QUADS = 64;
constexpr float CELL = 1.0f;

float bumps(float x, float z) {
  return 0.6f * std::sin(0.35f * x) * std::cos(0.3f * z) + 0.25f * std::sin(1.1f * x + 0.7f * z);
}

std::vector<glm::vec3> terrain() {
  std::vector<glm::vec3> v;
  float x0 = -0.5f * QUADS * CELL;
  for (int j = 0; j < QUADS; ++j)
    for (int i = 0; i < QUADS; ++i) {
      // x0 is -32, so the mesh spans -32 to 32 on both axes and the radius 12 circle stays well
      // inside its edges.
      float xa = x0 + CELL * i, xb = xa + CELL, za = x0 + CELL * j, zb = za + CELL;
      glm::vec3 p00(xa, bumps(xa, za), za), p10(xb, bumps(xb, za), za), p01(xa, bumps(xa, zb), zb),
          p11(xb, bumps(xb, zb), zb);
      // Two triangles share the diagonal p00 to p11, six vertices a quad without an index: 64 * 64
      // * 6 = 24576 in all.
      v.insert(v.end(), {p00, p10, p11, p00, p11, p01});
    }
  return v;
}

// Heading that keeps the walker on a circle of radius 12 around the origin.
glm::vec3 circling(glm::vec3 p) {
  float r = std::hypot(p.x, p.z);
  // The walker starts at x = z = 0, where the divisions by r below would fail; it heads along +x
  // until it is 1 away.
  if (r < 1.0f) return {1, 0, 0};
  glm::vec3 tangent(-p.z / r, 0, p.x / r);
  glm::vec3 inward(-p.x / r, 0, -p.z / r);
  // At r = 14 the inward weight is 1, a heading 45 degrees inward; at r = 10 it is -1, as far
  // outward; at 12 only the tangent is left.
  return glm::normalize(tangent + inward * (0.5f * (r - 12.0f)));
}

void BM_MoveAndSlideOnTerrain(benchmark::State& state) {
  eng::SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("Bench"));
  eng::Node* root = tree.current_scene();
  auto ground = std::make_unique<eng::StaticBody>("Ground");
  ground->add_child(std::make_unique<eng::CollisionShape>(eng::make_concave_shape(terrain())));
  root->add_child(std::move(ground));
  auto body = std::make_unique<eng::CharacterBody>("Walker");
  auto capsule = std::make_unique<eng::CollisionShape>(eng::make_capsule_shape(0.42f, 2.84f));
  capsule->transform = {eng::basis_from_euler({1.5707963f, 0, 0}), {0, 0.42f, 0}};
  body->add_child(std::move(capsule));
  body->set_position({0, 2, 0});
  eng::CharacterBody* walker = root->add(std::move(body));

  const float dt = static_cast<float>(eng::SceneTree::PHYSICS_DT);
  glm::vec3 vel(0.0f);
  for (auto _ : state) {
    glm::vec3 dir = circling(walker->global_position());
    vel.x = 4.42f * dir.x;
    vel.z = 4.42f * dir.z;
    vel.y -= 24.0f * dt;
    // Snap down only while not rising, so that the snap does not cancel an upward velocity.
    glm::vec3 snap = vel.y <= 0.01f ? glm::vec3(0, -0.7f, 0) : glm::vec3(0);
    vel = walker->move_and_slide(vel, snap, {0, 1, 0}, true, 4, 0.87f);
    benchmark::DoNotOptimize(vel);
  }
  glm::vec3 p = walker->global_position();
  state.counters["on_floor"] = walker->is_on_floor() ? 1 : 0;
  state.counters["height"] = p.y - bumps(p.x, p.z);
}
BENCHMARK(BM_MoveAndSlideOnTerrain)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
