// The shop building: floor slab, back and side walls with collision, a dark roof, the red and
// white awning, counter, shelves, warm lights and the sign; one builder for both versions.
#include "content/shop_building.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/static_merge.h"
#include "engine/render/texture.h"
#include "terrain/boxes.h"

namespace jz {

namespace {

// Builds the shop from boxes in a local frame whose open front faces -z. ShopBuilding::build and
// build_world each fill a ShopStyle with materials, sizes, lights and signs, and build_shop turns
// it into nodes under one root. Meshes are added first, then collision for three walls, and
// merging comes last so that it finds the finished set. build_world also takes back the sign nodes
// to log where they ended up.
constexpr float DEG = glm::pi<float>() / 180.0f;
constexpr int STRIPES = 10;
constexpr const char* SIGN_IMAGE = "ui/t_shop.png";
constexpr glm::vec3 SKY_FILL{180 / 255.0f, 205 / 255.0f, 234 / 255.0f};
constexpr glm::vec3 GROUND_FILL{70 / 255.0f, 80 / 255.0f, 45 / 255.0f};
constexpr glm::vec3 GREY{0.78f, 0.77f, 0.74f};

using Mat = std::shared_ptr<eng::StandardMaterial>;

Mat lit(glm::vec3 albedo, float rough = 1.0f) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_color = glm::vec4(albedo, 1.0f);
  m->roughness = rough;
  return m;
}

// The emission adds a constant glow on top of the lit colour, so surfaces under the roof do not go
// black where little light reaches.
Mat lit_glow(glm::vec3 albedo, float rough, glm::vec3 emission, float energy) {
  auto m = lit(albedo, rough);
  m->emission_enabled = true;
  m->emission = emission;
  m->emission_energy = energy;
  return m;
}

struct Light {
  glm::vec3 pos, color;
  float energy, range;
};

// Everything in which the world's version and the lobby's differ.
struct ShopStyle {
  // build_shop dereferences floor, back, shelf and counter without a test, so both builders must
  // set them. door_wood may stay null while world_door is false.
  Mat grey, dark, red, white, floor, back, counter, shelf, door_wood;
  glm::vec3 roof_size, roof_pos;
  bool world_door = false;  // open wooden door; otherwise a dark panel and a front frame
  // These defaults are the world's awning; the lobby version overrides both.
  float stripe_depth = 1.6f, stripe_z = -4.3f;
  std::vector<Light> lights;
  glm::vec2 sign_size{3.1f, 0.55f};
  glm::vec3 sign_color{1.0f};
  struct Sign {
    glm::vec3 pos;
    float yaw_deg;
  };
  std::vector<Sign> signs;
};

// Positions below are local to the new root, so origin and rot_y_deg move the whole shop at once.
// signs_out may be null; otherwise it receives the sign nodes in the order of st.signs, still
// owned by the root.
eng::Object3D* build_shop(eng::Node* parent, glm::vec3 origin, float rot_y_deg, const ShopStyle& st,
                          std::vector<eng::MeshInstance*>* signs_out) {
  // The fittings (floor, back panel, shelves, counter) hide the shell's inner faces: drawn first,
  // the shell behind them fails the depth test unshaded wherever the open front shows the inside.
  for (const auto& fitting : {st.floor, st.back, st.shelf, st.counter}) fitting->render_priority = -1;
  auto* root = parent->add(std::make_unique<eng::Object3D>("Shop"));
  root->set_position(origin);
  root->set_rotation({0.0f, rot_y_deg * DEG, 0.0f});
  auto* body = root->add(std::make_unique<eng::StaticBody>("ShopBody"));
  auto box = [&](glm::vec3 size, glm::vec3 pos, std::shared_ptr<eng::Material> m) {
    return box_at(root, size, pos, std::move(m));
  };

  // The same sizes and positions serve the visible walls and the collision boxes further down, so
  // the two cannot drift apart.
  const glm::vec3 back_wall{11.4f, 4.2f, 0.4f}, back_pos{0, 2.2f, 3.6f}, side_wall{0.4f, 4.2f, 7.2f};
  // Centred at 0.15 with a thickness of 0.3, the slab rests on y = 0 and its top is at 0.3.
  box({12, 0.3f, 9}, {0, 0.15f, 0}, st.grey);
  box(back_wall, back_pos, st.grey);
  box(side_wall, {-5.5f, 2.2f, 0}, st.grey);
  box(side_wall, {5.5f, 2.2f, 0}, st.grey);
  box({9.6f, 0.5f, 0.3f}, {0, 3.25f, -3.65f}, st.dark);
  box(st.roof_size, st.roof_pos, st.dark);
  if (st.world_door) {
    box({0.18f, 2.5f, 0.22f}, {-4.7f, 1.6f, -3.6f}, st.door_wood);
    box({0.18f, 2.5f, 0.22f}, {-2.5f, 1.6f, -3.6f}, st.door_wood);
    // The lintel spans x from -4.8 to -2.4 and so covers both posts, whose outer faces lie at
    // -4.79 and -2.41.
    box({2.4f, 0.2f, 0.22f}, {-3.6f, 2.78f, -3.6f}, st.door_wood);
    // The door leaf is turned 68 degrees about its own centre, so its position has to be adjusted
    // along with the angle.
    box({0.1f, 2.3f, 1.05f}, {-2.45f, 1.55f, -2.95f}, st.door_wood)->set_rotation({0, 68.0f * DEG, 0});
  } else {
    box({0.35f, 4.2f, 0.35f}, {-4.4f, 2.2f, -3.55f}, st.grey);
    box({0.35f, 4.2f, 0.35f}, {4.4f, 2.2f, -3.55f}, st.grey);
    box({8.8f, 0.3f, 0.3f}, {0, 4.05f, -3.55f}, st.grey);
    box({2.0f, 2.4f, 0.18f}, {-3.6f, 1.6f, -3.6f}, st.dark);
  }
  // Ten stripes stepped by their own width of 1.16 meet without gaps and span x from -5.8 to 5.8.
  // Even ones are red, odd ones white.
  for (int i = 0; i < STRIPES; ++i)
    box({1.16f, 0.22f, st.stripe_depth}, {-5.22f + 1.16f * i, 3.62f, st.stripe_z},
        i % 2 == 0 ? st.red : st.white);
  // The floor runs from 0.30 to 0.44 and so lies directly on the slab.
  box({11.2f, 0.14f, 8.0f}, {0, 0.37f, 0}, st.floor);
  // The panel's front face is at z = 3.38, just ahead of the wall's inner face at 3.40, which
  // keeps the two from flickering through each other.
  box({11.2f, 4.0f, 0.14f}, {0, 2.2f, 3.45f}, st.back);
  box({7.4f, 1.05f, 0.9f}, {0, 0.92f, -2.3f}, st.counter);
  // The counter top starts at 1.42, slightly below the counter's upper edge at 1.445, so no gap
  // shows between them.
  box({7.6f, 0.12f, 1.05f}, {0, 1.48f, -2.3f}, st.white);
  box({0.5f, 2.4f, 6.4f}, {-4.9f, 1.6f, 0.2f}, st.shelf);
  box({0.5f, 2.4f, 6.4f}, {4.9f, 1.6f, 0.2f}, st.shelf);
  for (const Light& l : st.lights) {
    auto* pl = root->add(std::make_unique<eng::PointLight>("ShopLight"));
    pl->set_position(l.pos);
    pl->color = l.color;
    pl->energy = l.energy;
    pl->range = l.range;
  }

  // The signs share one quad and one material; a change to either shows on each sign of this shop.
  auto quad = eng::make_quad(st.sign_size);
  auto sign_mat = std::make_shared<eng::StandardMaterial>();
  sign_mat->albedo_texture = eng::load_texture(SIGN_IMAGE);
  // The colour multiplies the texture. Being unshaded, the sign takes no light, so this tint is
  // what sets its brightness.
  sign_mat->albedo_color = glm::vec4(st.sign_color, 1.0f);
  sign_mat->unshaded = true;
  sign_mat->transparency = eng::Material::Transparency::Blend;
  for (const ShopStyle::Sign& s : st.signs) {
    auto* mi = root->add(std::make_unique<eng::MeshInstance>("ShopSign"));
    mi->mesh = quad;
    mi->material_override = sign_mat;
    mi->cast_shadow = eng::ShadowCasting::Off;
    mi->set_position(s.pos);
    mi->set_rotation({0, s.yaw_deg * DEG, 0});
    // build_world matches its log tags to this order.
    if (signs_out) signs_out->push_back(mi);
  }

  // Only the back and side walls stop the player: the front, counter and shelves are open.
  col_box(body, back_wall, back_pos);
  col_box(body, side_wall, {-5.5f, 2.2f, 0});
  col_box(body, side_wall, {5.5f, 2.2f, 0});
  // The building stands still: its pieces draw as one mesh per material.
  eng::merge_static_meshes(*root, {root}, "ShopMeshes");
  // The root belongs to parent; the caller gets a borrowed pointer.
  return root;
}

std::string vec_text(glm::vec3 v) {
  return eng::fixed(v.x, 4) + "," + eng::fixed(v.y, 4) + "," + eng::fixed(v.z, 4);
}

}  // namespace

