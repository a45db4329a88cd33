#pragma once
// Steps the bought and bulk animals: those near the focus every frame, the far ones every
// tenth frame with ten frames' worth of time, spread over the ten frames by their offsets.
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/node.h"

namespace jz {

class Animal;
struct Focus;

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

  const Focus* focus = nullptr;  // whose body the distances are measured from
  std::vector<Rec> recs;         // only ever grows; freed animals are passed over
  int frame = 0;

  void register_animal(Animal* a);
  int count() const { return int(recs.size()); }
  // One frame of the manager; returns the steps it made.
  int step(double delta);

 protected:
  void process(double delta) override;
};

}  // namespace jz
