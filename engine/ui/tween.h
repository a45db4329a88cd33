#pragma once
// Property animation: a value of up to four floats moved from one value to another over a time,
// stepped by the owner's frame time (a UiLayer steps its own set on the tree's clock).
// A tween ends by itself when its target node is freed.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace eng {

class Control;

enum class Ease { Linear, InOut };

class TweenSet {
 public:
  using Apply = std::function<void(Node& target, const glm::vec4& value)>;

  // Starts moving target's property from..to over duration seconds, applying `from` at once.
  // A running tween of the same target and property is replaced (the new one restarts).
  void start(Node& target, const std::string& property, glm::vec4 from, glm::vec4 to, double duration,
             Apply apply, Ease ease = Ease::Linear);
  void stop(Node& target, const std::string& property);
  bool running(Node& target, const std::string& property) const;
  size_t size() const { return tweens_.size(); }
  // Advances every tween; finished ones apply their end value and are dropped.
  void step(double dt);

 private:
  struct Tween {
    Handle<Node> target;
    std::string property;
    glm::vec4 from, to;
    double duration = 0.0, elapsed = 0.0;
    Apply apply;
    Ease ease = Ease::Linear;
  };
  std::vector<Tween> tweens_;
};

// Eased fraction for t in [0, 1].
float ease_value(Ease ease, float t);

// Animates a control's modulate colour.
void tween_modulate(TweenSet& set, Control& c, glm::vec4 from, glm::vec4 to, double duration,
                    Ease ease = Ease::Linear);
// Animates one float through a setter.
void tween_float(TweenSet& set, Node& target, const std::string& property, float from, float to,
                 double duration, std::function<void(Node&, float)> apply, Ease ease = Ease::Linear);

}  // namespace eng
