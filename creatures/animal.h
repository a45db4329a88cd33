#pragma once
// A grazing farm animal: coloured boxes on swinging cylinder legs that wander on dry land,
// pause, run from the focused body (the player) within 9 m, and topple, sink and vanish when
// killed.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/object3d.h"

namespace jz {

class Population;

inline constexpr double ANIMAL_HP = 3.0;
inline constexpr double ANIMAL_SPEED = 1.4;
inline constexpr double CAMEL_SPEED = 1.7;
inline constexpr double CHICKEN_SPEED = 1.1;
inline constexpr double FLEE_DIST = 9.0;
inline constexpr double FLEE_FACTOR = 2.6;
inline constexpr double STAND_CHANCE = 0.35;
inline constexpr double CHANGE_MIN = 2.0, CHANGE_MAX = 5.0;
inline constexpr double WALK_MIN_DIR = 0.05;  // |dir| above this counts as walking
inline constexpr double DRY_MIN_G = 0.6;      // ground below this is water or shore
inline constexpr double CLIMB_MAX_G = 200.0;
inline constexpr double TOPPLE_Z = 1.45;
inline constexpr double TOPPLE_RATE = 4.0;
inline constexpr double SINK_SPEED = 0.35;
inline constexpr double FADE_SECONDS = 2.5;
inline constexpr double LEG_OMEGA = 4.0, CHICKEN_LEG_OMEGA = 7.0;
inline constexpr double LEG_SWING_WALK = 0.35, LEG_SWING_STAND = 0.05;
inline constexpr float LEG_R_HIP = 0.07f, LEG_R_FOOT = 0.06f;
inline constexpr int LEG_SIDES = 8;
inline constexpr float FUR_BRIGHTEN = 1.5f;
inline constexpr float FUR_ROUGHNESS = 0.92f;
inline constexpr const char* FUR_TEXTURE = "ui/tex_fur.png";

// A kind's two colours.
struct KindColours {
  glm::vec3 main;
  glm::vec3 dark;
};
// The colours of a kind; a kind not in the table reads as a sheep.
const KindColours& kind_colours(const std::string& kind);
// True for "sheep", "goat", "cow", "chicken" and "camel".
bool is_animal_kind(const std::string& kind);

class Animal : public eng::Object3D {
 public:
  Animal();

  Population* home = nullptr;  // ground heights, the focus, and where a death is reported
  std::string kind = "sheep";
  double hp = ANIMAL_HP;
  bool alive = true;
  double speed = ANIMAL_SPEED;
  glm::vec3 dir{0.0f};
  double t = 0.0;
  double change_t = 0.0;
  std::vector<eng::Object3D*> legs;
  double fade = 0.0;
  bool managed = false;

  // Called by the creator before the animal enters the scene.
  void setup(const std::string& k, Population* p);
  // One behaviour step of delta seconds.
  void step(double delta);
  // Damage from the player; at 0 hit points the animal dies and leaves its population's list.
  void hit(double dmg);

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  void _build_body();
  void _swing_legs();
};

}  // namespace jz
