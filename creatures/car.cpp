// The shop's car: a static decoration of boxes and cylinders placed in front of the focus.
// It has no collision and no behaviour and stays for the rest of the game.
#include <cmath>
#include <memory>

#include "creatures/in_front.h"
#include "creatures/population.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/boxes.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

constexpr double CAR_AHEAD = 8.0;
constexpr float WHEEL_R = 0.42f, WHEEL_W = 0.3f;
constexpr int WHEEL_SIDES = 10;

std::shared_ptr<eng::StandardMaterial> lit(glm::vec3 albedo, float metallic, float roughness) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_color = glm::vec4(albedo, 1.0f);
  m->metallic = metallic;
  m->roughness = roughness;
  return m;
}

}  // namespace

void Population::spawn_car_near() {
  if (!focus_.body) return;
  glm::vec3 at = ahead_of(focus_, CAR_AHEAD);
  at.y = float(terrain_.ground_at(at.x, at.z));
  auto root = std::make_unique<eng::Object3D>("Car");
  root->set_position(at);
  root->set_rotation({0.0f, focus_.model_yaw, 0.0f});
  eng::Object3D* car = root_.add(std::move(root));

  auto paint = lit({0.7f, 0.14f, 0.14f}, 0.3f, 0.35f);
  auto glass = lit({0.1f, 0.14f, 0.18f}, 0.5f, 0.1f);
  auto tyre = lit({0.08f, 0.08f, 0.09f}, 0.0f, 1.0f);
  box_at(car, {2.1f, 0.7f, 4.4f}, {0.0f, 0.75f, 0.0f}, paint);     // body
  box_at(car, {1.9f, 0.7f, 2.1f}, {0.0f, 1.4f, 0.1f}, glass);      // cabin
  box_at(car, {2.05f, 0.16f, 4.45f}, {0.0f, 1.08f, 0.0f}, paint);  // belt line
  auto wheel = eng::make_cylinder(WHEEL_R, WHEEL_R, WHEEL_W, WHEEL_SIDES);
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.4f, 1.4f}) {
      auto* mi = car->add(std::make_unique<eng::MeshInstance>("Wheel"));
      mi->mesh = wheel;
      mi->material_override = tyre;
      mi->set_position({x, WHEEL_R, z});
      mi->set_rotation({0.0f, 0.0f, float(M_PI / 2)});  // axle along x
    }
}

}  // namespace jz
