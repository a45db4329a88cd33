#pragma once
// A game-like scene for the terrain tests: a root with a sun and the world, set up as the game
// does it (inside add_child), with a fresh user data folder so the start map is the default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "world/world.h"

namespace jz::test {

inline void use_empty_user_data() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("jz_terrain_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
}

struct WorldScene {
  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
  eng::Node* root = nullptr;
  eng::DirectionalLight* sun = nullptr;
  World* world = nullptr;

  WorldScene() {
    use_empty_user_data();
    auto scene = std::make_unique<eng::Node>("Main");
    root = scene.get();
    tree->change_scene(std::move(scene));
    sun = root->add(std::make_unique<eng::DirectionalLight>());
    sun->transform = eng::Transform3D::looking_at(glm::vec3(0), glm::vec3(-0.369f, -0.766f, 0.527f));
    auto w = std::make_unique<World>();
    w->set_name("World");
    world = root->add(std::move(w));
  }

  // Ends the frame: queued frees happen.
  void end_frame() { tree->step(0.0); }

  eng::RayHit ray_down(double x, double z, double from = 500.0, double to = -500.0) {
    return eng::physics_world(*tree).intersect_ray({float(x), float(from), float(z)},
                                                   {float(x), float(to), float(z)});
  }
};

}  // namespace jz::test
