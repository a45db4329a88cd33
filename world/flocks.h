#pragma once
// Birds in the island's sky during ordinary play: a few flocks spawned near the player and
// freed far from it, gulls along the coast and over the sea, small birds over the forest,
// pigeons over the plains and buzzards high over desert and snow. Each bird shares the meshes of
// one model per kind and flaps or glides through the model library's flight poses.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object3d.h"
#include "models/birds.h"

namespace jz {

class World;

class Flocks : public eng::Object3D {
 public:
  static constexpr int MAX_FLOCKS = 3;
  static constexpr double SPAWN_EVERY = 3.0;  // seconds between spawn attempts
  static constexpr double SPAWN_MIN = 60.0, SPAWN_MAX = 130.0;
  static constexpr double FREE_DIST = 260.0;  // horizontal distance from the player
  static constexpr float BIRD_SCALE = 1.8f;

  explicit Flocks(World* world);
  ~Flocks() override;

  int flock_count() const { return static_cast<int>(flocks_.size()); }
  int bird_count() const;
  // The kind of flock that starts over a point of the island.
  std::string kind_for(double x, double z) const;
  // Moves every flock, poses its birds, frees far flocks and spawns new ones near the player.
  void step(double dt);

 protected:
  void process(double dt) override { step(dt); }

 private:
  struct Flock {
    eng::Object3D* node = nullptr;
    const BirdSpec* spec = nullptr;
    std::vector<BirdModel*> birds;
    std::vector<glm::vec3> offsets;
    std::vector<double> phases;
    glm::vec3 centre{0.0f};
    float heading = 0.0f, turn = 0.0f, speed = 0.0f, altitude = 0.0f;
    double turn_timer = 0.0;
  };

  void _spawn_near(glm::vec3 player);
  void _move(Flock& f, double dt);
  // A bird sharing its kind's meshes: the merged body and the template's wings.
  std::unique_ptr<BirdModel> _sky_bird(const std::string& kind);
  static std::shared_ptr<eng::Mesh> _sky_body(const BirdModel& tmpl);

  // One built model per kind and its merged body mesh.
  struct SkyKind {
    std::unique_ptr<BirdModel> tmpl;
    std::shared_ptr<eng::Mesh> body;
  };

  World* world_ = nullptr;
  std::vector<Flock> flocks_;
  std::map<std::string, SkyKind> kinds_;
  double time_ = 0.0;
  double spawn_timer_ = 0.0;
};

}  // namespace jz
