#pragma once
// Results that travel up: the world's parts and the player post them where they happen,
// and the HUD drains the queue once a frame. Nothing below the HUD calls into it.
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/handle.h"

namespace eng {
class Object3D;
}

namespace jz {

struct Collected {   // a drop reached the player
  std::string kind;  // "wood" or "stone"
  int amount = 0;
};
struct Felled {  // a tree went down
  glm::vec3 pos{0.0f};
};
struct RockBroken {
  glm::vec3 pos{0.0f};
};
struct AnimalKilled {
  std::string kind;
};
struct Hurt {  // the player lost health
  float amount = 0.0f;
};
struct HitLanded {  // a swing struck something; alive is the target's state after it
  bool alive = false;
  glm::vec3 pos{0.0f};   // the struck point
  float hp_frac = 0.0f;  // hit points left, as a part of the full
  std::string kind;      // "wood", "stone" or "animal"
};
struct Missed {         // a swing struck nothing
  glm::vec3 pos{0.0f};  // the end of its reach
};
struct Bought {
  std::string item;
  int price = 0;
};

using GameEvent = std::variant<Collected, Felled, RockBroken, AnimalKilled, Hurt, HitLanded, Missed, Bought>;

class EventQueue {
 public:
  void post(GameEvent e) { pending_.push_back(std::move(e)); }
  bool empty() const { return pending_.empty(); }

  // Hands every pending event to fn in posting order; events posted meanwhile wait for
  // the next drain.
  template <class Fn>
  void drain(Fn&& fn) {
    std::vector<GameEvent> batch;
    batch.swap(pending_);
    for (GameEvent& e : batch) std::visit(fn, e);
  }

 private:
  std::vector<GameEvent> pending_;
};

// What the world follows: the body it streams around and the way that body faces, which
// the followed body (the player) writes each tick.
struct Focus {
  eng::Handle<eng::Object3D> body;
  float facing_y = 0.0f;   // yaw of the walking direction
  float model_yaw = 0.0f;  // yaw of the visible model
};

}  // namespace jz
