// The three card-tree variants: a tapered leaning trunk with stub branches under a crown of
// alpha-cut leaf cards, built once at set-up and shared by every chunk.
#include "content/tree_meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "terrain/materials.h"

namespace jz {

namespace {

// Generates each tree variant as plain triangle lists, then wraps them in a near and a far mesh
// with two surfaces, bark and leaves. build_card_tree runs trunk, branches and cards in turn,
// measures the height and moves the arrays into the meshes. The trunk must come first, because it
// recolours whatever its array already holds. Both meshes share their materials and the same
// crown, so only the bark changes with distance.
constexpr float TAU = glm::two_pi<float>();
constexpr float PI = glm::pi<float>();
constexpr const char* LEAF_SHADER = "content/shaders/leaf_card.shader";
constexpr const char* LEAF_IMAGE = "ui/leaf_card.png";
constexpr const char* BARK_IMAGE = "ui/pbr_bark_c.jpg";
constexpr int TRUNK_RINGS = 6;
// The far shape: one straight segment of eight sides and no branches.
constexpr int FAR_TRUNK_RINGS = 2;
constexpr int FAR_TRUNK_SIDES = 8;
constexpr float RING_V_SPAN = 2.4f;  // metres of trunk per texture repeat
// The radius at the trunk; BRANCH_TIP scales it down to about 0.026 at the far end.
constexpr float BRANCH_RADIUS = 0.075f;
constexpr float BRANCH_TIP = 0.35f;
constexpr int BRANCH_SIDES = 6;
constexpr float BARK_ROUGHNESS = 0.92f;
// A floor for the reported height, which make_trees divides by.
constexpr float MIN_TREE_H = 0.001f;

// taper is the exponent of the radius curve. Above 1 the trunk stays thick for longer: variant 1
// at half height has radius 0.4 - 0.295 * 0.5^1.45, about 0.29, where a straight taper would give
// 0.25. lean multiplies the sideways drift.
struct Variant {
  float base_r, top_r, th, taper, lean;
  int sides, branches;
  glm::vec3 leaf_tint;
};

constexpr Variant VARIANTS[TREE_VARIANTS] = {
    {0.3f, 0.075f, 4.9f, 1.0f, 1.0f, 16, 3, {1.0f, 1.0f, 1.0f}},
    {0.4f, 0.105f, 4.1f, 1.45f, 0.6f, 14, 4, {0.92f, 0.99f, 0.85f}},
    {0.215f, 0.055f, 5.7f, 0.72f, 1.6f, 18, 2, {0.85f, 0.94f, 0.89f}},
};

// yaw and tilt are in radians, y is the height of the card's centre, and w and h are its full
// sides.
struct Card {
  float yaw, tilt, y, w, h;
};

const std::vector<Card> CARDS_0 = {
    {0.4f, 0.3f, 4.05f, 4.6f, 2.6f},         {0.4f + PI, 0.3f, 4.05f, 4.6f, 2.6f},
    {0.0f, 0.12f, 5.15f, 4.4f, 3.4f},        {TAU / 3, 0.12f, 5.15f, 4.4f, 3.4f},
    {2 * TAU / 3, 0.12f, 5.15f, 4.4f, 3.4f}, {0.0f, 1.3f, 6.15f, 3.8f, 3.4f},
};
const std::vector<Card> CARDS_1 = {
    {0.35f, 0.34f, 3.45f, 5.6f, 2.9f},
    {0.35f + TAU / 3, 0.34f, 3.45f, 5.6f, 2.9f},
    {0.35f + 2 * TAU / 3, 0.34f, 3.45f, 5.6f, 2.9f},
    {0.9f, 0.14f, 4.55f, 5.2f, 3.6f},
    {0.9f + TAU / 3, 0.14f, 4.55f, 5.2f, 3.6f},
    {0.9f + 2 * TAU / 3, 0.14f, 4.55f, 5.2f, 3.6f},
    {0.2f, 1.3f, 5.55f, 4.4f, 3.6f},
};
// The slim variant stacks pairs instead of rings of three and closes with two tilted cards.
const std::vector<Card> CARDS_2 = {
    {0.6f, 0.26f, 4.7f, 3.6f, 2.4f},  {0.6f + PI, 0.26f, 4.7f, 3.6f, 2.4f},
    {0.0f, 0.1f, 5.55f, 3.5f, 3.2f},  {PI / 2, 0.1f, 5.55f, 3.5f, 3.2f},
    {PI / 4, 0.1f, 5.9f, 3.2f, 3.0f}, {PI / 4 + PI, 0.1f, 5.9f, 3.2f, 3.0f},
    {0.35f, 1.1f, 6.85f, 3.0f, 3.0f}, {0.35f + PI / 2, 0.95f, 6.95f, 2.7f, 2.7f},
};

// Lower edge darker, upper edge lighter, in the order the six card vertices are emitted.
constexpr float CARD_SHADE[6] = {0.66f, 0.70f, 1.06f, 0.66f, 1.06f, 0.98f};

// The four arrays grow together, so one index addresses the same vertex in each of them.
void push(eng::MeshArrays& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 c) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
}

// Needs ring_count of at least 2, since the height fraction divides by ring_count - 1, and an
// empty m, since the shading loop at the end overwrites the colour of each vertex in it.
void trunk(eng::MeshArrays& m, const Variant& pv, int ring_count, int sides) {
  struct Ring {
    float y, r, ox, oz;
  };
  std::vector<Ring> rings(static_cast<size_t>(ring_count));
  for (int r = 0; r < ring_count; ++r) {
    float f = float(r) / float(ring_count - 1);
    // The offsets are zero at the foot, so the trunk leaves the ground at the mesh's origin and
    // bends only higher up. The first and last rings do not depend on ring_count, so the near and
    // far trunks share both ends.
    rings[r] = {pv.th * f, pv.base_r + (pv.top_r - pv.base_r) * std::pow(f, pv.taper),
                0.055f * pv.lean * std::sin(2.1f * f), 0.035f * pv.lean * f * f};
  }
  auto at = [](const Ring& g, float a) {
    return glm::vec3(g.ox + std::cos(a) * g.r, g.y, g.oz + std::sin(a) * g.r);
  };
  for (int r = 0; r + 1 < ring_count; ++r) {
    const Ring &lo = rings[r], &hi = rings[r + 1];
    for (int i = 0; i < sides; ++i) {
      float a0 = TAU * i / sides, a1 = TAU * (i + 1) / sides;
      glm::vec3 p00 = at(lo, a0), p01 = at(lo, a1), p10 = at(hi, a0), p11 = at(hi, a1);
      // The normals point outward and slightly up and are shared by neighbouring sides, which
      // makes the flat faces shade as a round trunk.
      glm::vec3 e0 = glm::normalize(glm::vec3(std::cos(a0), 0.18f, std::sin(a0)));
      glm::vec3 e1 = glm::normalize(glm::vec3(std::cos(a1), 0.18f, std::sin(a1)));
      // The bark repeats twice around. The last side ends at u = 2 instead of returning to 0,
      // which would squeeze the texture backwards across one face.
      float u0 = 2.0f * i / sides, u1 = 2.0f * (i + 1) / sides;
      float vl = lo.y / RING_V_SPAN, vu = hi.y / RING_V_SPAN;
      glm::vec4 c(1.0f);
      // Two triangles per side with no shared vertices: variant 0 has 5 bands of 16 sides, so 160
      // triangles.
      push(m, p00, e0, {u0, vl}, c);
      push(m, p10, e0, {u0, vu}, c);
      push(m, p11, e1, {u1, vu}, c);
      push(m, p00, e0, {u0, vl}, c);
      push(m, p11, e1, {u1, vu}, c);
      push(m, p01, e1, {u1, vl}, c);
    }
  }
  // Darker at the foot, lighter up the trunk.
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // k rises from 0.62 at the foot to 1.04 at the top of the trunk.
    float k = std::clamp(0.62f + 0.42f * m.positions[i].y / pv.th, 0.0f, 1.2f);
    m.colors[i] = glm::vec4(0.44f * k * glm::vec3(1.0f, 0.8f, 0.62f), 1.0f);
  }
}

