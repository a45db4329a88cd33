#pragma once
// A headless window with its GL context, a renderer and a scene tree whose scene is an empty
// "Main" node: where the benches that build or draw parts of the world start.
#include <cstdlib>
#include <memory>

#include "engine/app/window.h"
#include "engine/render/nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"

namespace jzbench {

struct HeadlessScene {
  eng::Window window;
  eng::Renderer renderer;
  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
  eng::Node* root = nullptr;
  bool gl = false;

  HeadlessScene(int width, int height) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    eng::WindowConfig cfg;
    cfg.width = width;
    cfg.height = height;
    gl = window.open(cfg) && renderer.init();
    tree->change_scene(std::make_unique<eng::Node>("Main"));
    root = tree->current_scene();
  }

  // Uploads every mesh surface under n, as the first frame that draws them would.
  void upload(eng::Node* n) {
    if (!gl) return;
    n->walk([](eng::Node* c) {
      if (auto* mi = dynamic_cast<eng::MeshInstance*>(c); mi && mi->mesh)
        for (size_t k = 0; k < mi->mesh->surface_count(); ++k) mi->mesh->gpu(k);
    });
  }
};

}  // namespace jzbench
