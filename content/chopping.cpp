// One swing resolved: the nearest live tree, animal or rock in front of the player takes the
// damage; a tree at zero falls as a tipping log and leaves wood, a rock breaks into stone.
#include <cmath>

#include "content/drops.h"
#include "content/forest.h"
#include "creatures/animal.h"
#include "creatures/population.h"
#include "engine/core/rng.h"
#include "engine/physics/bodies.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

// A swing runs through chop, which lets aim pick one target among the live trees, animals and
// rocks, takes the damage off it and hands a tree or rock at zero to kill_tree or kill_rock. Those
// drop the record from the forest's list, remove what stood in the world, spawn the drops and post
// an event. The records are shared, so the HitTarget that chop returns can still be asked about a
// tree or rock that has left its list, while an animal is reached only through a handle that may
// have gone empty.
constexpr double NO_BEST = 1e9;
constexpr double ABOVE_ORIGIN = 0.05;  // nearer than this horizontally: passes any facing
constexpr double TREE_FACING = 0.35;
constexpr double ROCK_FACING = 0.3;
constexpr double ANIMAL_FACING = 0.3;
constexpr float ANIMAL_AIM = 0.8f;
constexpr double ANIMAL_REACH_EXTRA = 1.0;
constexpr float TREE_AIM_PER_S = 2.0f;
constexpr float ROCK_AIM = 0.6f;
constexpr int ROCK_STONE = 3;

// A candidate in front: distance d to its aim point within reach and its bearing within the
// facing threshold (a target straight above or below passes the bearing test).
bool in_front(glm::vec3 origin, glm::vec3 f, glm::vec3 aim, double reach, double threshold, double& d) {
  // The distance is the full 3D one, but the bearing is judged on the ground plane alone. A
  // threshold of 0.35 admits targets up to about 70 degrees to either side of f. With f zero the
  // dot product is 0, so under a positive threshold only targets within 0.05 horizontally pass.
  glm::vec3 v = aim - origin;
  d = glm::length(v);
  if (d > reach) return false;
  glm::vec3 w(v.x, 0.0f, v.z);
  double wl = glm::length(w);
  return !(wl > ABOVE_ORIGIN && glm::dot(w / float(wl), f) < threshold);
}

// The log that tips over where a felled tree stood, then vanishes as it lands.
class FallingLog : public eng::MeshInstance {
 public:
  FallingLog(glm::vec3 centre, double s) : eng::MeshInstance("FallingLog"), centre_(centre), s_(s) {
    set_position(centre);
  }

 protected:
  void process(double dt) override {
    elapsed_ += dt;
    double p = std::min(1.0, elapsed_ / LOG_FALL_SECONDS);
    // Squaring makes the fall start slowly and speed up: halfway through the time, at 0.35 s, the
    // log has tipped only a quarter of the way.
    float e = float(p * p);
    transform.basis = eng::basis_from_euler({LOG_TIP_X * e, 0.0f, LOG_TIP_Z * e});
    transform.origin = centre_ - glm::vec3(0.0f, float(LOG_SINK * s_) * e, 0.0f);
    if (p >= 1.0 && !is_queued_for_deletion()) queue_free();
  }

 private:
  glm::vec3 centre_;
  double s_;
  double elapsed_ = 0.0;
};

}  // namespace

// An empty handle, from a freed animal or from no target at all, counts as not alive.
bool HitTarget::alive() const {
  if (tree) return tree->alive;
  if (rock) return rock->alive;
  Animal* a = animal.get();
  return a && a->alive;
}

double HitTarget::hp() const {
  if (tree) return tree->hp;
  if (rock) return rock->hp;
  Animal* a = animal.get();
  return a ? a->hp : 0.0;
}

// A target that holds neither tree nor rock falls through to the animal's value, here and in
// kind(), so test the target with operator bool first.
double HitTarget::full_hp() const {
  if (tree) return TREE_HP;
  if (rock) return ROCK_HP;
  return ANIMAL_HP;
}

const char* HitTarget::kind() const {
  if (tree) return "wood";
  if (rock) return "stone";
  return "animal";
}

// Size 0.5 gives 1.5 and so 2 pieces; size 1.2 gives 3.6 and so 4.
int wood_for_size(double s) { return int(std::lround(3.0 * s)); }