eng::MeshInstance* ShopBuilding::box(eng::Node* parent, glm::vec3 size, glm::vec3 pos,
                                     std::shared_ptr<eng::Material> mat) {
  return box_at(parent, size, pos, std::move(mat));
}

// The lobby version gives floor, back, counter and shelves an emission equal to their own colour
// at 0.55, far stronger than the world's fill. No sign nodes are requested.
eng::Object3D* ShopBuilding::build(eng::Node* parent, glm::vec3 origin, float rot_y) {
  ShopStyle st;
  st.grey = lit(GREY, 0.9f);
  st.dark = lit({0.16f, 0.17f, 0.19f}, 0.7f);
  st.red = lit({0.72f, 0.16f, 0.16f});
  st.white = lit({0.93f, 0.93f, 0.92f});
  st.floor = lit_glow({0.5f, 0.38f, 0.26f}, 0.95f, {0.5f, 0.38f, 0.26f}, 0.55f);
  st.back = lit_glow({0.6f, 0.57f, 0.5f}, 0.9f, {0.6f, 0.57f, 0.5f}, 0.55f);
  st.counter = lit_glow({0.64f, 0.45f, 0.27f}, 0.85f, {0.64f, 0.45f, 0.27f}, 0.55f);
  st.shelf = lit_glow({0.42f, 0.3f, 0.19f}, 0.9f, {0.42f, 0.3f, 0.19f}, 0.55f);
  st.roof_size = {12.4f, 0.5f, 9.4f};
  st.roof_pos = {0, 4.55f, 0};
  st.stripe_depth = 1.7f;
  st.stripe_z = -4.35f;
  st.lights = {{{0, 3.1f, 0.6f}, {1.0f, 0.93f, 0.82f}, 2.6f, 13.0f}};
  st.sign_size = {4.6f, 1.2f};
  st.signs = {{{0, 5.15f, -3.9f}, 0.0f}, {{0, 5.15f, 3.9f}, 180.0f}};
  return build_shop(parent, origin, rot_y, st, nullptr);
}

