#pragma once
// Where bought things appear: a distance along the focus's facing.
#include <glm/glm.hpp>

namespace jz {

struct Focus;

// The point dist metres ahead of the focused body along its facing, at y = 0. The body must
// exist.
glm::vec3 ahead_of(const Focus& focus, double dist);

}  // namespace jz
