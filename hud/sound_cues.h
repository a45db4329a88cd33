#pragma once
// The game's sounds: what happened below the HUD (hits, felled trees, broken rocks, drops,
// hurts, kills, purchases) as the HUD drains it, the player's steps by the ground under them,
// swings and swimming, the animals' calls, the UI's taps and toasts, and the ambience of the
// biome around the player. World sounds fade with their distance from the player and pan
// by their side of the camera.
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "terrain/events.h"

namespace jz {

class Player;
class World;

// Gain of a world sound at d metres: full within 4 m, inverse distance beyond, gone at 60 m.
float distance_gain(float d);
// The step sound for the ground under the player: a built floor is wood, else by biome.
std::string step_sound(int biome, bool on_built_floor);

class SoundCues {
 public:
  // Reads the saved volume into the mixer.
  SoundCues();
  // Stops the ambience loops this HUD started.
  ~SoundCues();
  SoundCues(const SoundCues&) = delete;
  SoundCues& operator=(const SoundCues&) = delete;
  bool background = true;  // ambience loops and animal calls (a mode that listens turns them off)

  // One drained result; listener is the player's position (the sound's distance and side).
  void on_event(const GameEvent& e, const Player* listener);
  // Once a frame: steps, swing and swim, animal calls, ambience gains; money counts a sale.
  void step(double dt, const Player& p, const World& w, int money);
  void ui(const std::string& name);
  // The master volume, 0 to 1, kept in the saved state's "settings" section as "volume".
  float volume() const;
  void set_volume(float v);

 private:
  void _play_at(const std::string& name, glm::vec3 pos, const Player* listener, float gain = 1.0f);
  void _ambience(const Player& p, const World& w);
  void _animal_call(const Player& p, const World& w, double dt);

  double step_phase_ = 0.0;
  double swim_phase_ = 0.0;
  double call_timer_ = 4.0;
  bool was_attacking_ = false;
  int last_money_ = -1;
  std::array<int, 3> amb_voices_{};  // wind, birds, surf
};

}  // namespace jz
