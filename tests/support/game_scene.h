#pragma once
// A game scene without a window: a root with a sun and the real world (its set-up builds the
// tree meshes, the shop and the village), stepped by a scene tree. Tests add what they need.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "world/world.h"

namespace jz::test {

struct GameScene {
  eng::SceneTree tree;
  eng::Node* scene = nullptr;
  World* world = nullptr;

  GameScene() {
    // Saved state goes to a folder of this test process, never the developer's own.
    static const std::string data = [] {
      auto d = std::filesystem::temp_directory_path() / ("jz_test_" + std::to_string(::getpid()));
      std::filesystem::create_directories(d);
      return d.string();
    }();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    tree.change_scene(std::make_unique<eng::Node>("Main"));
    scene = tree.current_scene();
    auto sun = std::make_unique<eng::DirectionalLight>("Sun");
    sun->set_rotation({-0.9f, 0.6f, 0.0f});
    scene->add(std::move(sun));
    world = scene->add(std::make_unique<World>());
  }
};

}  // namespace jz::test
