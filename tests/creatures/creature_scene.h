#pragma once
// A game scene cut down to the animals' needs: a sun, the real world (its set-up builds the
// village and the shop) and a body the world focuses on in place of the player, stepped by a
// scene tree with no window. Animals are stepped by hand, so each test controls the time they
// see.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "creatures/animal.h"
#include "creatures/animal_manager.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/game_scene.h"
#include "world/world.h"

namespace jz::test {

inline constexpr double FRAME = 1.0 / 60.0;

struct CreatureScene : GameScene {
  eng::Object3D* player = nullptr;

  CreatureScene() {
    player = scene->add(std::make_unique<eng::Object3D>("Player"));
    world->focus.body = player->handle<eng::Object3D>();
  }

  // An animal of kind k standing on the ground at (x, z), under the world and in its list.
  Animal* animal(const std::string& k, double x, double z) {
    return world->population.add_animal(k, {float(x), float(world->ground_at(x, z)), float(z)}, 0.0);
  }

  std::vector<eng::Handle<Animal>>& animals() { return world->population.animals; }

  // The player leaves: the world focuses on nothing.
  void unfocus() { world->focus.body = {}; }

  void put_player(double x, double z) {
    player->set_global_position({float(x), float(world->ground_at(x, z)) + 0.9f, float(z)});
  }

  // Ends a frame with no time passing: queued frees happen. The player is unlinked for it so
  // that the world streams no chunks (and their animals) in.
  void end_frame() {
    eng::Handle<eng::Object3D> p = world->focus.body;
    unfocus();
    tree.step(0.0);
    world->focus.body = p;
  }

  // A dry point with gentle ground around it: the start point of the default map.
  glm::dvec2 dry() const { return world->start_xz; }
};

inline double flat_dist(glm::vec3 a, glm::vec3 b) { return std::hypot(double(a.x - b.x), double(a.z - b.z)); }

}  // namespace jz::test
