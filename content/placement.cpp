// Trees of forest chunks in per-variant instance sets with shadow proxies and trunk
// cylinders, and the rocks and snow drifts of the other land chunks. Every draw comes from a
// generator seeded by the chunk indices, so a rebuilt chunk gets the same content back.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/forest.h"
#include "content/tree_meshes.h"
#include "engine/core/rng.h"
#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

// Fills one land chunk with trees or with rocks and drifts, chosen by the biome at the chunk's
// centre. make_trees writes each tree into numbered instance slots under the chunk's node and
// shares one record between the chunk's list and the world's. spawn_rocks instead hangs separate
// nodes under the root, tied to the chunk only by the key in their records. The order of the
// random draws is part of the result, so adding or moving one changes the content that follows it.
constexpr float TAU = glm::two_pi<float>();
constexpr int64_t TREE_SEED_X = 73856093, TREE_SEED_Z = 19349663;
constexpr int64_t ROCK_SEED_X = 6151243, ROCK_SEED_Z = 9182731;
constexpr double TREE_MARGIN = 4.0;
constexpr double TREE_SPAN = 56.0;
constexpr double TREE_MIN_H = 3.0, TREE_MAX_H = 110.0;
constexpr double ROCK_MIN_H = 2.0, ROCK_MAX_H = 250.0;
constexpr double NOMINAL_TREE_H = 6.5;
constexpr float TREE_FAR_M = 80.0f;  // past this a trunk spans a few pixels and eight sides look round
constexpr glm::vec4 PROXY_COLOR{0.14f, 0.26f, 0.12f, 1.0f};
constexpr float DEG = glm::pi<float>() / 180.0f;

// glm::mat3 takes columns, so each argument is where one axis lands; a positive angle turns y
// towards z.
glm::mat3 rot_x(float a) {
  return glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, std::cos(a), std::sin(a)),
                   glm::vec3(0, -std::sin(a), std::cos(a)));
}
glm::mat3 rot_y(float a) {
  return glm::mat3(glm::vec3(std::cos(a), 0, -std::sin(a)), glm::vec3(0, 1, 0),
                   glm::vec3(std::sin(a), 0, std::cos(a)));
}
glm::mat3 rot_z(float a) {
  return glm::mat3(glm::vec3(std::cos(a), std::sin(a), 0), glm::vec3(-std::sin(a), std::cos(a), 0),
                   glm::vec3(0, 0, 1));
}

eng::Transform3D scaled_at(glm::vec3 scale, glm::vec3 origin) {
  return {glm::mat3(glm::vec3(scale.x, 0, 0), glm::vec3(0, scale.y, 0), glm::vec3(0, 0, scale.z)), origin};
}

// Slots start hidden, so one whose tree is skipped shows nothing and slot numbers can stay equal
// to tree numbers. The parent owns the node; the returned pointer only borrows it.
eng::MultiMeshInstance* hidden_set(eng::Node* parent, const char* name, std::shared_ptr<eng::Mesh> mesh,
                                   int slots) {
  auto mm = std::make_shared<eng::MultiMesh>();
  mm->mesh = std::move(mesh);
  mm->set_instance_count(slots);
  for (int i = 0; i < slots; ++i) mm->set_instance_transform(i, hidden_transform());
  auto* mi = parent->add(std::make_unique<eng::MultiMeshInstance>(name));
  mi->multimesh = mm;
  return mi;
}

std::shared_ptr<eng::Mesh> proxy_mesh() {
  // Radius 1 and height 2 give a unit sphere, so an instance's scale is directly the ellipsoid's
  // three half-axes.
  auto mesh = eng::make_sphere(1.0f, 2.0f, 10, 6);
  auto mat = std::make_shared<eng::StandardMaterial>();
  mat->unshaded = true;
  mat->albedo_color = PROXY_COLOR;
  mesh->set_surface_material(0, mat);
  return mesh;
}

}  // namespace

eng::Transform3D hidden_transform() {
  return scaled_at(glm::vec3(HIDDEN_SCALE), glm::vec3(0.0f, HIDDEN_Y, 0.0f));
}

// The indices widen to 64 bits before multiplying: 30 * 73856093 = 2215682790 already exceeds a
// 32-bit int. A negative seed wraps to a well-defined unsigned value when the generator takes it.
int64_t tree_seed(int cx, int cz) { return int64_t(cx) * TREE_SEED_X + int64_t(cz) * TREE_SEED_Z; }
int64_t rock_seed(int cx, int cz) { return int64_t(cx) * ROCK_SEED_X + int64_t(cz) * ROCK_SEED_Z; }