// Appends to the trunk's array and keeps its own flat colour, which is why it has to follow trunk.
void branches(eng::MeshArrays& m, const Variant& pv) {
  const glm::vec4 col(0.44f * glm::vec3(0.8f, 0.66f, 0.52f), 1.0f);
  for (int bi = 0; bi < pv.branches; ++bi) {
    // With th = 4.9 the three branches of variant 0 start at about 3.19, 3.72 and 4.26. Four
    // branches reach 0.98 of the trunk's height, so a fifth would start above its top.
    float b = 0.65f * pv.th + 0.11f * pv.th * bi;
    float g = TAU * bi / pv.branches + 0.5f;
    glm::vec3 B(0.0f, b, 0.0f);
    glm::vec3 T(1.15f * std::cos(g), b + 1.35f * pv.th / 4.9f, 1.15f * std::sin(g));
    glm::vec3 d = glm::normalize(T - B);
    // d is never vertical because T lies 1.15 to the side of B, so this cross product cannot be
    // zero.
    glm::vec3 p = glm::normalize(glm::cross(d, glm::vec3(0, 1, 0)));
    glm::vec3 q = glm::normalize(glm::cross(p, d));  // turning the way the trunk turns, so faces wind outward
    for (int k = 0; k < BRANCH_SIDES; ++k) {
      float a0 = TAU * k / BRANCH_SIDES, a1 = TAU * (k + 1) / BRANCH_SIDES;
      glm::vec3 o0 = BRANCH_RADIUS * (p * std::cos(a0) + q * std::sin(a0));
      glm::vec3 o1 = BRANCH_RADIUS * (p * std::cos(a1) + q * std::sin(a1));
      glm::vec3 n0 = glm::normalize(o0), n1 = glm::normalize(o1);
      float s0 = float(k) / BRANCH_SIDES, s1 = float(k + 1) / BRANCH_SIDES;
      // The side faces alone are made; both ends of the tube stay open.
      push(m, B + o0, n0, {s0, 0}, col);
      push(m, T + BRANCH_TIP * o0, n0, {s0, 1}, col);
      push(m, T + BRANCH_TIP * o1, n1, {s1, 1}, col);
      push(m, B + o0, n0, {s0, 0}, col);
      push(m, T + BRANCH_TIP * o1, n1, {s1, 1}, col);
      push(m, B + o1, n1, {s1, 0}, col);
    }
  }
}

