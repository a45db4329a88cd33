// The character's contact with the ground: a soft disc under the feet that follows the
// slope, an invisible capsule that casts the real-time shadow, and a textured blob shifted
// toward the side where the sun throws the shadow.
#include <algorithm>
#include <cmath>

#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr int DISC_TRIANGLES = 20;
constexpr float DISC_RADIUS = 0.36f;
constexpr float DISC_CENTRE_ALPHA = 0.78f;
constexpr float DISC_STRETCH = 1.9f;  // along the sunlight
constexpr float DISC_LIFT = 0.05f;
constexpr float DISC_REACH_ALONG = 0.7f;
constexpr float DISC_REACH_ACROSS = 0.4f;

constexpr float PROXY_RADIUS = 0.34f;
constexpr float PROXY_MID = 1.07f;
constexpr float PROXY_TOTAL = PROXY_MID + 2.0f * PROXY_RADIUS;
constexpr float PROXY_CENTRE_Y = 0.875f;

constexpr glm::vec2 BLOB_SIZE{0.62f, 0.42f};
constexpr glm::vec2 BLOB_CORE_SIZE{0.28f, 0.2f};
constexpr float BLOB_ALPHA = 0.42f;
constexpr float BLOB_CORE_ALPHA = 0.55f;
constexpr float BLOB_LIFT = 0.06f;

std::shared_ptr<eng::Mesh> disc_mesh() {
  eng::MeshArrays a;
  for (int i = 0; i < DISC_TRIANGLES; ++i) {
    float a0 = 2.0f * float(M_PI) * i / DISC_TRIANGLES, a1 = 2.0f * float(M_PI) * (i + 1) / DISC_TRIANGLES;
    a.positions.insert(a.positions.end(),
                       {glm::vec3(0.0f), DISC_RADIUS * glm::vec3(std::cos(a0), 0, std::sin(a0)),
                        DISC_RADIUS * glm::vec3(std::cos(a1), 0, std::sin(a1))});
    a.colors.insert(a.colors.end(), {{0, 0, 0, DISC_CENTRE_ALPHA}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    a.normals.insert(a.normals.end(), 3, glm::vec3(0, 1, 0));
  }
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(a));
  return mesh;
}

std::shared_ptr<eng::StandardMaterial> soft_mat() {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->unshaded = true;
  m->transparency = eng::Material::Transparency::Blend;
  m->cull = eng::Material::Cull::Disabled;
  m->cast_shadows = false;
  m->receive_shadows = false;
  return m;
}

eng::MeshInstance* blob_quad(eng::Node* parent, const char* name, glm::vec2 size, float alpha) {
  auto m = soft_mat();
  m->albedo_texture = eng::load_texture("ui/tex_blob.png");
  m->albedo_color = {1, 1, 1, alpha};
  auto q = std::make_unique<eng::MeshInstance>(name);
  q->mesh = eng::make_quad(size);
  q->material_override = m;
  q->cast_shadow = eng::ShadowCasting::Off;
  return parent->add(std::move(q));
}

}  // namespace

void _find_lights(eng::Node* n, std::vector<eng::DirectionalLight*>& out) {
  for (const auto& c : n->children()) {
    if (auto* l = dynamic_cast<eng::DirectionalLight*>(c.get())) out.push_back(l);
    _find_lights(c.get(), out);
  }
}

void Player::_make_contact() {
  auto disc_mat = soft_mat();
  disc_mat->vertex_color_use_as_albedo = true;
  auto d = std::make_unique<eng::MeshInstance>("ContactDisc");
  d->mesh = disc_mesh();
  d->material_override = disc_mat;
  d->cast_shadow = eng::ShadowCasting::Off;
  contact = add(std::move(d));

  const bool visible_proxy = eng::process_args().has("--proxyvis");
  auto c = std::make_unique<eng::MeshInstance>("ShadowProxy");
  c->mesh = eng::make_capsule(PROXY_RADIUS, PROXY_TOTAL, 8, 2);
  // Upright from the feet to the crown, so that its shadow starts at the feet as the body's would;
  // lying along z like the collision capsule it threw a log a metre off to the side.
  c->set_position({0, PROXY_CENTRE_Y, 0});
  c->set_meta("shadow_proxy", true);
  if (visible_proxy) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->unshaded = true;
    m->albedo_color = {1.0f, 0.1f, 0.1f, 1.0f};
    c->material_override = m;
    c->cast_shadow = eng::ShadowCasting::On;
  } else {
    c->cast_shadow = eng::ShadowCasting::ShadowsOnly;
  }
  shadow_proxy = add(std::move(c));
  eng::log("CAPSULE radius=", PROXY_RADIUS, " mid_height=", PROXY_MID, " total=", PROXY_TOTAL);
}

