#pragma once
// Where bought things appear: a distance along the player's facing, turned with its model.
#include <glm/glm.hpp>

namespace jz {

class Player;

// The yaw of the player's model: its facing plus a half turn while no model is built.
double model_yaw(const Player& p);
// The point dist metres ahead of the player along its facing, at y = 0.
glm::vec3 ahead_of(const Player& p, double dist);

}  // namespace jz
