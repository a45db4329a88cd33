// The lobby's fixed 3D set: environment and sun, grassy ground with tufts, a collision floor,
// the shop building, the grove of card trees, the hero figure and the camera.
#include "lobby/backdrop.h"

#include <algorithm>
#include <cmath>

#include "content/shop_building.h"
#include "content/tree_meshes.h"
#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "engine/core/rng.h"
#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/texture.h"
#include "lobby/menu.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"

namespace jz {

namespace {

// Builds the whole scene in code and hands each node to the menu through add. The ground and tuft
// makers return plain vertex arrays from fixed noise and random seeds, and _lobby_ground wraps
// them in meshes and materials. _build_3d runs the steps and ends with the camera; it and
// _build_hero keep the pointers that add returns in lobby_cam and hero for later use. LOBBY_TREES
// feeds both the ground tint and the placed trees, so editing the table changes both.
constexpr glm::vec3 LOBBY_FOG{0.55f, 0.63f, 0.72f};
constexpr int GRID = 60;
constexpr float GROUND_HALF = 60.0f;
constexpr int TUFTS = 4200;
constexpr int BLADES = 6;

glm::vec3 mix(glm::vec3 c, glm::vec3 d, float f) { return c + (d - c) * f; }

std::shared_ptr<eng::Texture> ui_texture(const std::string& name) {
  return eng::load_texture("ui/" + name, {.mipmaps = true, .filter = true, .repeat = true});
}

}  // namespace

glm::vec3 lobby_ground_colour(float a, float b, float x, float z) {
  glm::vec3 c(0.42f + 0.1f * a, 0.47f + 0.1f * a, 0.33f + 0.08f * a);
  float dmin = 1e9f;
  for (const LobbyTree& t : LOBBY_TREES) dmin = std::min(dmin, std::hypot(x - t.x, z - t.z));
  // Full at a table position and gone 6.5 m away. At 3.25 m shade is 0.5, which mixes in 30% of
  // the darker green.
  const float shade = std::clamp(1.0f - dmin / 6.5f, 0.0f, 1.0f);
  c = mix(c, {0.27f, 0.33f, 0.21f}, 0.6f * shade);
  c = mix(c, {0.58f, 0.54f, 0.37f}, 0.3f * std::clamp(a + 0.25f, 0.0f, 1.0f));
  // No dirt up to b = 0.12, full from about 0.65. At b = 0.32 dirt is 0.38, so about 30% of the
  // brown is mixed in. It comes last and so covers the shade and dry-grass tints.
  const float dirt = std::clamp((b - 0.12f) * 1.9f, 0.0f, 1.0f);
  return mix(c, {0.46f, 0.39f, 0.26f}, 0.8f * dirt);
}

eng::MeshArrays lobby_ground_arrays() {
  eng::FractalNoise broad, fine;
  broad.seed = 11;
  broad.octaves = 3;
  broad.period = 34;
  fine.seed = 23;
  fine.octaves = 2;
  fine.period = 8;
  eng::MeshArrays a;
  // 120 m over 60 cells makes 2 m cells. The loops run to GRID inclusive, as 60 cells need 61
  // points a side.
  const float step = 2.0f * GROUND_HALF / GRID;
  for (int i = 0; i <= GRID; ++i)
    for (int j = 0; j <= GRID; ++j) {
      const float x = -GROUND_HALF + i * step, z = -GROUND_HALF + j * step;
      const float na = float(broad.get_noise_2d(x, z)), nb = float(fine.get_noise_2d(x, z));
      a.positions.push_back({x, 0.0f, z});
      a.normals.push_back({0.0f, 1.0f, 0.0f});  // a flat grid's smooth normals
      // The texture repeats every 4.6 m, so it has to be loaded with repeat on, as ui_texture
      // does.
      a.uvs.push_back(glm::vec2(x, z) / 4.6f);
      a.colors.push_back(glm::vec4(lobby_ground_colour(na, nb, x, z), 1.0f));
    }
  const uint32_t row = GRID + 1;
  for (uint32_t i = 0; i < GRID; ++i)
    for (uint32_t j = 0; j < GRID; ++j) {
      // Vertices were pushed with j running fastest, so a1 is one step along z and b0 one step
      // along x. The first cell uses 0, 1, 61 and 62. Changing the loop order above would break
      // both this and the winding.
      const uint32_t a0 = i * row + j, a1 = a0 + 1, b0 = a0 + row, b1 = b0 + 1;
      // Counter-clockwise seen from above, so the front faces look up.
      a.indices.insert(a.indices.end(), {a0, a1, b0, a1, b1, b0});
    }
  eng::generate_tangents(a);
  return a;
}

eng::MeshArrays lobby_tuft_arrays() {
  // The draws come in a fixed order from a fixed seed, so adding, removing or moving an r() call
  // changes the tufts after it.
  eng::Pcg32 rng(5);
  auto r = [&] { return float(rng.uniform()); };
  eng::MeshArrays a;
  a.positions.reserve(TUFTS * BLADES * 3);
  for (int t = 0; t < TUFTS; ++t) {
    const float angle = r() * 2.0f * float(M_PI);
    // The square root spreads tufts roughly evenly over the area; a plain draw would crowd them
    // near the middle. Distances run from 1.2 m to 28.2 m, and a draw of 0.25 gives 14.7 m.
    const float radius = 1.2f + std::sqrt(r()) * 27.0f;
    const float s = 0.65f + r() * 0.8f;
    const glm::vec3 centre(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    for (int b = 0; b < BLADES; ++b) {
      const float beta = r() * 2.0f * float(M_PI);
      const float h = (0.06f + r() * 0.09f) * s;
      const float lx = (r() - 0.5f) * 0.16f * s;
      const float lz = (r() - 0.5f) * 0.16f * s;
      const float k = 0.72f + r() * 0.5f;
      // The six blades of a tuft share its centre and differ in heading, height, lean and
      // brightness. Each is one triangle, dark at its two base corners and lighter at the tip, so
      // the colour blends up the blade.
      const glm::vec3 side = glm::vec3(std::cos(beta), 0.0f, std::sin(beta)) * 0.042f * s;
      const glm::vec4 base(0.1f * k, 0.22f * k, 0.07f * k, 1.0f), tip(0.3f * k, 0.52f * k, 0.2f * k, 1.0f);
      for (const auto& [p, c] : {std::pair{centre - side, base}, std::pair{centre + side, base},
                                 std::pair{centre + glm::vec3(lx, h, lz), tip}}) {
        a.positions.push_back(p);
        // Normals point up instead of along the blade's face, so blades take the light as the flat
        // ground does, whichever way they turn.
        a.normals.push_back({0.0f, 1.0f, 0.0f});
        a.colors.push_back(c);
      }
    }
  }
  return a;
}

void Menu::_build_3d() {
  auto env = std::make_shared<eng::Environment>();
  env->background = eng::Environment::Background::Color;
  env->background_color = {0.42f, 0.55f, 0.72f};
  env->ambient_color = {0.6f, 0.62f, 0.66f};
  env->ambient_energy = 0.9f;
  env->ambient_sky_contribution = 0.0f;
  env->fog_enabled = true;
  env->fog_color = LOBBY_FOG;
  env->fog_depth_begin = 30.0f;
  env->fog_depth_end = 120.0f;
  auto holder = std::make_unique<eng::EnvironmentHolder>("LobbyEnv");
  holder->environment = std::move(env);
  add(std::move(holder));

  auto sun = std::make_unique<eng::DirectionalLight>("LobbySun");
  sun->energy = 1.2f;
  sun->color = {1.0f, 0.95f, 0.86f};
  sun->set_rotation({glm::radians(-42.0f), glm::radians(-30.0f), 0.0f});
  sun->shadow_enabled = true;
  sun->shadow_mode = eng::DirectionalLight::ShadowMode::Parallel2Splits;
  sun->shadow_max_distance = 100.0f;
  sun->split_1 = 0.22f;
  sun->blend_splits = false;
  sun->shadow_bias = 0.02f;
  add(std::move(sun));

  _lobby_ground();

  auto floor = std::make_unique<eng::StaticBody>("LobbyFloor");
  floor->set_position({0.0f, -0.1f, 0.0f});
  floor->add(std::make_unique<eng::CollisionShape>(eng::make_box_shape({60.0f, 0.1f, 60.0f}), "FloorBox"));
  add(std::move(floor));

  ShopBuilding::build(this, {-16.0f, 0.0f, -17.0f}, 180.0f);
  _lobby_trees();
  _build_hero({0.0f, 0.0f, 2.4f});

  auto cam = std::make_unique<eng::Camera>("LobbyCamera");
  cam->fov_deg = 54.0f;
  cam->far_plane = 300.0f;
  // cam is empty after the move, so the camera is reached through lobby_cam from here on.
  lobby_cam = add(std::move(cam));
  lobby_cam->set_position({0.0f, 1.41f, 10.9f});
  // Needs the position set first, because the direction is taken from where the camera stands.
  lobby_cam->look_at({0.0f, -1.53f, 0.0f});
  lobby_cam->make_current();
}

void Menu::_lobby_ground() {
  auto ground_mat = std::make_shared<eng::StandardMaterial>();
  ground_mat->albedo_texture = ui_texture("tex_grass.png");
  ground_mat->vertex_color_use_as_albedo = true;
  ground_mat->vertex_color_is_srgb = true;
  ground_mat->roughness = 0.95f;
  ground_mat->cast_shadows = false;
  auto ground_mesh = std::make_shared<eng::Mesh>();
  ground_mesh->add_surface(lobby_ground_arrays(), ground_mat);
  auto ground = std::make_unique<eng::MeshInstance>("LobbyGround");
  ground->mesh = ground_mesh;
  ground->cast_shadow = eng::ShadowCasting::Off;
  add(std::move(ground));

  auto surround_mat = std::make_shared<eng::StandardMaterial>();
  surround_mat->unshaded = true;
  // Unlit and in the fog's own colour, so the plane beyond the ground's edge matches the distance
  // haze whatever the sun does.
  surround_mat->albedo_color = glm::vec4(LOBBY_FOG, 1.0f);
  surround_mat->cast_shadows = false;
  auto surround = std::make_unique<eng::MeshInstance>("LobbySurround");
  surround->mesh = eng::make_plane({900.0f, 900.0f});
  surround->material_override = surround_mat;
  surround->cast_shadow = eng::ShadowCasting::Off;
  // Set 6 cm lower because the plane also runs under the ground; at equal height the two would
  // flicker.
  surround->set_position({0.0f, -0.06f, 0.0f});
  add(std::move(surround));

  auto tuft_mat = std::make_shared<eng::StandardMaterial>();
  tuft_mat->vertex_color_use_as_albedo = true;
  tuft_mat->vertex_color_is_srgb = true;
  // A blade is a single triangle and would vanish from behind with culling on.
  tuft_mat->cull = eng::Material::Cull::Disabled;
  tuft_mat->roughness = 1.0f;
  tuft_mat->cast_shadows = false;
  auto tuft_mesh = std::make_shared<eng::Mesh>();
  tuft_mesh->add_surface(lobby_tuft_arrays(), tuft_mat);
  auto tufts = std::make_unique<eng::MeshInstance>("LobbyTufts");
  tufts->mesh = tuft_mesh;
  tufts->cast_shadow = eng::ShadowCasting::Off;
  add(std::move(tufts));
}

void Menu::_lobby_trees() {
  // The card trees need materials to build from; a lone height field serves, no world runs.
  HeightField field;
  field.make_noises();
  // materials is built from field, so field is declared first and outlives it.
  TerrainMaterials materials(field);
  auto trunk = std::make_shared<eng::StandardMaterial>();
  trunk->albedo_texture = ui_texture("tex_wood.png");
  trunk->albedo_color = {0.34f, 0.27f, 0.21f, 1.0f};
  trunk->roughness = 0.95f;
  std::vector<std::shared_ptr<eng::Mesh>> variants;
  for (int v = 0; v < TREE_VARIANTS; ++v) {
    CardTree t = build_card_tree(materials, v);
    // Only surface 0 is replaced; all variants share this one trunk material.
    t.mesh->set_surface_material(0, trunk);
    variants.push_back(t.mesh);
  }
  for (size_t i = 0; i < LOBBY_TREES.size(); ++i) {
    const LobbyTree& e = LOBBY_TREES[i];
    auto tree = std::make_unique<eng::MeshInstance>("LobbyTree" + std::to_string(i));
    // Trees take the variants in turn and share their meshes, so a change to one mesh shows on
    // each tree that uses it.
    tree->mesh = variants[i % variants.size()];
    tree->cast_shadow = eng::ShadowCasting::On;
    // Turns each tree 67 degrees further than the last, so trees sharing a mesh do not look alike.
    // Tree 6 gets 402 - 360 = 42 degrees.
    tree->set_rotation({0.0f, glm::radians(float((67 * i) % 360)), 0.0f});
    // The table's factors are scaled again here: the first tree's 1.02 and 1.15 become about 0.96
    // in width and 0.83 in height.
    tree->set_scale({0.94f * e.w, 0.72f * e.h, 0.94f * e.w});
    tree->set_position(lobby_tree_position(e));
    add(std::move(tree));
  }
  eng::log("LOBBY trees card n=", LOBBY_TREES.size(), " variants=", variants.size());
}

void Menu::_build_hero(glm::vec3 pos) {
  hero = add(std::make_unique<Player>());
  // Without a world the player's physics step does nothing: the figure neither falls nor moves.
  hero->world = nullptr;
  hero->set_global_position(pos);
  hero->facing_y = float(M_PI);  // the body's model turns to face the camera
  hero->set_skin(skin_sel);
  if (hero->shadow_blob) hero->shadow_blob->visible = false;
  // Turns the whole node, on top of the half turn already given through facing_y.
  hero->set_rotation({0.0f, glm::radians(HERO_TURN_DEG), 0.0f});
}

}  // namespace jz
