// The weapon held in the procedural body's right hand: a wooden shaft and the parts of its
// base, boxes and triangular prisms in wood or stone, pointing along the holder's -z.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "player/body_tables.h"
#include "player/player.h"

namespace jz {

namespace {

// Rebuilds the held weapon as children of weapon_node each time _equip_mesh runs. The weapon key
// splits into a base, which picks the shaft and the matching rows of the parts table, and a
// variant, which only decides the material of ByVariant parts. Sizes and centres are given in the
// weapon's own frame, and the node as a whole is turned to suit the hand. A base without rows gets
// the shaft alone, and an empty key leaves the node empty.
enum class Stuff { Wood, Stone, ByVariant };  // ByVariant: stone for "s", else wood
enum class Shape { Box, Prism };

// Rows are matched by base, and each match adds one mesh, so a weapon has as many rows as it has
// parts besides the shaft. rot_deg is in degrees, and {} means no turn.
struct WeaponPart {
  std::string_view base;
  const char* name;
  Shape shape;
  glm::vec3 size, centre;
  glm::vec3 rot_deg;
  Stuff stuff;
};

struct Shaft {
  glm::vec3 size, centre;
};
constexpr Shaft SHAFT{{0.07f, 0.07f, 1.5f}, {0.0f, 0.0f, -0.55f}};
// Ends at z -2.3, while the spear's tip starts at -2.19, so the two overlap by 0.11.
constexpr Shaft SPEAR_SHAFT{{0.08f, 0.08f, 2.6f}, {0.0f, 0.0f, -1.0f}};

constexpr float MACE_HEAD_Z = -1.42f;
constexpr float MACE_SPIKE_OUT = 0.2f;
constexpr glm::vec3 MACE_SPIKE{0.09f};

// A turn of 90 about z lays a part's tall y side across x, so the axe head is 0.36 wide. A prism's
// apex is at +y: -90 about x points it forward to -z, and 90 points it back to +z.
constexpr std::array<WeaponPart, 16> WEAPON_PARTS{{
    {"spear", "Tip", Shape::Box, {0.12f, 0.12f, 0.42f}, {0, 0, -2.4f}, {}, Stuff::ByVariant},
    {"sword", "Blade", Shape::Box, {0.1f, 0.3f, 1.1f}, {0, 0.06f, -1.5f}, {}, Stuff::ByVariant},
    {"sword", "Guard", Shape::Box, {0.34f, 0.08f, 0.1f}, {0, 0, -0.98f}, {}, Stuff::Wood},
    {"knife", "Blade", Shape::Box, {0.07f, 0.19f, 0.62f}, {0, 0.04f, -1.02f}, {}, Stuff::Stone},
    {"knife", "Guard", Shape::Box, {0.14f, 0.06f, 0.06f}, {0, 0.04f, -0.78f}, {}, Stuff::Wood},
    {"mace", "Head", Shape::Box, {0.3f, 0.3f, 0.3f}, {0, 0, MACE_HEAD_Z}, {}, Stuff::Stone},
    {"mace", "Spike", Shape::Box, MACE_SPIKE, {MACE_SPIKE_OUT, 0, MACE_HEAD_Z}, {}, Stuff::Stone},
    {"mace", "Spike", Shape::Box, MACE_SPIKE, {-MACE_SPIKE_OUT, 0, MACE_HEAD_Z}, {}, Stuff::Stone},
    {"mace", "Spike", Shape::Box, MACE_SPIKE, {0, MACE_SPIKE_OUT, MACE_HEAD_Z}, {}, Stuff::Stone},
    {"mace", "Spike", Shape::Box, MACE_SPIKE, {0, -MACE_SPIKE_OUT, MACE_HEAD_Z}, {}, Stuff::Stone},
    {"bow", "Limb", Shape::Box, {0.09f, 1.25f, 0.1f}, {-0.02f, 0.16f, -0.6f}, {}, Stuff::Wood},
    {"bow", "String", Shape::Box, {0.02f, 1.22f, 0.02f}, {-0.02f, 0.16f, -0.69f}, {}, Stuff::Stone},
    {"axe", "Head", Shape::Box, {0.13f, 0.36f, 0.13f}, {0, 0, -1.26f}, {0, 0, 90}, Stuff::Stone},
    {"pickaxe", "Bar", Shape::Box, {0.11f, 0.3f, 0.11f}, {0, 0, -1.22f}, {0, 0, 90}, Stuff::Stone},
    {"pickaxe", "FrontSpike", Shape::Prism, {0.11f, 0.34f, 0.11f}, {0, 0, -1.4f}, {-90, 0, 0}, Stuff::Stone},
    {"pickaxe", "BackSpike", Shape::Prism, {0.09f, 0.16f, 0.09f}, {0, 0, -1.12f}, {90, 0, 0}, Stuff::Stone},
}};

constexpr float WOOD_ROUGHNESS = 0.8f;
constexpr float STONE_ROUGHNESS = 0.7f;

std::shared_ptr<eng::StandardMaterial> weapon_mat(const char* texture, float roughness) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_texture = eng::load_texture(texture);
  m->roughness = roughness;
  return m;
}

// A prism of triangular section, size.x wide at its foot, size.y high with the apex centred
// on top, size.z deep; flat-shaded, centred on the origin.
std::shared_ptr<eng::Mesh> make_prism(glm::vec3 size) {
  const glm::vec3 h = size * 0.5f;
  const std::array<glm::vec2, 3> section{{{-h.x, -h.y}, {h.x, -h.y}, {0.0f, h.y}}};
  eng::MeshArrays a;
  // Adds one flat convex face. Points are copied per triangle, not shared between faces, so every
  // face keeps its own normal and its edges stay sharp.
  auto face = [&](std::initializer_list<glm::vec3> pts, std::initializer_list<glm::vec2> uvs) {
    std::vector<glm::vec3> p(pts);
    std::vector<glm::vec2> t(uvs);
    glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    glm::vec3 mid(0.0f);
    for (const glm::vec3& q : p) mid += q / float(p.size());
    // The prism surrounds the origin, so an outward normal always agrees with the direction to the
    // face's middle. This lets callers list points in either order; the back triangle, given in
    // the same order as the front one, is turned here. Points and uvs are reversed together to
    // stay paired.
    if (glm::dot(n, mid) < 0.0f) {  // wound inward: turn it so the face looks out
      std::reverse(p.begin(), p.end());
      std::reverse(t.begin(), t.end());
      n = -n;
    }
    // A fan from the first point: a quad becomes triangles 0,1,2 and 0,2,3.
    for (size_t i = 1; i + 1 < p.size(); ++i)
      for (size_t k : {size_t(0), i, i + 1}) {
        a.positions.push_back(p[k]);
        a.normals.push_back(n);
        a.uvs.push_back(t[k]);
      }
  };
  auto at = [&](int i, float z) { return glm::vec3(section[i], z); };
  face({at(0, h.z), at(1, h.z), at(2, h.z)}, {{0, 0}, {1, 0}, {0.5f, 1}});
  face({at(0, -h.z), at(1, -h.z), at(2, -h.z)}, {{0, 0}, {1, 0}, {0.5f, 1}});
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    face({at(i, -h.z), at(j, -h.z), at(j, h.z), at(i, h.z)}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  }
  eng::generate_tangents(a);
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(a));
  return mesh;
}

}  // namespace

