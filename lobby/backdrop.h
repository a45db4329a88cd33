#pragma once
// The lobby backdrop's tables and mesh makers, shared by the set and its tests.
#include <array>
#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace jz {

// A grove tree: table position in metres, then width and height factors.
struct LobbyTree {
  float x, z, w, h;
};

inline constexpr std::array<LobbyTree, 19> LOBBY_TREES = {{
    {-7.0f, -16.0f, 1.02f, 1.15f},  {-9.6f, -18.4f, 0.9f, 0.92f},   {-5.2f, -19.2f, 1.1f, 1.3f},
    {-11.2f, -22.0f, 0.86f, 1.05f}, {8.2f, -15.2f, 1.04f, 1.22f},   {10.6f, -17.6f, 0.88f, 0.86f},
    {6.4f, -20.0f, 1.12f, 1.34f},   {12.2f, -21.4f, 0.92f, 1.0f},   {1.2f, -26.0f, 1.0f, 1.1f},
    {-2.4f, -28.2f, 0.94f, 0.9f},   {3.8f, -29.6f, 1.08f, 1.28f},   {-4.6f, -31.4f, 0.88f, 1.02f},
    {16.0f, -34.0f, 1.0f, 1.18f},   {-16.0f, -36.0f, 0.92f, 0.94f}, {22.0f, -44.0f, 1.06f, 1.24f},
    {-22.0f, -46.0f, 0.9f, 1.06f},  {0.6f, -52.0f, 1.0f, 1.16f},    {28.0f, -30.0f, 0.86f, 0.88f},
    {-3.6f, -9.2f, 0.74f, 0.8f},
}};

// Where a table entry stands once placed: spread 1.12 times in x and 1.26 times in z.
inline glm::vec3 lobby_tree_position(const LobbyTree& t) { return {1.12f * t.x, 0.0f, 1.26f * t.z}; }

// Vertex colour of the ground at (x, z) from the broad (a) and fine (b) noise values.
glm::vec3 lobby_ground_colour(float a, float b, float x, float z);
// The 61 x 61 ground grid with colours, uvs and indices; 7,200 triangles facing up.
eng::MeshArrays lobby_ground_arrays();
// The 4,200 grass tufts of six blades each, as loose triangles.
eng::MeshArrays lobby_tuft_arrays();

}  // namespace jz