HitTarget Forest::aim(glm::vec3 origin, glm::vec3 dir, double reach, std::optional<double> facing) const {
  glm::vec3 f(dir.x, 0.0f, dir.z);
  // Normalizing a zero vector would give NaN, so a direction straight up or down leaves f at zero.
  f = glm::length(f) > 0.0f ? glm::normalize(f) : glm::vec3(0.0f);
  HitTarget best;
  double best_d = NO_BEST, d = 0.0;
  // Only a strictly nearer target replaces the best: trees win ties over animals, animals
  // over rocks.
  for (const auto& t : trees) {
    if (!t->alive) continue;
    glm::vec3 aim = t->pos + glm::vec3(0.0f, TREE_AIM_PER_S * float(t->s), 0.0f);
    // Reach grows with the size: with reach 3 and s = 1.5 the aim point lies 3 above the foot and
    // may be up to 4.5 away. in_front sets d before the right side of && compares it.
    if (in_front(origin, f, aim, reach + t->s, facing.value_or(TREE_FACING), d) && d < best_d) {
      best_d = d;
      best = {t, nullptr, {}, false, aim};
    }
  }
  for (const auto& h : population_.animals) {
    Animal* a = h.get();
    if (!a || !a->alive) continue;
    glm::vec3 aim = a->global_position() + glm::vec3(0.0f, ANIMAL_AIM, 0.0f);
    if (in_front(origin, f, aim, reach + ANIMAL_REACH_EXTRA, facing.value_or(ANIMAL_FACING), d) &&
        d < best_d) {
      best_d = d;
      best = {nullptr, nullptr, h, true, aim};
    }
  }
  for (const auto& r : rocks) {
    if (!r->alive) continue;
    glm::vec3 aim = r->pos + glm::vec3(0.0f, ROCK_AIM, 0.0f);
    if (in_front(origin, f, aim, reach + r->s, facing.value_or(ROCK_FACING), d) && d < best_d) {
      best_d = d;
      best = {nullptr, r, {}, false, aim};
    }
  }
  return best;
}

HitTarget Forest::chop(glm::vec3 origin, glm::vec3 dir, double reach, double dmg) {
  // No facing is passed, so each kind is held to its own default threshold.
  HitTarget best = aim(origin, dir, reach);
  if (best.struck_animal) {
    best.animal->hit(dmg);
  } else if (best.rock) {
    best.rock->hp -= dmg;
    if (best.rock->hp <= 0.0) kill_rock(best.rock);
  } else if (best.tree) {
    best.tree->hp -= dmg;
    if (best.tree->hp <= 0.0) kill_tree(best.tree);
  }
  return best;
}

// t must not be a reference to an element of trees, because the erase moves and destroys elements
// while t is still needed; chop passes its own copy. The same holds for kill_rock and rocks.
void Forest::kill_tree(const std::shared_ptr<TreeRecord>& t) {
  t->alive = false;
  std::erase(trees, t);
  // Without a chunk there are no instances or collision to clear, but the log, the wood and the
  // event still follow.
  if (ChunkRecord* chunk = terrain_.streamer.chunk(t->key)) {
    ChunkRecord& c = *chunk;
    // The instance is hidden, not removed, so the idx of the other trees in the set keeps pointing
    // at the right slot.
    if (t->var >= 0 && t->var < int(c.tms.size()))
      c.tms[t->var]->multimesh->set_instance_transform(t->idx, hidden_transform());
    if (c.proxy)
      for (int k = 0; k < PROXIES_PER_TREE; ++k)
        c.proxy->multimesh->set_instance_transform(PROXIES_PER_TREE * t->idx + k, hidden_transform());
    show_used_sets(c);
    build_tree_shadows(c);
    // Detach the shape only if it still hangs under this chunk's body.
    if (t->shape && c.body && t->shape->parent() == c.body) {
      c.body->remove_child(t->shape);
      c.body->refresh();
    }
    t->shape = nullptr;
  }

  const float s = float(t->s);
  // For size 1 the centre starts 2.4 above the foot, so the log of length 5 stands with its end
  // 0.1 below it; sinking by 1.6 leaves the centre 0.8 above the foot.
  auto log = std::make_unique<FallingLog>(t->pos + glm::vec3(0.0f, LOG_LIFT * s, 0.0f), t->s);
  log->mesh = eng::make_cylinder(LOG_TOP_R * s, LOG_BOTTOM_R * s, LOG_LENGTH * s, LOG_SIDES);
  log->material_override = mat_trunk_;
  root_.add(std::move(log));

  eng::Pcg32& u = eng::global_rng();
  const int n = wood_for_size(t->s);
  for (int i = 0; i < n; ++i) {
    // Separate declarations fix the order of the random draws; as arguments of one call their
    // order would be unspecified.
    float x = float(u.uniform(-1.2, 1.2)), y = float(1.2 + u.uniform(0.0, 0.8)),
          z = float(u.uniform(-1.2, 1.2));
    drops_.spawn_drop(t->pos + glm::vec3(x, y, z), 1);
  }
  events_.post(Felled{t->pos});
}

void Forest::kill_rock(const std::shared_ptr<RockRecord>& r) {
  r->alive = false;
  std::erase(rocks, r);
  // Node and body are held by handles, and either may be gone already.
  if (auto* n = r->node.get()) n->queue_free();
  if (auto* b = r->body.get()) b->queue_free();
  eng::Pcg32& u = eng::global_rng();
  for (int i = 0; i < ROCK_STONE; ++i) {
    float x = float(u.uniform(-0.8, 0.8)), z = float(u.uniform(-0.8, 0.8));
    drops_.spawn_drop(r->pos + glm::vec3(x, 0.8f, z), 1, "stone");
  }
  events_.post(RockBroken{r->pos});
}

}  // namespace jz