void Player::_make_blob() {
  shadow_blob = blob_quad(this, "ShadowBlob", BLOB_SIZE, BLOB_ALPHA);
  blob_quad(shadow_blob, "ShadowBlobCore", BLOB_CORE_SIZE, BLOB_CORE_ALPHA);
  shadow_blob->transform.basis = eng::basis_from_euler({-float(M_PI) / 2.0f, 0, 0});
}

void Player::_place_blob() {
  glm::vec3 p = global_position();
  // The walkable surface, not the bare height field: over the near-field patch the two differ
  // by its relief, and a blob at the bare height lies hidden under the patch.
  float g = float(world->ground_at(p.x, p.z));
  glm::vec3 s = world->sun_dir;
  glm::vec3 h(s.x, 0.0f, s.z);
  float len = glm::length(h);
  float cot = 1.0f;
  if (len > 0.001f) {
    h /= len;
    cot = std::clamp(len / std::max(0.18f, std::fabs(s.y)), 0.25f, 3.2f);
  } else {
    h = {1, 0, 0};
  }
  float yaw = std::atan2(h.z, h.x);
  glm::mat3 stretch(1.0f);
  stretch[0][0] = 1.0f + 0.4f * cot;  // along world x, after the rotation
  eng::Transform3D t;
  t.basis = stretch * eng::basis_from_euler({0, yaw, 0}) * eng::basis_from_euler({-float(M_PI) / 2.0f, 0, 0});
  t.origin = {p.x + 0.1f * cot * h.x, g + BLOB_LIFT, p.z + 0.1f * cot * h.z};
  shadow_blob->set_global_transform(t);
}

void Player::_update_contact() {
  if (!contact) return;
  if (!_sun_ready) {
    std::vector<eng::DirectionalLight*> lights;
    if (tree()) _find_lights(tree()->root(), lights);
    if (!lights.empty()) {
      glm::vec3 d = lights.front()->direction();
      glm::vec3 g(d.x, 0.0f, d.z);
      if (glm::length(g) > 1e-6f) _sun_ground = glm::normalize(g);
      _sun_ready = true;
    }
  }
  const glm::vec3 b = global_position();
  const glm::vec3 a = _sun_ground;
  const glm::vec3 c(-a.z, 0.0f, a.x);
  float hc = _ground_y(b), hf = _ground_y(b + DISC_REACH_ALONG * a), hb = _ground_y(b - DISC_REACH_ALONG * a);
  float hr = _ground_y(b + DISC_REACH_ACROSS * c), hl = _ground_y(b - DISC_REACH_ACROSS * c);
  float s_a = (hf - hb) / (2.0f * DISC_REACH_ALONG), s_c = (hr - hl) / (2.0f * DISC_REACH_ACROSS);
  // The two slopes go into x and z as they are, not rotated into world axes.
  glm::vec3 n = glm::normalize(glm::vec3(-s_c, 1.0f, -s_a));
  glm::vec3 z = a - glm::dot(a, n) * n;
  z = glm::length(z) > 1e-6f ? glm::normalize(z) : glm::vec3(0, 0, 1);
  glm::vec3 x = glm::cross(n, z);
  eng::Transform3D t;
  t.basis = glm::mat3(x, n, DISC_STRETCH * z);
  t.origin = {b.x, std::max({hc, hf, hb, hr, hl}) + DISC_LIFT, b.z};
  contact->set_global_transform(t);
}

}  // namespace jz
