#pragma once
// The offscreen window, GL context and renderer of the tests with a scene tree whose scene is
// an empty "Main" node: where the benches that build or draw parts of the world start.
#include <memory>

#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/offscreen_gl.h"

namespace jzbench {

struct HeadlessScene : jztest::OffscreenGl {
  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
  eng::Node* root = nullptr;

  HeadlessScene(int width, int height) : OffscreenGl(width, height) {
    tree->change_scene(std::make_unique<eng::Node>("Main"));
    root = tree->current_scene();
  }

  // Uploads every mesh surface under n, as the first frame that draws them would.
  void upload(eng::Node* n) {
    if (!ok) return;
    n->walk([](eng::Node* c) {
      if (auto* mi = dynamic_cast<eng::MeshInstance*>(c); mi && mi->mesh)
        for (size_t k = 0; k < mi->mesh->surface_count(); ++k) mi->mesh->gpu(k);
    });
  }
};

}  // namespace jzbench
