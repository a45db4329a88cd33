#pragma once
// A game scene cut down to the animals' needs: a sun, the real world (its set-up builds the
// village and the shop) and a player, stepped by a scene tree with no window. Animals are
// stepped by hand, so each test controls the time they see.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "creatures/animal.h"
#include "creatures/animal_manager.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "player/player.h"
#include "terrain/world.h"
#include "tests/support/game_scene.h"

namespace jz::test {

inline constexpr double FRAME = 1.0 / 60.0;

struct CreatureScene : GameScene {
  Player* player = nullptr;

  CreatureScene() {
    player = scene->add(std::make_unique<Player>());
    world->player = player;
  }

  // An animal of kind k standing on the ground at (x, z), under the world and in its list.
  Animal* animal(const std::string& k, double x, double z) {
    auto a = std::make_unique<Animal>();
    a->setup(k, world);
    a->set_position({float(x), float(world->ground_at(x, z)), float(z)});
    Animal* raw = world->add(std::move(a));
    world->animals.push_back(raw->handle<Animal>());
    return raw;
  }

  void put_player(double x, double z) {
    player->set_global_position({float(x), float(world->ground_at(x, z)) + 0.9f, float(z)});
  }

  // Ends a frame with no time passing: queued frees happen. The player is unlinked for it so
  // that the world streams no chunks (and their animals) in.
  void end_frame() {
    Player* p = world->player;
    world->player = nullptr;
    tree.step(0.0);
    world->player = p;
  }

  // A dry point with gentle ground around it: the start point of the default map.
  glm::dvec2 dry() const { return world->start_xz; }
};

inline double flat_dist(glm::vec3 a, glm::vec3 b) { return std::hypot(double(a.x - b.x), double(a.z - b.z)); }

}  // namespace jz::test
