/*
 * Builds trees from cylinders and squashed spheres. A table gives each key its colours, height and
 * piece function; the build step creates a builder with those colours, lets the piece function add
 * trunk and crown, then takes the finished root out. Random numbers come from a generator seeded
 * by the key itself, so a kind has the same shape in every build. An unknown key gets a plain
 * default tree instead.
 */
#include "models/species.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "models/model_parts.h"

namespace jz {

namespace {

constexpr float TAU = glm::two_pi<float>();

// The pieces of one tree, each its own mesh node under the root.
class TreeBuilder {
 public:
  // One bark and one leaf material are made per tree and shared by all of its pieces.
  TreeBuilder(std::string_view key, glm::vec3 bark, glm::vec3 leaf)
      : root_(std::make_unique<eng::Object3D>("tree_" + std::string(key))),
        bark_(models::flat_mat(bark, 0.95f)),
        leaf_(models::flat_mat(leaf, 0.9f)) {}

  // (top radius, bottom radius, length) along its own y; 8 sides, 2 rings.
  void cylinder(bool bark, glm::vec3 trl, glm::vec3 at, glm::vec3 rot = {}) {
    models::add_part(*root_, bark ? "bark" : "leaf", eng::make_cylinder(trl.x, trl.y, trl.z, 8, 2),
                     bark ? bark_ : leaf_, at, rot);
  }
  // The tip keeps a radius of 0.02 instead of closing to a point.
  void cone(float radius, float length, glm::vec3 at) { cylinder(false, {0.02f, radius, length}, at); }
  // squash is height over width: 1 gives a ball, 0.5 one half as high as it is wide.
  void blob(float r, glm::vec3 at, float squash) {
    models::add_part(*root_, "leaf", eng::make_sphere(r, 2.0f * r * squash, 10, 6), leaf_, at);
  }
  // Moves the root out and leaves the builder empty, so this has to be the last call; adding a
  // piece afterwards would dereference null.
  std::unique_ptr<eng::Object3D> take() { return std::move(root_); }

