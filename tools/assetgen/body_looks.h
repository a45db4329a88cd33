/*
 * Keeps a compile-time table of human body descriptions and a lookup by name. A caller passes a
 * name to find_body_look and reads the row through the returned pointer; the clip maker does this
 * to pick the body its rig is built from. The data is constant and inline, so the sources that
 * include it share one copy and nothing has to be set up first.
 */
#pragma once
// Build, colours and clothes of each avatar body; the bodies, their textures and the
// picker portraits all read this table.

#include <glm/glm.hpp>
#include <string_view>

namespace jz::assetgen {

enum class Hair { Short, Long, Thin };

// Rows fill these fields by position, so a field added or moved here needs the same change in each
// row; two swapped floats would still compile.
struct BodyLook {
  std::string_view name;
  float height;     // metres, feet to crown
  float girth;      // 1 = average torso and limb thickness
  float shoulders;  // 1 = average shoulder width
  float hips;       // 1 = average hip width
  glm::vec3 skin, hair_col, shirt, trousers, shoes;
  Hair hair;
  bool long_sleeves;
};

// Male_Adult_01 has to stay in the table, because the clip maker dereferences its lookup directly.
inline constexpr BodyLook BODY_LOOKS[] = {
    {"Female_Adult_01",
     1.68f,
     0.92f,
     0.9f,
     1.08f,
     {0.86f, 0.67f, 0.53f},
     {0.24f, 0.15f, 0.09f},
     {0.18f, 0.52f, 0.54f},
     {0.16f, 0.22f, 0.38f},
     {0.85f, 0.84f, 0.8f},
     Hair::Long,
     false},
    {"Female_Adult_02",
     1.72f,
     1.0f,
     0.92f,
     1.12f,
     {0.6f, 0.42f, 0.3f},
     {0.07f, 0.06f, 0.06f},
     {0.82f, 0.62f, 0.2f},
     {0.34f, 0.36f, 0.22f},
     {0.3f, 0.2f, 0.14f},
     Hair::Long,
     true},
    {"Male_Adult_01",
     1.8f,
     1.0f,
     1.0f,
     1.0f,
     {0.78f, 0.58f, 0.44f},
     {0.12f, 0.08f, 0.05f},
     {0.42f, 0.47f, 0.36f},
     {0.46f, 0.38f, 0.27f},
     {0.22f, 0.16f, 0.12f},
     Hair::Short,
     false},
    {"Male_Adult_02",
     1.84f,
     1.18f,
     1.1f,
     1.05f,
     {0.52f, 0.36f, 0.26f},
     {0.05f, 0.05f, 0.05f},
     {0.6f, 0.16f, 0.14f},
     {0.2f, 0.27f, 0.42f},
     {0.12f, 0.12f, 0.13f},
     Hair::Short,
     true},
    {"Male_Adult_03",
     1.79f,
     0.9f,
     0.96f,
     0.95f,
     {0.92f, 0.76f, 0.64f},
     {0.62f, 0.46f, 0.24f},
     {0.82f, 0.83f, 0.82f},
     {0.26f, 0.27f, 0.29f},
     {0.42f, 0.28f, 0.16f},
     Hair::Short,
     false},
    {"Male_Elder_01",
     1.74f,
     1.1f,
     0.98f,
     1.06f,
     {0.8f, 0.62f, 0.5f},
     {0.78f, 0.78f, 0.76f},
     {0.7f, 0.64f, 0.5f},
     {0.36f, 0.28f, 0.2f},
     {0.2f, 0.15f, 0.11f},
     Hair::Thin,
     true},
    {"Male_Young_01",
     1.66f,
     0.88f,
     0.92f,
     0.94f,
     {0.7f, 0.5f, 0.36f},
     {0.06f, 0.05f, 0.05f},
     {0.22f, 0.38f, 0.7f},
     {0.4f, 0.42f, 0.44f},
     {0.9f, 0.9f, 0.9f},
     Hair::Short,
     true},
};

// Exact, case-sensitive scan in which the first match wins. The pointer refers to static storage,
// so it stays valid for the whole run; an unknown name gives null.
constexpr const BodyLook* find_body_look(std::string_view name) {
  for (const BodyLook& b : BODY_LOOKS)
    if (b.name == name) return &b;
  return nullptr;
}

}  // namespace jz::assetgen
