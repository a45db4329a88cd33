#pragma once
// The game scene's sky, ambient light, distance fog and sun.
#include <memory>

#include "engine/assets/image.h"
#include "engine/render/nodes.h"
#include "engine/scene/node.h"

namespace jz {

inline constexpr glm::vec3 SKY_ZENITH{0.34f, 0.53f, 0.8f};
inline constexpr glm::vec3 SKY_HORIZON{0.78f, 0.86f, 0.94f};
inline constexpr glm::vec3 SKY_GROUND{0.56f, 0.61f, 0.64f};
inline constexpr int SKY_W = 512;
inline constexpr int SKY_H = 256;
inline constexpr const char* SKY_HDR = "ui/sky.hdr";

// The 512 x 256 vertical gradient: zenith at the top row, horizon mid-way, ground at the bottom.
eng::Image make_sky_gradient();
// Row colour of the gradient for row y (0 at the top).
glm::vec3 sky_gradient_row(int y);

// The sun light with its colour, orientation and two-split shadows.
std::unique_ptr<eng::DirectionalLight> make_sun();
// Adds the environment holder and then the sun light to root.
void build_environment(eng::Node* root);
// Replaces the sky with the ui/sky.hdr panorama; mode 0 to 3 (seam closed from 2, mipmaps on 0 and 2).
void set_sky_mode(eng::Node* root, int mode);

}  // namespace jz
