/*
 * Builds birds out of simple meshes and moves their wings. The build step looks the kind up in the
 * proportion table and hands the row to assemble, which sizes and places each part from that row
 * under one root. The wings hang from two pivot nodes, and the root remembers both pivots and its
 * table row. Posing later reads amplitude and frequency through that row and rewrites only the
 * rotation and scale of the pivots, so it needs a finished bird but keeps no state between calls.
 */
#include "models/birds.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"

namespace jz {

namespace {

constexpr float TAU = glm::two_pi<float>();
constexpr float PI = glm::pi<float>();

// The body's lathe profile from the tail end to the breast, as fractions of the half extents.
struct ProfileRow {
  // z runs from +1 at the tail to -1 at the breast. up and down are separate heights above and
  // below the ring's centre, and shift moves that centre, so the belly can be deeper than the
  // back.
  float z, half_width, up, down, shift;
};
constexpr std::array<ProfileRow, 10> PROFILE = {{
    {1.0f, 0.2f, 0.14f, 0.12f, 0.03f},
    {0.8f, 0.44f, 0.3f, 0.28f, 0.01f},
    {0.56f, 0.66f, 0.46f, 0.46f, -0.01f},
    {0.28f, 0.84f, 0.56f, 0.64f, -0.02f},
    {0.0f, 0.94f, 0.6f, 0.74f, -0.03f},
    {-0.26f, 0.92f, 0.58f, 0.72f, -0.02f},
    {-0.48f, 0.8f, 0.52f, 0.58f, 0.0f},
    {-0.68f, 0.6f, 0.44f, 0.4f, 0.03f},
    {-0.85f, 0.38f, 0.32f, 0.24f, 0.07f},
    {-1.0f, 0.14f, 0.14f, 0.1f, 0.11f},
}};
// More sides make a rounder body at a cost of 18 triangles each, two for each of the nine gaps
// between profile rows.
constexpr int BODY_SIDES = 16;

// The angle a starts at +x and rises through +y. Both half heights are multiplied by a sine of
// zero at the sides, so the upper and lower halves join without a step. For the rooster's middle
// row (b.y = 0.145) the top lies at (-0.03 + 0.6) * 0.145 = 0.083 and the bottom at (-0.03 - 0.74)
// * 0.145 = -0.112.
glm::vec3 ring_point(const ProfileRow& r, float a, glm::vec3 b) {
  float h = std::sin(a) >= 0.0f ? r.up : r.down;
  return {std::cos(a) * r.half_width * b.x, r.shift * b.y + std::sin(a) * h * b.y, r.z * b.z};
}

std::shared_ptr<eng::Mesh> body_mesh(glm::vec3 b) {
  models::TriList t;
  // Each pass joins a row to the next one, hence the stop one short of the last. The first and
  // last rings get no caps.
  for (size_t i = 0; i + 1 < PROFILE.size(); ++i)
    for (int j = 0; j < BODY_SIDES; ++j) {
      float a0 = TAU * j / BODY_SIDES, a1 = TAU * (j + 1) / BODY_SIDES;
      glm::vec3 p00 = ring_point(PROFILE[i], a0, b), p01 = ring_point(PROFILE[i], a1, b);
      glm::vec3 p10 = ring_point(PROFILE[i + 1], a0, b), p11 = ring_point(PROFILE[i + 1], a1, b);
      // The normal follows the angle alone, with no z part, and is shared by the whole quad, so
      // the body is shaded in flat facets.
      glm::vec3 n(std::cos(a0), std::sin(a0), 0.0f);
      t.add(p00, p10, p11, n);
      t.add(p00, p11, p01, n);
    }
  return models::mesh_from(std::move(t));
}

// Feathers fanned toward +z, the middle ones longest, pitch and upward curve growing across.
std::shared_ptr<eng::Mesh> tail_mesh(int count, float length, float spread_deg, float w, float pitch) {
  models::TriList t;
  const glm::vec3 up(0, 1, 0);
  for (int i = 0; i < count; ++i) {
    // f goes from 0 at one edge feather to 1 at the other; the test avoids dividing by zero when
    // there is a single feather.
    float f = count > 1 ? float(i) / float(count - 1) : 0.0f;
    float yaw = glm::radians(-spread_deg + (2.0f * spread_deg) * f);
    // The cosine is 1 in the middle and 0 at both edges, so edge feathers have 0.7 of the full
    // length: 0.35 against 0.5 for the rooster. A tail of two feathers has only edges, which with
    // the swallow's 30 degree spread gives a fork.
    float ln = length * (0.7f + 0.3f * std::cos((f - 0.5f) * PI));
    float pv = pitch * (0.55f + 1.05f * f);
    float curve = ln * (0.18f + 0.42f * f);
    glm::vec3 u = glm::normalize(glm::vec3(std::sin(yaw), std::sin(pv), std::cos(yaw)));
    // Horizontal and at right angles to the feather's heading, so the width is laid out level
    // however steep the pitch is.
    glm::vec3 c(std::cos(yaw), 0.0f, -std::sin(yaw));
    glm::vec3 p0(0.0f);
    float w0 = w * 0.5f;
    // Three segments approximate the bend. The lift grows with s squared, so the feather leaves
    // the root nearly straight and curves most at the tip, while its half width shrinks to 0.45 of
    // the starting value.
    for (int k = 1; k <= 3; ++k) {
      float s = k / 3.0f;
      glm::vec3 p = u * ln * s + glm::vec3(0, curve * s * s, 0);
      float wk = w * 0.5f * (1.0f - 0.55f * s);
      t.add(p0 - c * w0, p - c * wk, p + c * wk, up);
      t.add(p0 - c * w0, p + c * wk, p0 + c * w0, up);
      p0 = p;
      w0 = wk;
    }
  }
  return models::mesh_from(std::move(t));
}

// Rounded lobes standing in the y-z plane, two layers 0.025 apart along x.
std::shared_ptr<eng::Mesh> comb_mesh(float w, float h, int lobes) {
  models::TriList t;
  const glm::vec3 n(1, 0, 0), dx(0.025f, 0, 0);
  for (int i = 0; i < lobes; ++i) {
    float cz = -w / 2 + w * (i + 0.5f) / lobes;
    // The radius is 0.95 of the spacing between lobe centres, so neighbouring lobes overlap and
    // the comb has no gaps.
    float lr = 0.95f * w / lobes;
    // Outer lobes are a little lower. With three lobes the outer ones get 1 - 0.16 * 1 / 1.5 =
    // 0.89 of h and the middle one the full h.
    float lh = h * (1.0f - 0.16f * std::abs(i - (lobes - 1) / 2.0f) / std::max(1.0f, lobes / 2.0f));
    glm::vec3 q(0, 0.55f * lh, cz);
    for (int j = 0; j < 6; ++j) {
      float a0 = PI * j / 6, a1 = PI * (j + 1) / 6;
      glm::vec3 p0(0, 0.55f * lh * std::sin(a0), cz + lr * std::cos(a0));
      glm::vec3 p1(0, 0.55f * lh * std::sin(a1), cz + lr * std::cos(a1));
      t.add(q, p0, p1, n);
      // The corners are taken in the opposite order, so this layer faces the other way along x.
      t.add(q + dx, p1 + dx, p0 + dx, n);
    }
  }
  return models::mesh_from(std::move(t));
}

// A flat wing outline at y = 0 fanned from point 0; the first triangle repeats point 0.
std::shared_ptr<eng::Mesh> wing_mesh(float s, float c, int side) {
  const std::array<glm::vec2, 8> outline = {{{0, -c / 2},
                                             {0, c / 2},
                                             {0.45f * s, 0.46f * c},
                                             {0.8f * s, 0.34f * c},
                                             {0.96f * s, 0.12f * c},
                                             {s, -0.1f * c},
                                             {0.72f * s, -0.34f * c},
                                             {0.36f * s, -0.46f * c}}};
  // Multiplying x by side mirrors the outline and also reverses the triangle order on the left
  // wing; assemble gives the wings a two-sided material, so both still show from above and below.
  // The root edge stays at x = 0, which puts the hinge at the pivot's origin.
  auto point = [&](int i) { return glm::vec3(outline[i].x * side, 0.0f, outline[i].y); };
  models::TriList t;
  for (int i = 0; i <= 6; ++i) t.add(point(0), point(i + 1), point(i), {0, 1, 0});
  return models::mesh_from(std::move(t));
}

std::shared_ptr<eng::Mesh> unit_sphere(int around, int rings) {
  return eng::make_sphere(1.0f, 2.0f, around, rings);
}

// sp must outlive the bird, because the root keeps a pointer to it; rows of the static table do.
std::unique_ptr<BirdModel> assemble(const BirdSpec& sp) {
  auto root = std::make_unique<BirdModel>("bird_" + std::string(sp.kind));
  root->spec = &sp;
  const glm::vec3 b = sp.body;
  const float Y = sp.body_y, hd = sp.head, nk = sp.neck, bk = sp.beak;
  // Head centre, from which the eyes, beak, collar, comb and wattle are all placed. For the
  // rooster hy = 0.3 + 0.0725 + 0.085 + 0.0612 = 0.519, so a change of neck or head size carries
  // these parts along.
  const float hy = Y + b.y / 2 + nk + 0.85f * hd, hz = -0.82f * b.z;

  auto main = models::flat_mat(sp.col, 0.85f, true);
  auto second = models::flat_mat(sp.col2, 0.88f, true);
  auto eye = models::flat_mat({0.05f, 0.05f, 0.06f}, 0.35f);
  auto beak = models::flat_mat(sp.beak_col, 0.6f);

  models::add_part(*root, "body", body_mesh(b), main, {0, Y, 0});
  models::add_part(*root, "head", unit_sphere(10, 7), main, {0, hy, hz}, {}, {0.92f * hd, hd, 1.1f * hd});
  models::add_part(*root, "collar", unit_sphere(10, 5), main, {0, hy - 0.72f * hd, hz + 0.1f * hd}, {},
                   {0.78f * hd, 0.7f * hd, 0.78f * hd});
  auto eye_mesh = unit_sphere(6, 4);
  for (float sx : {-1.0f, 1.0f})
    models::add_part(*root, "eye", eye_mesh, eye, {sx * 0.72f * hd, hy + 0.16f * hd, hz - 0.62f * hd}, {},
                     glm::vec3(0.16f * hd));
  // The zero top radius makes a cone, and the quarter turn about x points its tip toward -z.
  models::add_part(*root, "beak", eng::make_cylinder(0.0f, 0.42f * bk, bk, 6), beak,
                   {0, hy - 0.12f * hd, hz - 0.95f * hd - 0.45f * bk}, {-PI / 2, 0, 0});
  if (nk > 0.012f) {
    // The extra 0.9 of a head radius runs the neck on into the head, and the negative turn about x
    // leans its top forward.
    float len = nk + 0.9f * hd;
    models::add_part(*root, "neck", eng::make_cylinder(0.52f * hd, 0.44f * b.x, len, 8), main,
                     {0, Y + 0.34f * b.y + len / 2, -0.62f * b.z}, {-0.34f, 0, 0});
  }
  if (sp.comb > 0) {
    auto comb = models::flat_mat({0.62f, 0.12f, 0.12f}, 0.8f);
    models::add_part(*root, "comb", comb_mesh(1.3f * hd, 0.95f * hd, sp.comb), comb,
                     {0, hy + 0.72f * hd, hz + 0.1f * hd});
    models::add_part(*root, "wattle", unit_sphere(5, 3), comb, {0, hy - 0.8f * hd, hz - 0.62f * hd}, {},
                     {0.15f * hd, 0.3f * hd, 0.15f * hd});
  }
  models::add_part(*root, "tail", tail_mesh(sp.tail_n, sp.tail_len, sp.tail_spread, sp.tail_w, sp.tail_pitch),
                   second, {0, Y + 0.52f * b.y, 0.8f * b.z});
  if (sp.legs > 0.03f) {
    // Here legs only switches the legs on; their length comes from the body's height. The rooster
    // gets 0.3 - 0.8 * 0.145 = 0.184. Placing the centre at L / 2 keeps the lower end on y = 0,
    // and the floor of 0.02 prevents a zero or negative length.
    float L = std::max(0.02f, Y - 0.8f * b.y);
    for (int li = 0; li < 2; ++li) {
      float x = -0.34f * b.x + 0.68f * b.x * li;
      float z = li == 0 ? -0.28f * b.z : 0.1f * b.z;
      auto leg = models::flat_mat({0.72f, 0.56f, 0.26f}, 0.8f);
      models::add_part(*root, "leg", eng::make_cylinder(0.14f * b.x, 0.11f * b.x, L, 5), leg, {x, L / 2, z});
      models::add_part(*root, "foot", eng::make_box(glm::vec3(1.0f)), leg, {x, 0.008f, z - 0.08f * b.z}, {},
                       {0.22f * b.x, 0.01f, 0.2f * b.z});
    }
  }
  // Left comes before right because set_flight returns the roll of the last wing in the list. The
  // root owns the pivots; the list only borrows them, so a pivot must not be removed while the
  // bird is still posed.
  for (int side : {-1, 1}) {
    auto* pivot = root->add(std::make_unique<eng::Object3D>(side < 0 ? "wing_l" : "wing_r"));
    pivot->set_position({0.6f * b.x * side, Y + 0.46f * b.y, -0.22f * b.z});
    auto wing = wing_mesh(sp.span / 2, sp.chord, side);
    models::add_part(*pivot, "wing", wing, second, {});
    // The second layer reuses the same mesh, slightly smaller and tilted up at the tip on both
    // sides, since the sign of the roll follows side.
    models::add_part(*pivot, "wing2", wing, second, {}, {0, 0, 0.3f * side}, {0.94f, 1.0f, 0.94f});
    root->wings.push_back({pivot, side});
  }
  root->set_meta("arabic", std::string(Birds::arabic(sp.kind)));
  return root;
}

}  // namespace

// Values are matched to BirdSpec by position. Reordering its fields, or swapping two floats here,
// still compiles and silently changes the shape. A new kind also needs a row in the name table, or
// its display name is empty.
const std::array<BirdSpec, 8> Birds::SPEC = {{
    {"rooster",
     {0.115f, 0.145f, 0.22f},
     0.3f,
     0.085f,
     0.072f,
     0.05f,
     0.26f,
     3,
     {0.94f, 0.78f, 0.28f},
     5,
     0.5f,
     14.0f,
     0.135f,
     0.95f,
     0.62f,
     0.24f,
     1.25f,
     3.2f,
     0.35f,
     {0.52f, 0.28f, 0.15f},
     {0.19f, 0.12f, 0.09f}},
    {"hen",
     {0.125f, 0.135f, 0.185f},
     0.22f,
     0.065f,
     0.06f,
     0.04f,
     0.16f,
     1,
     {0.9f, 0.76f, 0.32f},
     5,
     0.19f,
     20.0f,
     0.12f,
     0.3f,
     0.5f,
     0.2f,
     1.15f,
     3.6f,
     0.3f,
     {0.6f, 0.42f, 0.25f},
     {0.27f, 0.18f, 0.11f}},
    {"pigeon",
     {0.082f, 0.088f, 0.135f},
     0.2f,
     0.055f,
     0.05f,
     0.032f,
     0.055f,
     0,
     {0.68f, 0.64f, 0.58f},
     7,
     0.19f,
     14.0f,
     0.04f,
     0.1f,
     0.62f,
     0.19f,
     1.35f,
     6.0f,
     0.4f,
     {0.5f, 0.52f, 0.56f},
     {0.35f, 0.39f, 0.45f}},
    {"swallow",
     {0.042f, 0.048f, 0.105f},
     0.2f,
     0.022f,
     0.04f,
     0.018f,
     0.018f,
     0,
     {0.18f, 0.16f, 0.15f},
     2,
     0.16f,
     30.0f,
     0.03f,
     0.02f,
     0.34f,
     0.08f,
     1.15f,
     8.5f,
     0.55f,
     {0.11f, 0.13f, 0.21f},
     {0.33f, 0.19f, 0.13f}},
    {"sparrow",
     {0.04f, 0.044f, 0.07f},
     0.13f,
     0.016f,
     0.038f,
     0.014f,
     0.03f,
     0,
     {0.58f, 0.48f, 0.24f},
     5,
     0.085f,
     16.0f,
     0.018f,
     0.12f,
     0.21f,
     0.06f,
     1.3f,
     11.0f,
     0.15f,
     {0.45f, 0.35f, 0.23f},
     {0.27f, 0.2f, 0.13f}},
    {"owl",
     {0.105f, 0.125f, 0.13f},
     0.24f,
     0.02f,
     0.1f,
     0.026f,
     0.045f,
     0,
     {0.78f, 0.7f, 0.48f},
     5,
     0.085f,
     12.0f,
     0.045f,
     0.05f,
     0.86f,
     0.28f,
     1.05f,
     2.2f,
     0.8f,
     {0.43f, 0.33f, 0.23f},
     {0.29f, 0.23f, 0.16f}},
    {"gull",
     {0.072f, 0.078f, 0.17f},
     0.22f,
     0.05f,
     0.058f,
     0.055f,
     0.045f,
     0,
     {0.95f, 0.79f, 0.22f},
     5,
     0.13f,
     12.0f,
     0.035f,
     0.06f,
     0.78f,
     0.31f,
     0.62f,
     3.0f,
     0.7f,
     {0.91f, 0.92f, 0.93f},
     {0.6f, 0.65f, 0.7f}},
    {"buzzard",
     {0.088f, 0.088f, 0.165f},
     0.24f,
     0.04f,
     0.062f,
     0.042f,
     0.035f,
     0,
     {0.7f, 0.6f, 0.24f},
     7,
     0.15f,
     16.0f,
     0.04f,
     0.04f,
     1.25f,
     0.32f,
     0.8f,
     2.4f,
     0.85f,
     {0.37f, 0.29f, 0.21f},
     {0.51f, 0.43f, 0.33f}},
}};

std::unique_ptr<BirdModel> Birds::build(std::string_view kind) {
  const BirdSpec* sp = spec_of(kind);
  if (!sp) {
    eng::log("BIRDS unknown kind=", kind);
    return nullptr;
  }
  return assemble(*sp);
}

float Birds::set_flight(eng::Node* node, double phase, int mode) {
  auto* bird = dynamic_cast<BirdModel*>(node);
  // A null node fails the cast as well and takes the same early exit.
  if (!bird || !bird->spec) return 0.0f;
  const double amp = bird->spec->amp, freq = bird->spec->freq, tau = glm::two_pi<double>();
  double a;
  switch (mode) {
    case GLIDE:
      // Gliding ignores the kind's own amplitude and holds the wings between 0.11 and 0.21 radians
      // up, rocking slowly.
      a = 0.16 + 0.05 * std::sin(1.4 * phase);
      break;
    case BURST:
      // A burst is 15 percent wider and 25 percent faster than flapping: the rooster goes from
      // 1.25 radians at 3.2 beats a second to 1.44 at 4.
      a = 1.15 * amp * std::sin(1.25 * tau * freq * phase);
      break;
    case FOLDED:
      a = -0.3;
      break;
    default:
      // Flapping and every unlisted mode value end here. The rooster's wings are fully up a
      // quarter beat after zero, at phase 1 / (4 * 3.2) = 0.078.
      a = amp * std::sin(tau * freq * phase);
  }
  float roll = 0.0f;
  for (const BirdModel::Wing& w : bird->wings) {
    // Opposite signs of side turn the same angle a into mirrored rolls, so both tips rise together
    // when a is positive.
    roll = static_cast<float>(a * w.side);
    // Folded wings swing 1.42 radians, nearly a quarter turn, to lie along the body. In the other
    // modes the wings sweep by at most 0.1 radians, 0.6 radians behind the basic flap.
    float yaw = mode == FOLDED ? 1.42f * w.side
                               : static_cast<float>(0.1 * w.side * std::sin(tau * freq * phase - 0.6));
    glm::vec3 scale = mode == FOLDED ? glm::vec3(0.8f, 1.0f, 0.8f) : glm::vec3(1.0f);
    // pose keeps the origin, so the shoulders stay where assemble put them, and each call replaces
    // the last pose instead of adding to it.
    models::pose(*w.node, {0.0f, yaw, roll}, scale);
  }
  return roll;
}

// The result points into the static table and must not be freed; null means no such kind.
const BirdSpec* Birds::spec_of(std::string_view kind) {
  for (const BirdSpec& s : SPEC)
    if (s.kind == kind) return &s;
  return nullptr;
}

std::string_view Birds::arabic(std::string_view kind) {
  for (const models::Named& n : ARABIC)
    if (n.kind == kind) return n.arabic;
  return {};
}

bool Birds::stands(std::string_view kind) {
  return kind == "rooster" || kind == "hen" || kind == "sparrow" || kind == "pigeon";
}

}  // namespace jz