void cards(eng::MeshArrays& m, const std::vector<Card>& list) {
  for (size_t c = 0; c < list.size(); ++c) {
    const Card& cd = list[c];
    glm::mat3 ry = glm::mat3(glm::vec3(std::cos(cd.yaw), 0, -std::sin(cd.yaw)), glm::vec3(0, 1, 0),
                             glm::vec3(std::sin(cd.yaw), 0, std::cos(cd.yaw)));
    glm::mat3 rx = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, std::cos(cd.tilt), std::sin(cd.tilt)),
                             glm::vec3(0, -std::sin(cd.tilt), std::cos(cd.tilt)));
    // The tilt applies first, about the card's own horizontal axis, and the yaw then turns the
    // leaning card around the trunk.
    glm::mat3 R = ry * rx;
    float hw = cd.w / 2, hh = cd.h / 2;
    glm::vec3 C(0.0f, cd.y, 0.0f);
    glm::vec3 c00 = C + R * glm::vec3(-hw, -hh, 0), c10 = C + R * glm::vec3(hw, -hh, 0);
    glm::vec3 c11 = C + R * glm::vec3(hw, hh, 0), c01 = C + R * glm::vec3(-hw, hh, 0);
    glm::vec3 n = R * glm::vec3(0, 0, 1);
    // Brightness cycles through 0.78, 0.88 and 0.98 by position in the list, so neighbouring cards
    // stand apart; reordering a list changes its shading.
    float g = 0.78f + 0.1f * float(c % 3);
    const glm::vec3 pts[6] = {c00, c10, c11, c00, c11, c01};
    // The image's first row is at v = 0, so the lower corners take v = 1. Points, uvs and
    // CARD_SHADE must keep the same vertex order.
    const glm::vec2 uvs[6] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 6; ++i) push(m, pts[i], n, uvs[i], glm::vec4(glm::vec3(g * CARD_SHADE[i]), 1.0f));
  }
}

// Starts from the h passed in, so calls can be chained to find the highest point of several
// arrays.
float top_of(const eng::MeshArrays& a, float h) {
  for (const glm::vec3& p : a.positions) h = std::max(h, p.y);
  return h;
}

}  // namespace

