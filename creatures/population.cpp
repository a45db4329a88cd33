// How animals enter the world: with the chunks that are built, in herds around the village
// for the bulk call, and in front of the focus when bought in the shop.
#include "creatures/population.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "creatures/animal.h"
#include "creatures/animal_manager.h"
#include "creatures/in_front.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/scene/object3d.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

constexpr size_t CHUNK_ANIMAL_CAP = 24;  // more live animals than this: chunks bring none
constexpr int64_t ANIMAL_SEED_X = 83492791;
constexpr int64_t ANIMAL_SEED_Z = 28472933;
constexpr int CHUNK_ANIMALS_MAX = 2;
constexpr double CHUNK_MIN_H = 1.5, CHUNK_MAX_H = 160.0;
constexpr double HERD_SPREAD = 4.5;
constexpr int MIN_HERD = 2;
constexpr int TRIES_PER_ANIMAL = 50;  // the herd centres lie on land; this only bounds a bad world
constexpr double BOUGHT_AHEAD = 7.0;
constexpr double TAU = 6.283185307179586;

// Each pair is x and z in world space, so the y member of the vector holds z.
constexpr std::array<glm::dvec2, 8> HERD_CENTRES = {{
    {10, -22},
    {-14, -28},
    {20, -44},
    {-22, -48},
    {2, -38},
    {30, -16},
    {-32, -14},
    {6, -56},
}};
// Sheep and goats twice as likely as the others.
constexpr std::array<const char*, 7> BULK_KINDS = {"sheep", "goat", "chicken", "sheep",
                                                   "goat",  "cow",  "camel"};

// The rows are indexed by biome code, so their order must follow the codes. A code outside the
// table falls back to the ocean row, whose empty list means no animals.
const std::vector<std::string>& biome_kinds(int b) {
  static const std::array<std::vector<std::string>, BIOME_COUNT> table = {{
      {},                            // ocean
      {"sheep", "chicken", "goat"},  // forest
      {"cow", "sheep", "goat"},      // plains
      {"camel", "goat"},             // desert
      {"goat", "sheep"},             // snow
  }};
  return table[b >= 0 && b < BIOME_COUNT ? b : B_OCEAN];
}

// Widening before the multiplication matters: chunk 100 already gives 8349279100 for the x term,
// too large for 32 bits.
int64_t animal_seed(int cx, int cz) { return int64_t(cx) * ANIMAL_SEED_X + int64_t(cz) * ANIMAL_SEED_Z; }

}  // namespace

Population::Population(eng::Object3D& root, const Terrain& terrain, EventQueue& events, const Focus& focus)
    : root_(root), terrain_(terrain), events_(events), focus_(focus) {}

AnimalManager* Population::animal_manager() {
  if (!animal_mgr_) {
    auto m = std::make_unique<AnimalManager>();
    m->focus = &focus_;
    animal_mgr_ = root_.add(std::move(m));
  }
  return animal_mgr_;
}

// Setup runs before the animal is added, as it must be finished when the animal enters the scene.
// Root takes ownership; the list keeps just a handle, so the returned pointer is not the caller's
// to delete.
Animal* Population::add_animal(const std::string& kind, glm::vec3 pos, double yaw) {
  auto a = std::make_unique<Animal>();
  a->setup(kind, this);
  a->set_position(pos);
  a->set_rotation({0.0f, float(yaw), 0.0f});
  Animal* raw = root_.add(std::move(a));
  animals.push_back(raw->handle<Animal>());
  return raw;
}

double Population::ground_at(double x, double z) const { return terrain_.ground_at(x, z); }

const eng::Object3D* Population::focus_body() const { return focus_.body.get(); }

// Only the list entry goes here. A chunk record may still hold a handle to the same animal.
void Population::animal_died(Animal& a) {
  std::erase(animals, a.handle<Animal>());
  events_.post(AnimalKilled{a.kind});
}

