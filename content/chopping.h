#pragma once
// Constants of felling and drops, shared with the tests and the chop modes.
namespace jz {

inline constexpr double LOG_FALL_SECONDS = 0.7;
inline constexpr float LOG_LIFT = 2.4f;  // log centre above the foot, per unit of size
inline constexpr float LOG_LENGTH = 5.0f;
inline constexpr float LOG_TOP_R = 0.3f;
inline constexpr float LOG_BOTTOM_R = 0.42f;
inline constexpr int LOG_SIDES = 6;
inline constexpr float LOG_TIP_X = 1.45f;  // radians at the end of the fall
inline constexpr float LOG_TIP_Z = 0.2f;
inline constexpr double LOG_SINK = 1.6;

inline constexpr size_t DROP_CAP = 40;
inline constexpr float DROP_EDGE = 0.42f;
inline constexpr double DROP_CLOCK_SPAN = 6.0;
inline constexpr double DROP_HOVER = 0.55;
inline constexpr double DROP_BOB = 0.12;
inline constexpr double DROP_BOB_RATE = 2.4;
inline constexpr double DROP_EASE = 6.0;
inline constexpr double DROP_SPIN = 1.4;
inline constexpr double MAGNET_RANGE = 7.0;
inline constexpr double MAGNET_SPEED = 7.0;
inline constexpr double MAGNET_AIM_Y = 0.9;  // above the player's feet
inline constexpr double PICKUP_RANGE = 1.8;
inline constexpr double PICKUP_HEIGHT = 3.0;

// Wood from a felled tree of size s: 3 s rounded, halves away from zero.
int wood_for_size(double s);

}  // namespace jz