void Forest::make_trees(ChunkRecord& c, int cx, int cz) {
  const double ox = CHUNK * cx, oz = CHUNK * cz;
  const HeightField& field = terrain_.field;
  if (field.biome_at(ox + CHUNK / 2, oz + CHUNK / 2) != B_FOREST) return;
  eng::Pcg32 rng(uint64_t(tree_seed(cx, cz)));
  const int count = int(rng.integer(TREES_MIN, TREES_MAX));

  c.tms.clear();
  // Each variant's set has a slot for each tree of the chunk, so tree t uses slot t of its own
  // variant's set and stays hidden in the others.
  for (size_t v = 0; v < tree_variants_.size(); ++v) {
    auto* set = hidden_set(c.node, "Trees", tree_variants_[v], count);
    set->cast_shadow = eng::ShadowCasting::Off;
    set->multimesh->far_mesh = tree_far_variants_[v];
    set->multimesh->far_distance = TREE_FAR_M;
    c.tms.push_back(set);
  }
  c.proxy = hidden_set(c.node, "TreeProxies", proxy_mesh(), PROXIES_PER_TREE * count);
  // Shadows only: the flat unlit ellipsoids drawn showed as a dark disc inside a near crown.
  c.proxy->cast_shadow = eng::ShadowCasting::ShadowsOnly;

  for (int t = 0; t < count; ++t) {
    // Local coordinates run from 4 to 60, which keeps trunks off the chunk's low edges.
    const double lx = TREE_MARGIN + rng.uniform() * TREE_SPAN, lz = TREE_MARGIN + rng.uniform() * TREE_SPAN;
    const double ax = ox + lx, az = oz + lz;
    const double h = field.height_at(ax, az);
    const double s = rng.uniform(TREE_S_MIN, TREE_S_MAX);
    // A tree on too low or too high ground leaves its slots hidden and gets no record. The draws
    // below are then not made, so the trees after it depend on this height test too.
    if (h < TREE_MIN_H || h > TREE_MAX_H) continue;
    const double sh = s * rng.uniform(0.72, 1.3), sw = s * rng.uniform(0.76, 1.24);
    const float tilt = float(rng.uniform(-0.085, 0.085)), tiltz = float(rng.uniform(-0.075, 0.075));
    const float yaw = float(rng.uniform(0.0, TAU));
    const int var = int(rng.integer(0, 2));
    const double rw = rng.uniform(0.78, 1.32), rh = rng.uniform(0.7, 1.36);
    const glm::vec3 foot{float(lx), float(h), float(lz)};

    if (var < int(c.tms.size())) {
      // Scales the variant's mesh to 6.5 * sh metres before rh stretches it. Variant 0 is about
      // 6.84 high, so sh = 1.2 gives k = 7.8 / 6.84, about 1.14.
      const float k = float(NOMINAL_TREE_H * sh / tree_variant_heights_[var]);
      glm::mat3 R = rot_x(tilt) * rot_z(tiltz) * rot_y(yaw);
      // S * R turns the mesh first and then scales along the chunk's axes, so rh stretches
      // straight up even on a tilted tree.
      glm::mat3 S(glm::vec3(k * rw, 0, 0), glm::vec3(0, k * rh, 0), glm::vec3(0, 0, k * rw));
      c.tms[var]->multimesh->set_instance_transform(t, {S * R, foot});
    }
    const float fsw = float(sw), fsh = float(sh);
    // Tree t owns proxy slots 3t to 3t + 2. The ellipsoids ignore yaw and tilt; with fsh = 1 the
    // largest spans heights 2.5 to 6.3 above the foot.
    auto& proxies = *c.proxy->multimesh;
    proxies.set_instance_transform(
        3 * t, scaled_at({2.5f * fsw, 1.9f * fsh, 2.5f * fsw}, foot + glm::vec3(0, 4.4f * fsh, 0)));
    proxies.set_instance_transform(3 * t + 1,
                                   scaled_at({1.75f * fsw, 1.35f * fsh, 1.65f * fsw},
                                             foot + glm::vec3(1.5f * fsw, 5.1f * fsh, -1.1f * fsw)));
    proxies.set_instance_transform(3 * t + 2,
                                   scaled_at({1.45f * fsw, 1.15f * fsh, 1.85f * fsw},
                                             foot + glm::vec3(-1.3f * fsw, 3.9f * fsh, 1.4f * fsw)));

    // The trunk obstacle stays upright whatever the tree's tilt.
    eng::CollisionShape* shape = nullptr;
    if (c.body) {
      auto cyl = std::make_unique<eng::CollisionShape>(
          eng::make_cylinder_shape(float(0.5 * s * rw), float(5.0 * s * rh)), "Trunk");
      // The centre lies at half the cylinder's height of 5 * s * rh, which puts its base at the
      // foot.
      cyl->set_position(foot + glm::vec3(0.0f, float(2.5 * s * rh), 0.0f));
      shape = c.body->add(std::move(cyl));
      c.body->refresh();
    }

    auto rec = std::make_shared<TreeRecord>();
    // foot is local to the chunk's node, while the record keeps the world position.
    rec->pos = glm::vec3(float(ax), float(h), float(az));
    rec->s = s;
    rec->hp = TREE_HP;
    rec->alive = true;
    rec->key = {cx, cz};
    // idx and var together name the instance slot that draws this tree.
    rec->idx = t;
    rec->var = var;
    rec->shape = shape;
    // Both lists hold the same record, and free_chunk_content relies on that when it erases by
    // pointer.
    c.trees.push_back(rec);
    trees.push_back(rec);
  }
  // These two work from the chunk's tree records, so they come after the loop has added them.
  show_used_sets(c);
  build_tree_shadows(c);
}

