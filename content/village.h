#pragma once
// The village's spots and house dimensions, shared with the tests and the modes.
#include <array>

namespace jz {

struct VillageSpot {
  double x, z, yaw_deg;
};
inline constexpr std::array<VillageSpot, 5> VILLAGE_SPOTS = {{
    {15, -30, 12}, {-17, -33, -18}, {24, -50, 28}, {-26, -54, -34}, {4, -46, 4},
}};
inline constexpr double PAD_RADIUS = 7.6;
inline constexpr double HOUSE_MIN_GROUND = 1.2;  // sea level + 1.2
inline constexpr double HOUSE_W = 8.0, HOUSE_D = 7.0, HOUSE_H = 3.0, HOUSE_T = 0.3, ROOF_RISE = 1.55;
inline constexpr double LAMP_RANGE_XZ = 18.0;  // lamps farther from the player are always off
inline constexpr int LAMP_BUDGET = 1;

}  // namespace jz