eng::Object3D* ShopBuilding::build_world(eng::Node* parent, glm::vec3 origin) {
  // The grey's fill stands in for light from the sky and the ground: the mean of the two in
  // linear light, at half strength.
  const glm::vec3 mean = (SKY_FILL * SKY_FILL + GROUND_FILL * GROUND_FILL) * 0.5f;
  // Squaring the fills approximates the step from display to linear values. For red: (0.7059² +
  // 0.2745²) / 2 = 0.2868, then 0.78 * 0.2868 * 0.5 = 0.1119.
  const glm::vec3 derived = GREY * mean * 0.5f;
  eng::log("SHOPHEMI sky=", vec_text(SKY_FILL), " ground=", vec_text(GROUND_FILL),
           " mean_linear=", vec_text(mean), " derived=", vec_text(derived), " hand_was=0.16,0.15,0.13");

  ShopStyle st;
  // The energy is 1 because the half strength is already inside derived.
  st.grey = lit_glow(GREY, 0.9f, derived, 1.0f);
  st.dark = lit_glow({0.36f, 0.28f, 0.2f}, 0.8f, {0.07f, 0.055f, 0.035f}, 0.5f);
  st.red = lit({0.72f, 0.16f, 0.16f});
  st.white = lit({0.84f, 0.84f, 0.82f});
  st.door_wood = lit({0.46f, 0.32f, 0.19f}, 0.8f);
  st.floor = lit_glow({0.46f, 0.35f, 0.24f}, 1.0f, {0.1f, 0.075f, 0.05f}, 0.55f);
  st.back = lit_glow({0.44f, 0.42f, 0.37f}, 1.0f, {0.1f, 0.095f, 0.085f}, 0.5f);
  st.counter = lit_glow({0.48f, 0.33f, 0.2f}, 1.0f, {0.1f, 0.07f, 0.04f}, 0.5f);
  st.shelf = lit({0.5f, 0.36f, 0.22f}, 0.85f);
  st.roof_size = {12.2f, 0.4f, 9.2f};
  st.roof_pos = {0, 4.4f, 0};
  // This selects the branch that uses door_wood, so the two settings belong together.
  st.world_door = true;
  st.lights = {{{0, 3.1f, 0.6f}, {1.0f, 0.93f, 0.82f}, 1.75f, 11.0f},
               {{3.6f, 3.0f, 0.4f}, {1.0f, 0.94f, 0.84f}, 1.3f, 9.0f}};
  st.sign_color = {0.66f, 0.64f, 0.6f};
  st.signs = {{{0, 3.25f, -3.85f}, 180.0f}, {{0, 5.6f, -3.85f}, 0.0f}};

  std::vector<eng::MeshInstance*> signs;
  // Half a turn brings the local -z front round to +z.
  eng::Object3D* shop = build_shop(parent, origin, 180.0f, st, &signs);
  const char* tags[2] = {"SIGNDBG node world=", "SIGNDBG s2   world="};
  // The second bound keeps the index inside tags if more signs are added to the style.
  for (size_t i = 0; i < signs.size() && i < 2; ++i) {
    // The nodes are read after build_shop has merged the meshes, so the merge has to leave them
    // alive. With the half turn, local (0, 3.25, -3.85) becomes origin + (0, 3.25, 3.85).
    eng::Transform3D g = signs[i]->global_transform();
    // The third basis column is the node's local z axis in world space, normalised to drop any
    // scale.
    eng::log(tags[i], vec_text(g.origin), " normal=", vec_text(glm::normalize(g.basis[2])),
             " local=", vec_text(signs[i]->position()));
  }
  return shop;
}

}  // namespace jz