void Forest::show_used_sets(ChunkRecord& c) {
  // The position in tms is the variant number, because make_trees pushes the sets in variant
  // order.
  for (size_t v = 0; v < c.tms.size(); ++v)
    c.tms[v]->visible = std::any_of(c.trees.begin(), c.trees.end(),
                                    [&](const auto& t) { return t->alive && t->var == int(v); });
}

void Forest::spawn_rocks(ChunkRecord& c, int cx, int cz) {
  const double ox = CHUNK * cx, oz = CHUNK * cz;
  const HeightField& field = terrain_.field;
  const int b = field.biome_at(ox + CHUNK / 2, oz + CHUNK / 2);
  if (b == B_OCEAN || b == B_FOREST) return;
  // The cap is tested once per chunk, not per rock: a chunk reached with exactly 50 rocks still
  // places its own and can end above 50.
  if (rocks.size() > ROCK_CAP) return;
  eng::Pcg32 rng(uint64_t(rock_seed(cx, cz)));
  const int n = b == B_SNOW ? int(rng.integer(2, 5)) : int(rng.integer(0, 2));

  for (int i = 0; i < n; ++i) {
    const double ax = ox + rng.uniform() * CHUNK, az = oz + rng.uniform() * CHUNK;
    const double h = field.height_at(ax, az);
    if (h < ROCK_MIN_H || h > ROCK_MAX_H) continue;
    // In snow the odd indices become drifts: with n = 5, numbers 1 and 3. A skipped spot still
    // uses up its index, so the alternation does not shift.
    const bool drift = b == B_SNOW && i % 2 == 1;
    const double sc = drift ? rng.uniform(1.1, 2.6) : rng.uniform(0.7, 1.6);

    auto* node = root_.add(std::make_unique<eng::MeshInstance>(drift ? "Drift" : "Rock"));
    node->mesh = eng::make_sphere(1.1f, 1.5f, 10, 5);
    if (drift) {
      node->material_override = mat_drift_;
    } else {
      const float r = float(rng.uniform(0.78, 1.14)), g = float(rng.uniform(0.76, 1.1)),
                  bl = float(rng.uniform(0.72, 1.06));
      // Each rock gets a material of its own for its random tint, while drifts share one.
      node->material_override = terrain_.materials.fog_mat("tex_stone.png", {r, g, bl, 1.0f}, 0.9, 1.0);
    }
    const float ex = float(rng.uniform(-12.0, 12.0)) * DEG, ey = float(rng.uniform(0.0, 360.0)) * DEG,
                ez = float(rng.uniform(-9.0, 9.0)) * DEG;
    const float fsc = float(sc);
    // Here the scale applies before the rotation, so the flattened shape tilts as a whole, unlike
    // the trees.
    glm::mat3 S(glm::vec3(fsc, 0, 0), glm::vec3(0, 0.8f * fsc, 0), glm::vec3(0, 0, 0.9f * fsc));
    const double sink = drift ? 0.45 : 0.3;
    // Sinking grows with size to bury the underside: a drift of sc = 2 sits 0.9 below the ground
    // height.
    node->transform = {eng::basis_from_euler({ex, ey, ez}) * S,
                       glm::vec3(float(ax), float(h - sink * sc), float(az))};

    auto* body = root_.add(std::make_unique<eng::StaticBody>(drift ? "DriftBody" : "RockBody"));
    // The collision sphere has radius sc and its centre 0.4 * sc above ground, so it reaches 1.4 *
    // sc high.
    body->set_position(glm::vec3(float(ax), float(h + 0.4 * sc), float(az)));
    body->add(std::make_unique<eng::CollisionShape>(eng::make_sphere_shape(fsc), "Rock"));

    auto rec = std::make_shared<RockRecord>();
    rec->pos = glm::vec3(float(ax), float(h), float(az));
    rec->s = sc;
    rec->hp = ROCK_HP;
    rec->alive = true;
    // Handles are stored instead of raw pointers, and free_chunk_content tests what get() returns
    // before using it.
    rec->node = node->handle<eng::MeshInstance>();
    rec->body = body->handle<eng::StaticBody>();
    rec->key = {cx, cz};
    rocks.push_back(rec);
  }
}

}  // namespace jz