 private:
  std::unique_ptr<eng::Object3D> root_;
  std::shared_ptr<eng::StandardMaterial> bark_, leaf_;
};

// FNV-1a of the key: any fixed hash serves, so long as a key always gives the same draws.
uint64_t key_hash(std::string_view key) {
  uint64_t h = 1469598103934665603ull;
  // Reading the bytes as unsigned keeps values above 127 from being sign-extended, which would
  // make the hash depend on the platform's char. The product wraps modulo 2^64.
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  return h;
}

glm::vec3 around(float radius, float a, float y) { return {radius * std::cos(a), y, radius * std::sin(a)}; }

void zaytoun(TreeBuilder& t, eng::Pcg32& rng) {
  auto U = [&] { return static_cast<float>(rng.uniform()); };
  t.cylinder(true, {0.16f, 0.26f, 1.5f}, {0, 0.75f, 0}, {0.08f, 0, 0.12f});
  for (int i = 0; i < 5; ++i) {
    // The draws happen in a fixed order: angle, radius, then height. Adding, removing or swapping
    // one changes every later blob of this tree.
    float a = U() * TAU;
    float r = 0.9f + U() * 0.5f;
    t.blob(r, around(0.8f, a, 2.05f + U() * 0.45f), 0.72f);
  }
  t.blob(1.05f, {0, 2.35f, 0}, 0.7f);
}

void argan(TreeBuilder& t, eng::Pcg32& rng) {
  auto U = [&] { return static_cast<float>(rng.uniform()); };
  t.cylinder(true, {0.2f, 0.3f, 1.0f}, {0, 0.5f, 0});
  for (int i = 0; i < 6; ++i) {
    // Limbs start 60 degrees apart and a random part shifts each one, so the crown is uneven but
    // still goes all the way round. The blob below reuses the same angle to stay with its limb.
    float a = i * TAU / 6 + U() * 0.4f;
    t.cylinder(true, {0.05f, 0.09f, 1.5f}, around(0.6f, a, 1.15f),
               {0.9f * std::sin(a), -a, 0.9f * std::cos(a)});
    t.blob(0.85f, around(1.35f, a, 1.55f + U() * 0.25f), 0.6f);
  }
  t.blob(1.0f, {0, 1.75f, 0}, 0.55f);
}

// The generator is unnamed because this shape is fixed; the parameter stays so that the function
// fits the table's pointer type.
void fellini(TreeBuilder& t, eng::Pcg32&) {
  t.cylinder(true, {0.34f, 0.46f, 2.2f}, {0, 1.1f, 0});
  for (int i = 0; i < 3; ++i) t.blob(1.35f, around(0.55f, i * TAU / 3, 2.9f), 0.85f);
  t.blob(1.5f, {0, 3.05f, 0}, 0.85f);
}

void arz(TreeBuilder& t, eng::Pcg32&) {
  t.cylinder(true, {0.16f, 0.3f, 5.0f}, {0, 2.5f, 0});
  // Six tiers shrink from radius 1.9 at y = 1.5 to 0.55 at y = 4.6. They are 0.55 tall and 0.62
  // apart, so 0.07 of bare trunk shows between them.
  for (int i = 0; i < 6; ++i) t.cone(1.9f - 0.27f * i, 0.55f, {0, 1.5f + 0.62f * i, 0});
}

void sanawbar(TreeBuilder& t, eng::Pcg32&) {
  t.cylinder(true, {0.14f, 0.26f, 3.6f}, {0, 1.8f, 0}, {0.1f, 0, 0.16f});
  t.blob(1.9f, {0.35f, 3.8f, 0}, 0.34f);
  t.blob(1.1f, {0.15f, 3.6f, 0}, 0.4f);
}

void tin(TreeBuilder& t, eng::Pcg32&) {
  t.cylinder(true, {0.14f, 0.22f, 1.2f}, {0, 0.6f, 0});
  for (int i = 0; i < 4; ++i) {
    float a = i * TAU / 4 + 0.4f;
    t.cylinder(true, {0.06f, 0.1f, 1.2f}, around(0.5f, a, 1.2f),
               {0.7f * std::sin(a), -a, 0.7f * std::cos(a)});
    t.blob(1.15f, around(1.2f, a, 1.85f), 0.45f);
  }
  t.blob(1.25f, {0, 2.0f, 0}, 0.45f);
}

void kharroub(TreeBuilder& t, eng::Pcg32&) {
  t.cylinder(true, {0.22f, 0.34f, 1.6f}, {0, 0.8f, 0});
  t.blob(1.75f, {0, 2.55f, 0}, 1.0f);
  for (int i = 0; i < 5; ++i) {
    float a = i * TAU / 5;
    t.cylinder(true, {0.05f, 0.05f, 0.34f}, around(0.8f, a, 1.55f), {0, -a, 0.2f});
  }
}

void nakhl(TreeBuilder& t, eng::Pcg32&) {
  t.cylinder(true, {0.2f, 0.3f, 6.0f}, {0, 3.0f, 0});
  // Nine tapered fronds, 40 degrees apart, are centred at the height of the trunk's top; the blob
  // after the loop covers the middle where they meet.
  for (int i = 0; i < 9; ++i) {
    float a = i * TAU / 9;
    t.cylinder(false, {0.02f, 0.12f, 2.6f}, around(1.0f, a, 6.0f),
               {0.75f * std::sin(a), -a, 0.75f * std::cos(a)});
  }
  t.blob(0.55f, {0, 6.0f, 0}, 0.6f);
}

struct Look {
  std::string_view key;
  glm::vec3 bark, leaf;
  // Entered by hand, not measured from the pieces, so a change to a piece function does not update
  // it.
  double height;
  void (*pieces)(TreeBuilder&, eng::Pcg32&);
};
// Each key must also be present in the SPECIES name table, because build uses the result of find
// without a null check.
const std::array<Look, 8> LOOKS = {{
    {"zaytoun", {0.34f, 0.29f, 0.22f}, {0.52f, 0.58f, 0.44f}, 3.0, zaytoun},
    {"argan", {0.3f, 0.24f, 0.18f}, {0.22f, 0.3f, 0.18f}, 2.4, argan},
    {"fellini", {0.46f, 0.28f, 0.2f}, {0.26f, 0.36f, 0.22f}, 4.2, fellini},
    {"arz", {0.32f, 0.26f, 0.22f}, {0.3f, 0.44f, 0.4f}, 5.6, arz},
    {"sanawbar", {0.38f, 0.3f, 0.22f}, {0.3f, 0.38f, 0.24f}, 4.4, sanawbar},
    {"tin", {0.4f, 0.36f, 0.28f}, {0.3f, 0.42f, 0.22f}, 2.6, tin},
    {"kharroub", {0.36f, 0.28f, 0.2f}, {0.18f, 0.26f, 0.16f}, 3.6, kharroub},
    {"nakhl", {0.44f, 0.36f, 0.26f}, {0.26f, 0.4f, 0.2f}, 7.2, nakhl},
}};

const Look* look_of(std::string_view key) {
  for (const Look& l : LOOKS)
    if (l.key == key) return &l;
  return nullptr;
}

}  // namespace

std::unique_ptr<eng::Object3D> Species::build(std::string_view kind) {
  const Look* look = look_of(kind);
  if (!look) {
    eng::log("SPECIES unknown key=", kind, " fallback=default_tree");
    // The fallback tree is returned early, so it carries no display name, and its node is called
    // tree_default whatever was asked for.
    TreeBuilder t("default", {0.35f, 0.28f, 0.2f}, {0.28f, 0.4f, 0.22f});
    t.cylinder(true, {0.16f, 0.24f, 2.0f}, {0, 1.0f, 0});
    t.blob(1.2f, {0, 2.6f, 0}, 1.0f);
    return t.take();
  }
  TreeBuilder t(kind, look->bark, look->leaf);
  // A fresh generator for each build keeps the result independent of how many trees were built
  // before.
  eng::Pcg32 rng(key_hash(kind));
  look->pieces(t, rng);
  auto root = t.take();
  root->set_meta("arabic", std::string(find(kind)->ar));
  return root;
}

double Species::height_of(std::string_view kind) {
  const Look* look = look_of(kind);
  // Unknown keys get 3.0 and, unlike in build, nothing is logged.
  return look ? look->height : 3.0;
}

const SpeciesName* Species::find(std::string_view kind) {
  for (const SpeciesName& s : SPECIES)
    if (s.key == kind) return &s;
  return nullptr;
}

}  // namespace jz