std::shared_ptr<eng::ShaderMaterial> tree_leaf_mat() {
  // The shader is loaded on the first call and then reused, while each call makes a new material
  // so that variants can carry different tints.
  static std::shared_ptr<eng::Shader> sh = eng::Shader::from_file(LEAF_SHADER);
  auto m = std::make_shared<eng::ShaderMaterial>(sh);
  const eng::TextureFlags flags{false, true, false};
  std::shared_ptr<eng::Texture> tex = eng::load_texture(LEAF_IMAGE, flags);
  const char* via = "load";
  // If the texture loader yields nothing, the image is read directly and turned into a texture. If
  // that fails too, the material is returned without its tex parameter and no line is logged.
  if (!tex) {
    if (std::optional<eng::Image> img = eng::Image::load(eng::asset_path(LEAF_IMAGE))) {
      tex = eng::Texture::from_image(*img, flags);
      via = "raw";
    }
  }
  if (tex) {
    m->set_param("tex", tex);
    eng::log("LEAFTEX ok via=", via, " size=", tex->width(), "x", tex->height());
  }
  return m;
}

CardTree build_card_tree(TerrainMaterials& materials, int v) {
  eng::log("CARDTREE enter v=", v);
  const Variant& pv = VARIANTS[std::clamp(v, 0, 2)];
  const std::vector<Card>& list = v == 1 ? CARDS_1 : v == 2 ? CARDS_2 : CARDS_0;

  eng::MeshArrays bark;
  trunk(bark, pv, TRUNK_RINGS, pv.sides);
  eng::log("CARDTREE v=", v, " rings=", TRUNK_RINGS, " sides=", pv.sides, " th=", pv.th);
  branches(bark, pv);
  // Counted now because the array is moved into the mesh before the final log line.
  size_t trunk_tris = bark.positions.size() / 3;
  eng::log("CARDTREE v=", v, " trunk_tris=", trunk_tris, " branches done");

  eng::MeshArrays leaves;
  cards(leaves, list);

  auto bark_mat = materials.fog_mat("", glm::vec4(1.0f), BARK_ROUGHNESS, 0.0);
  // Without the bark image the material keeps its plain settings and the vertex colours still
  // shade the trunk.
  if (auto t = TerrainMaterials::load_tex(BARK_IMAGE)) {
    bark_mat->set_param("tex", t);
    bark_mat->set_param("use_tex", 1.0f);
    bark_mat->set_param("tex_single", 1.0f);
    bark_mat->set_param("hemi", 2.0f);
    bark_mat->set_param("uv_scale", 1.0f);
  }
  auto leaf_mat = tree_leaf_mat();
  // fog_mat did not make this material, so it has to be handed over for fog separately.
  materials.track_fog(leaf_mat);
  leaf_mat->set_param("tint", glm::vec4(pv.leaf_tint, 1.0f));

  // Measured over bark and leaves before the arrays are moved. In variant 0 the middle cards
  // decide: 5.15 + 1.7 * cos(0.12), about 6.84.
  const double height = std::max(top_of(leaves, top_of(bark, 0.0f)), MIN_TREE_H);
  size_t leaf_tris = leaves.positions.size() / 3;

  eng::MeshArrays far_bark;
  // Two rings of eight sides make 16 triangles, against 196 for the near trunk and branches of
  // variant 0.
  trunk(far_bark, pv, FAR_TRUNK_RINGS, FAR_TRUNK_SIDES);
  auto far_mesh = std::make_shared<eng::Mesh>();
  far_mesh->add_surface(std::move(far_bark), bark_mat);
  // The leaves are copied here and moved into the near mesh afterwards; the other way round the
  // far crown would be built from a moved-from array.
  far_mesh->add_surface(leaves, leaf_mat);

  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(bark), bark_mat);
  mesh->add_surface(std::move(leaves), leaf_mat);
  eng::log("CARDTREE v=", v, " surfaces=", mesh->surface_count(), " trunk_tris=", trunk_tris,
           " leaf_tris=", leaf_tris, " cards=", list.size(), " h=", eng::fixed(height, 2),
           " base_r=", pv.base_r);
  return {mesh, far_mesh, height};
}

}  // namespace jz