void Population::spawn_animals(ChunkRecord& c, int cx, int cz) {
  // The count includes bought and bulk animals. With exactly 24 in the list a chunk may still add
  // two, giving 26.
  if (animals.size() > CHUNK_ANIMAL_CAP) return;
  const int b = terrain_.field.biome_at(CHUNK * cx + CHUNK / 2, CHUNK * cz + CHUNK / 2);
  const std::vector<std::string>& kinds = biome_kinds(b);
  if (kinds.empty()) return;

  // A generator of its own, seeded from the indices, gives a chunk the same draws whenever it is
  // built, whatever else has used the global generator. Changing the order or number of draws
  // below changes which animals each chunk brings.
  eng::Pcg32 rng(uint64_t(animal_seed(cx, cz)));
  const int64_t n = rng.integer(0, CHUNK_ANIMALS_MAX);
  for (int64_t i = 0; i < n; ++i) {
    const double ax = CHUNK * cx + rng.uniform() * CHUNK;
    const double az = CHUNK * cz + rng.uniform() * CHUNK;
    const double h = terrain_.field.height_at(ax, az);
    if (h < CHUNK_MIN_H || h > CHUNK_MAX_H) continue;  // no further draws for this one
    const std::string& kind = kinds[rng.next_u32() % kinds.size()];
    const double yaw = rng.uniform() * TAU;
    Animal* a = add_animal(kind, {float(ax), float(h), float(az)}, yaw);
    c.animals.push_back(a->handle<Animal>());
  }
}

void Population::free_chunk_animals(const ChunkRecord& c) {
  for (const auto& a : c.animals) {
    // The handle yields null once the animal is gone, for instance after it was killed and had
    // vanished. One that is killed but still sinking has already left the list, so the erase then
    // finds nothing.
    if (Animal* n = a.get()) {
      n->queue_free();
      std::erase(animals, a);
    }
  }
}

// Herds visit the centres in turn, wrapping round after the eighth. Each takes the remaining
// animals divided by the remaining herds, rounded up: for n = 20 with no try rejected the herds
// are 3, 3, 3, 3, 2, 2, 2, 2. With n at zero or below nothing is placed, though the manager is
// still made.
int Population::populate_animals(int n) {
  AnimalManager* mgr = animal_manager();
  eng::Pcg32& u = eng::global_rng();
  int made = 0, g = 0;
  const int64_t max_tries = int64_t(TRIES_PER_ANIMAL) * std::max(n, 1);
  int64_t tries = 0;
  while (made < n && tries < max_tries) {
    const glm::dvec2 centre = HERD_CENTRES[g % HERD_CENTRES.size()];
    g += 1;
    // g has already moved on, so g - 1 is the index of this herd. From the eighth herd on the
    // result stays 1, and each further herd aims for everything still owed.
    const int herds_left = std::max(1, int(HERD_CENTRES.size()) - (g - 1));
    int per = (n - made + herds_left - 1) / herds_left;
    per = std::max(MIN_HERD, std::min(per, n - made));
    // The minimum of two can exceed what is owed, so the test on made stops the herd at n. Tries
    // are counted for rejected points too, but the limit is tested only between herds, so the last
    // herd may run past it.
    for (int k = 0; k < per && made < n; ++k, ++tries) {
      const double x = centre.x + u.uniform(-HERD_SPREAD, HERD_SPREAD);
      const double z = centre.y + u.uniform(-HERD_SPREAD, HERD_SPREAD);
      const double h = terrain_.ground_at(x, z);
      if (h < DRY_MIN_G || h > CLIMB_MAX_G) continue;  // a skipped try is not repeated
      const char* kind = BULK_KINDS[u.next_u32() % BULK_KINDS.size()];
      Animal* a = add_animal(kind, {float(x), float(h), float(z)}, u.uniform() * TAU);
      mgr->register_animal(a);
      made += 1;
    }
  }
  if (made < n) eng::log("POPULATE gave up after ", tries, " tries: no dry ground near the herd centres");
  eng::log("POPULATE n=", made, " managed=", mgr->count());
  return made;
}

void Population::spawn_animal_near(const std::string& kind) {
  if (!focus_.body) return;
  glm::vec3 at = ahead_of(focus_, BOUGHT_AHEAD);
  at.y = float(terrain_.ground_at(at.x, at.z));  // no check for water or slope: it may stand in the sea
  // Placed along the facing angle but turned by the model's yaw plus half a turn.
  Animal* a = add_animal(kind, at, focus_.model_yaw + M_PI);
  animal_manager()->register_animal(a);
}

}  // namespace jz
