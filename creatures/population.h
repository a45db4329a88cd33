#pragma once
// The world's animals: chunk animals that come and go with their chunks, herds around the
// village for the bulk call, and animals and a car bought in front of the focus. Bought and
// bulk animals are stepped by the one AnimalManager.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "terrain/events.h"
#include "terrain/records.h"

namespace eng {
class Object3D;
}

namespace jz {

class Animal;
class AnimalManager;
class Terrain;

class Population {
 public:
  // Animals, the manager and the car go under root.
  Population(eng::Object3D& root, const Terrain& terrain, EventQueue& events, const Focus& focus);

  // Every live animal; an animal leaves it when it dies or its chunk is freed.
  std::vector<eng::Handle<Animal>> animals;

  // The manager, or null before the first bought or bulk animal.
  AnimalManager* animal_mgr() const { return animal_mgr_; }
  // The manager, made under root on first use.
  AnimalManager* animal_manager();
  // An animal set up and placed at pos with a yaw, under root and in the list.
  Animal* add_animal(const std::string& kind, glm::vec3 pos, double yaw);

  // Up to two animals of the chunk's biome, seeded by the chunk's indices.
  void spawn_animals(ChunkRecord& c, int cx, int cz);
  // Frees the animals that came with the chunk, wherever they are.
  void free_chunk_animals(const ChunkRecord& c);
  // n managed animals in herds around the village; returns the number made.
  int populate_animals(int n);
  // A managed animal 7 m in front of the focus; nothing without a focused body.
  void spawn_animal_near(const std::string& kind);
  // The car 8 m in front of the focus; nothing without a focused body.
  void spawn_car_near();

  // What an animal reads and reports.
  double ground_at(double x, double z) const;
  const eng::Object3D* focus_body() const;
  // A killed animal leaves the list; the kill is posted.
  void animal_died(Animal& a);

 private:
  eng::Object3D& root_;
  const Terrain& terrain_;
  EventQueue& events_;
  const Focus& focus_;
  AnimalManager* animal_mgr_ = nullptr;  // a child of root once made; lives as long as it
};

}  // namespace jz
