#pragma once
// The HUD's calls into the player and the world. Each tolerates a missing link; an operation
// the other side does not offer (yet) logs one line naming what was not done.
#include <string>

#include <glm/glm.hpp>

namespace jz {

class Player;
class World;

void player_attack(Player* p);
void player_jump(Player* p);
void player_set_stance(Player* p, int n);
void player_play_emote(Player* p, int n);
void player_set_move(Player* p, float x, float y);
void player_add_look(Player* p, glm::vec2 turn);
void player_set_skin(Player* p, int idx);
void player_set_body(Player* p, const std::string& path);
void player_equip(Player* p, const std::string& weapon);
float player_hp(Player* p);
glm::vec3 player_position(Player* p);

// Snapshot fields read by the capture modes.
struct PlayerState {
  int stance = 0;
  int emote = -1;
  bool attacking = false;
  bool on_floor = false;
  float vy = 0.0f;
};
PlayerState player_state(Player* p);

std::string world_biome_key(World* w, float x, float z);
void world_spawn_animal_near(World* w, const std::string& kind);
void world_spawn_car_near(World* w);

}  // namespace jz
