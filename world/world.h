#pragma once
// The island world: the owner of its parts (the terrain, the animals, the drops, the forest and
// rocks, the village and shop), of the queue of results for the layers above and of the focus
// it follows. Its own work is the order of set-up and of each frame; the operations other code
// calls by name forward to the part that does them.
#include <glm/glm.hpp>
#include <string>

#include "content/drops.h"
#include "content/forest.h"
#include "content/village.h"
#include "creatures/population.h"
#include "engine/scene/object3d.h"
#include "terrain/events.h"
#include "terrain/terrain.h"

namespace jz {

class World : public eng::Object3D {
 public:
  World();
  ~World() override;

  // Results for the layers above (the HUD drains it each frame).
  EventQueue events;
  // What the world streams around; null body: nothing streams yet.
  Focus focus;
  glm::vec3 world_origin{0.0f};  // the world never shifts: always zero
  // The direction sunlight travels, read from the sun during set-up.
  glm::vec3 sun_dir = glm::normalize(glm::vec3(0.55f, -0.78f, 0.3f));
  // Where the player starts, from the saved map; set at the end of set-up.
  glm::dvec2 start_xz{0.0, 0.0};

  Terrain terrain;
  Population population;
  Drops drops;
  Forest forest;
  Village village;

  int biome_at(double x, double z) const;
  double height_at(double x, double z) const;
  double ground_at(double x, double z) const;
  glm::vec4 ground_color(int b, double h, double x, double z) const;
  std::string biome_key_ar(double x, double z) const;
  glm::dvec2 start_for(const std::string& kind, double max_h = START_MAX_H) const;
  bool has_chunk_at(double x, double z) const;
  void ensure_chunk_at(double x, double z);
  HitTarget chop(glm::vec3 origin, glm::vec3 dir, double reach, double dmg);
  HitTarget aim(glm::vec3 origin, glm::vec3 dir, double reach, std::optional<double> facing = {}) const;
  int populate_animals(int n);
  void spawn_animal_near(const std::string& kind);
  void spawn_car_near();

  // The per-frame work that follows the focus, for the focus at p.
  void step_around(glm::dvec2 p, double delta);
  int frames_seen() const { return frames_seen_; }

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  void _register_chunk_content();
  void _set_up();
  void _read_sun();
  void _frame_diagnostics();
  void _log_fps();

  int frames_seen_ = 0;
};

}  // namespace jz
