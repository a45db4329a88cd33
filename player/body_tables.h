#pragma once
// Data tables of the character's look and posture: skins, stance targets, the per-weapon
// body stance and right-arm carry.
#include <array>
#include <glm/glm.hpp>
#include <string_view>

namespace jz {

struct Skin {
  glm::vec3 cloth, cloth2, skin, dark;
};

inline constexpr std::array<Skin, 6> SKINS{{
    {{0.44f, 0.47f, 0.4f}, {0.46f, 0.4f, 0.3f}, {0.7f, 0.52f, 0.38f}, {0.1f, 0.1f, 0.11f}},
    {{0.3f, 0.34f, 0.48f}, {0.22f, 0.25f, 0.34f}, {0.78f, 0.6f, 0.44f}, {0.08f, 0.08f, 0.12f}},
    {{0.52f, 0.29f, 0.26f}, {0.38f, 0.22f, 0.19f}, {0.66f, 0.46f, 0.32f}, {0.12f, 0.07f, 0.07f}},
    {{0.58f, 0.52f, 0.36f}, {0.42f, 0.36f, 0.24f}, {0.8f, 0.64f, 0.48f}, {0.14f, 0.12f, 0.09f}},
    {{0.26f, 0.3f, 0.28f}, {0.17f, 0.19f, 0.18f}, {0.58f, 0.4f, 0.3f}, {0.05f, 0.05f, 0.06f}},
    {{0.68f, 0.68f, 0.64f}, {0.5f, 0.5f, 0.46f}, {0.74f, 0.56f, 0.42f}, {0.16f, 0.16f, 0.16f}},
}};

// Model height offset and pitch the body eases toward, per stance (0 standing, 1 seated,
// 2 lying, 3 lowered). The model pivots about its feet, so the lying pitch alone lays the
// body on its back on the ground; a further drop would bury it.
struct StanceTarget {
  float height, pitch;
};
inline constexpr std::array<StanceTarget, 4> STANCE_TARGETS{
    {{0.0f, 0.0f}, {-0.34f, 0.0f}, {0.0f, -1.35f}, {-0.55f, 0.0f}}};

// Camera target height above the feet, per stance.
inline constexpr std::array<float, 4> STANCE_CAM_HEIGHT{1.72f, 1.12f, 0.62f, 1.3f};
// Movement speed factor per stance.
inline constexpr std::array<float, 4> STANCE_SPEED{1.0f, 0.5f, 0.25f, 0.8f};

// Leg offsets (p0 right hip, p1 left hip, p2 hip spread), body lean p3 and drop p4.
struct BodyPose {
  float p0, p1, p2, p3, p4;
};
// Right arm carry: shoulder swing c1, shoulder sideways c2, elbow c3.
struct Carry {
  float c1, c2, c3;
};
struct WeaponStance {
  std::string_view base;
  BodyPose pose;
  Carry carry;
};

inline constexpr std::array<WeaponStance, 7> WEAPON_STANCES{{
    {"axe", {0.34f, -0.26f, 0.1f, -0.08f, 0.04f}, {-0.12f, -0.7f, -0.34f}},
    {"spear", {-0.3f, 0.42f, 0.16f, -0.14f, 0.1f}, {-0.62f, -1.02f, -0.42f}},
    {"sword", {-0.12f, 0.14f, 0.05f, 0.02f, 0.0f}, {-1.85f, -0.45f, -0.2f}},
    {"pickaxe", {0.26f, -0.2f, 0.14f, -0.1f, 0.03f}, {-1.38f, -0.42f, -0.6f}},
    {"knife", {0.18f, -0.14f, 0.08f, 0.02f, 0.06f}, {-0.34f, -0.34f, -0.5f}},
    {"mace", {-0.16f, 0.24f, 0.18f, -0.06f, 0.05f}, {-0.98f, -0.64f, -0.46f}},
    {"bow", {0.3f, -0.36f, 0.2f, 0.0f, 0.02f}, {-0.35f, -0.95f, -1.15f}},
}};
// Bare hands and any base not in the table.
inline constexpr WeaponStance DEFAULT_STANCE{"", {0.0f, 0.0f, 0.085f, 0.0f, 0.0f}, {-0.3f, -0.2f, -0.24f}};

// The part of a weapon key before its first "_" unless that "_" leads ("sword_s" -> "sword").
std::string_view weapon_base(std::string_view key);
// The stance row for a weapon key; bare hands and unknown bases give the default row.
const WeaponStance& weapon_stance(std::string_view key);

}  // namespace jz
