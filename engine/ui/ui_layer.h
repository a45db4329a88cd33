#pragma once
// A 2D layer drawn over the 3D view: a control tree in logical screen pixels, drawn in
// increasing `layer` order, scaled by `scale` about the screen's top-left corner.
// Subclasses that override process() call UiLayer::process first (it steps the tweens).
#include "engine/scene/node.h"
#include "engine/ui/tween.h"

namespace eng {

class UiLayer : public Node {
 public:
  using Node::Node;

  int layer = 1;
  float scale = 1.0f;
  TweenSet tweens;

 protected:
  void process(double dt) override { tweens.step(dt); }
};

}  // namespace eng
