#pragma once
// Steps the bought and bulk animals: those near the player every frame, the far ones every
// tenth frame with ten frames' worth of time, spread over the ten frames by their offsets.
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/node.h"

namespace jz {

class World;
class Animal;

inline constexpr double NEAR_DIST = 22.0;
inline constexpr int FAR_EVERY = 10;
inline constexpr int ANIMGR_LOG_EVERY = 120;

class AnimalManager : public eng::Node {
 public:
  struct Rec {
    eng::Handle<Animal> n;
    int off = 0;
  };

  AnimalManager();

  World* world = nullptr;
  std::vector<Rec> recs;  // only ever grows; freed animals are passed over
  int frame = 0;

  void register_animal(Animal* a);
  int count() const { return int(recs.size()); }
  // One frame of the manager; returns the steps it made.
  int step(double delta);

 protected:
  void process(double delta) override;
};

}  // namespace jz
