#pragma once
// Constants and helpers of tree and rock placement, shared by felling and the tests.
#include <cstdint>

#include "engine/scene/transform.h"

namespace jz {

inline constexpr int TREES_MIN = 4, TREES_MAX = 8;
inline constexpr int PROXIES_PER_TREE = 3;
inline constexpr double TREE_S_MIN = 0.85, TREE_S_MAX = 1.6;
inline constexpr double TREE_HP = 3.0;
inline constexpr double ROCK_HP = 3.0;
inline constexpr size_t ROCK_CAP = 50;  // no new rocks while more than this many exist
inline constexpr float HIDDEN_SCALE = 0.001f;
inline constexpr float HIDDEN_Y = -500.0f;

// A uniform scale of 0.001 at (0, -500, 0): the slot shows nothing.
eng::Transform3D hidden_transform();
int64_t tree_seed(int cx, int cz);
int64_t rock_seed(int cx, int cz);

}  // namespace jz
