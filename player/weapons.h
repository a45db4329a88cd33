#pragma once
// Weapon statistics by base, the timeline of one swing and the arrows a bow looses.
#include <array>
#include <string_view>

namespace jz {

// Reach in metres, damage per hit, swing duration in seconds.
struct WeaponStats {
  std::string_view base;
  double reach, dmg, dur;
};

// The first row is bare hands, the fallback for any base not listed.
inline constexpr std::array<WeaponStats, 7> WEAPONS{{
    {"", 2.0, 0.75, 0.35},
    {"spear", 4.4, 1.6, 0.5},
    {"sword", 3.0, 1.5, 0.34},
    {"pickaxe", 2.7, 2.2, 0.55},
    {"knife", 1.9, 0.9, 0.24},
    {"mace", 3.2, 3.0, 0.62},
    {"bow", 34.0, 2.4, 0.45},
}};

// The row a key fights with: its base's, the pickaxe's for "axe", else bare hands'.
const WeaponStats& weapon_stats(std::string_view key);
// "w" (wood) or "s" (stone): the part after the base's "_", "w" when there is none.
std::string_view weapon_variant(std::string_view key);
// True when the base has a row of its own (or is the axe).
bool weapon_known(std::string_view key);

// The swing: wind-up until SWING_WIND_UP of the way, strike after; one hit at SWING_HIT_AT.
inline constexpr double SWING_WIND_UP = 0.35;
inline constexpr double SWING_HIT_AT = 0.45;
inline constexpr float SWING_START = 0.2f;      // shoulder angle at the start (rad)
inline constexpr float SWING_RAISED = -2.1f;    // at the end of the wind-up
inline constexpr float SWING_FOLLOW = 0.75f;    // at the end of the strike
inline constexpr float SWING_SIDEWAYS = 0.25f;  // peak sideways turn of the shoulder
// Shoulder swing angle at progress p in [0, 1].
float swing_angle(double p);

inline constexpr float HIT_LIFT = 1.15f;       // the swing starts this far above the feet
inline constexpr double AUTO_FACE_DEG = 40.0;  // an attack turns toward a target this near its line

// Arrows.
inline constexpr float ARROW_AHEAD = 0.8f;
inline constexpr float ARROW_LIFT = 0.2f;
inline constexpr float ARROW_SPEED = 42.0f;
inline constexpr double ARROW_LIFE = 1.0;
inline constexpr float ARROW_THICK = 0.05f;
inline constexpr float ARROW_LENGTH = 0.85f;
inline constexpr float ARROW_STEEP = 0.98f;  // flights steeper than this keep their turn

}  // namespace jz
