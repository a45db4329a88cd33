// Dropped wood and stone: hover and spin over their rest point, lean toward a near player,
// and are collected when the player walks into them.
#include "content/drops.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/scene/object3d.h"
#include "terrain/materials.h"

namespace jz {

// Each drop is a pair: a cube owned by the scene under root, and a record here that reaches it
// through a handle. make_materials has to run before the first spawn_drop, which hands the shared
// materials to the cubes. tick_drops then moves the cubes and removes both halves at pick-up. The
// four references are kept, so their objects must outlive this one.
Drops::Drops(eng::Object3D& root, TerrainMaterials& materials, EventQueue& events, const Focus& focus)
    : root_(root), materials_(materials), events_(events), focus_(focus) {}

void Drops::make_materials() {
  mat_wood_ = materials_.fog_mat("", {0.62f, 0.45f, 0.24f, 1.0f}, 0.8, 0.0);
  mat_stone_ = materials_.fog_mat("tex_stone.png", {1, 1, 1, 1}, 0.9, 1.0);
}

void Drops::spawn_drop(glm::vec3 pos, int amount, const std::string& kind) {
  // A kind other than "wood" gets the stone look, but the record keeps the given string and
  // reports it when collected.
  auto cube = std::make_unique<eng::MeshInstance>(kind == "wood" ? "WoodDrop" : "StoneDrop");
  cube->mesh = eng::make_box(glm::vec3(DROP_EDGE));
  cube->material_override = kind == "wood" ? mat_wood_ : mat_stone_;
  cube->set_position(pos);
  auto* node = root_.add(std::move(cube));

  auto rec = std::make_shared<DropRecord>();
  rec->node = node->handle<eng::MeshInstance>();
  rec->pos = pos;
  rec->amount = amount;
  rec->t = eng::global_rng().uniform(0.0, DROP_CLOCK_SPAN);
  rec->kind = kind;
  drops_.push_back(rec);
  // Each call adds one drop, so removing one is enough to hold the cap.
  if (drops_.size() > DROP_CAP) {
    if (auto* old = drops_.front()->node.get()) old->queue_free();
    drops_.erase(drops_.begin());
  }
}

void Drops::tick_drops(double delta) {
  const eng::Object3D* body = focus_.body.get();
  if (!body) return;
  const glm::dvec3 P = glm::dvec3(body->global_position());
  std::erase_if(drops_, [&](const std::shared_ptr<DropRecord>& d) {
    eng::MeshInstance* cube = d->node.get();
    if (!cube) return true;  // freed elsewhere: nothing left to collect
    d->t += delta;
    glm::dvec3 hover =
        glm::dvec3(d->pos) + glm::dvec3(0.0, DROP_HOVER + DROP_BOB * std::sin(DROP_BOB_RATE * d->t), 0.0);
    glm::dvec3 at = glm::dvec3(cube->position());
    // The cube closes a share of the gap each frame, 0.1 at 60 frames a second; the clamp keeps
    // frames longer than 1/6 s from overshooting.
    at += (hover - at) * std::clamp(DROP_EASE * delta, 0.0, 1.0);
    // The pull works against the easing: 7 a second balances 6 times the offset at about 1.17 from
    // the hover point, so with short frames a drop leans that far and does not fly to the player.
    double dx = P.x - at.x, dz = P.z - at.z, r = std::hypot(dx, dz);
    if (r > 0.01 && r < MAGNET_RANGE)
      at += glm::normalize(glm::dvec3(dx, P.y + MAGNET_AIM_Y - at.y, dz)) * (MAGNET_SPEED * delta);
    cube->set_position(glm::vec3(at));
    cube->rotate_y(float(DROP_SPIN * delta));

    // Tested on the moved position; both the horizontal and the vertical distance must be within
    // range.
    if (std::hypot(P.x - at.x, P.z - at.z) >= PICKUP_RANGE || std::fabs(P.y - at.y) >= PICKUP_HEIGHT)
      return false;
    events_.post(Collected{d->kind, d->amount});
    cube->queue_free();
    return true;
  });
}

}  // namespace jz