void Player::_equip_mesh(const std::string& w) {
  if (!weapon_node) return;  // an avatar body draws no weapon
  while (weapon_node->child_count() > 0) weapon_node->remove_child(weapon_node->child(0));
  // The body's front is its +z, and the weapon frame's front is -z: turn the frame about.
  weapon_node->set_rotation({0.0f, float(M_PI), 0.0f});
  // This comes after the children are removed, so an empty key also puts the old weapon away.
  if (w.empty()) return;

  const std::string_view base = weapon_base(w);
  // Only the exact variant "s" counts as stone; any other suffix is treated as wood.
  const bool stone_variant = weapon_variant(w) == "s";
  // Both materials are made anew for each equip and shared by the parts of that one weapon.
  auto wood = weapon_mat("ui/tex_wood.png", WOOD_ROUGHNESS);
  auto stone = weapon_mat("ui/tex_stone.png", STONE_ROUGHNESS);
  auto add_part = [&](const char* name, std::shared_ptr<eng::Mesh> mesh, glm::vec3 centre, glm::vec3 rot_deg,
                      const std::shared_ptr<eng::StandardMaterial>& mat) {
    auto mi = std::make_unique<eng::MeshInstance>(name);
    mi->mesh = std::move(mesh);
    mi->material_override = mat;
    mi->set_position(centre);
    if (rot_deg != glm::vec3(0.0f)) mi->set_rotation(glm::radians(rot_deg));
    weapon_node->add(std::move(mi));
  };

  const Shaft& shaft = base == "spear" ? SPEAR_SHAFT : SHAFT;
  add_part("Shaft", eng::make_box(shaft.size), shaft.centre, glm::vec3(0.0f), wood);
  for (const WeaponPart& p : WEAPON_PARTS) {
    if (p.base != base) continue;
    // Fixed parts ignore the variant: "sword_s" gets a stone blade but keeps its wooden guard.
    const bool is_stone = p.stuff == Stuff::Stone || (p.stuff == Stuff::ByVariant && stone_variant);
    add_part(p.name, p.shape == Shape::Prism ? make_prism(p.size) : eng::make_box(p.size), p.centre,
             p.rot_deg, is_stone ? stone : wood);
  }
}

}  // namespace jz
