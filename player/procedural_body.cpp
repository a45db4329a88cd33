// The procedural body: lofted torso, sphere head with face boxes, lofted arms with
// forearms and five-fingered hands, tapered legs and box feet, coloured by the skin table.
#include <array>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "player/body_tables.h"
#include "player/loft.h"
#include "player/player.h"

namespace jz {

namespace {

using MatPtr = std::shared_ptr<eng::StandardMaterial>;

// Builds the figure as a tree of nodes under one model node and hands its joints to the player as
// Limb values. Each joint is an empty pivot with its meshes hung below it, so turning a shoulder
// carries the elbow, the hand and the weapon node along. _build_model drives the rest from one
// skin row: shared materials first, then torso, head, arms and legs. The weapon node comes last
// because it hangs from the right hand.
constexpr int SPHERE_SEGMENTS = 14;
constexpr int SPHERE_RINGS = 8;
constexpr int TORSO_SEGMENTS = 16;
constexpr int ARM_SEGMENTS = 12;
constexpr int FINGER_SEGMENTS = 8;
constexpr int LIMB_CYLINDER_SEGMENTS = 10;
// Radians about x. The forearm hangs along -y, so a negative turn swings it toward +z, the front:
// at -0.22 the wrist, 0.27 below the elbow, comes forward by 0.27 * sin(0.22), about 0.059.
constexpr float ELBOW_REST_X = -0.22f;

// A constant glow so the body reads in shade: emission col * 0.62 at energy 0.46.
void fill(eng::StandardMaterial& m, glm::vec3 col) {
  m.emission_enabled = true;
  m.emission = col * 0.62f;
  m.emission_energy = 0.46f;
}

// Each call makes a new material, so parts share one only where the caller passes the same pointer
// on.
MatPtr tex_mat(const std::string& name, glm::vec3 col, float roughness) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_texture = eng::load_texture("ui/" + name + ".png");
  m->albedo_color = glm::vec4(col, 1.0f);
  m->roughness = roughness;
  return m;
}

// The albedo is lifted but the glow takes the plain colour: a channel of 0.4 gives albedo 0.54 and
// emission 0.248.
MatPtr leg_mat(glm::vec3 col) {
  MatPtr m = tex_mat("tex_cloth", col * 1.35f, 1.0f);
  m->specular = 0.0f;
  fill(*m, col);
  return m;
}

MatPtr box_mat(glm::vec3 col) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_color = glm::vec4(col * 1.35f, 1.0f);
  m->roughness = 0.85f;
  fill(*m, col);
  return m;
}

// Made once per body and shared by pointer: a later change to skin shows on the head, ears, nose,
// palms and fingers together.
struct BodyMats {
  MatPtr skin, arm;
};

BodyMats body_mats(const Skin& k) {
  BodyMats b;
  b.skin = tex_mat("tex_skin", k.skin * 1.18f, 0.9f);
  fill(*b.skin, k.skin * 1.18f);
  b.arm = tex_mat("tex_cloth", k.cloth * 1.45f, 1.0f);
  fill(*b.arm, k.cloth * 1.5f);
  return b;
}

// Tangents have to be generated before the arrays are moved into the surface, as nothing is left
// to work on afterwards.
std::shared_ptr<eng::Mesh> mesh_of(eng::MeshArrays a) {
  eng::generate_tangents(a);
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(a));
  return mesh;
}

// The parent takes ownership of the new node; the returned pointer is only borrowed from the tree.
eng::MeshInstance* add_mesh(eng::Node* parent, const char* name, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> mat, glm::vec3 at,
                            glm::vec3 scale = glm::vec3(1.0f)) {
  auto mi = std::make_unique<eng::MeshInstance>(name);
  mi->mesh = std::move(mesh);
  mi->material_override = std::move(mat);
  mi->cast_shadow = eng::ShadowCasting::Off;  // the shadow proxy casts the body's shadow
  mi->set_position(at);
  if (scale != glm::vec3(1.0f)) mi->set_scale(scale);
  return parent->add(std::move(mi));
}

// The rest rotation is kept in the Limb and written to the node by apply(). Animate by changing
// rot and applying it again; a basis set directly on the node is lost at the next apply().
Limb add_pivot(eng::Node* parent, const char* name, glm::vec3 at, glm::vec3 rot = glm::vec3(0.0f)) {
  auto o = std::make_unique<eng::Object3D>(name);
  o->set_position(at);
  Limb l{parent->add(std::move(o)), rot};
  l.apply();
  return l;
}

// Sphere of the given radius, stretched in y by the factor.
std::shared_ptr<eng::Mesh> sphere(float radius, float y_factor = 1.0f) {
  // make_sphere takes a full height, not a half: radius 0.207 with factor 1.04 gives 0.43056.
  return eng::make_sphere(radius, 2.0f * radius * y_factor, SPHERE_SEGMENTS, SPHERE_RINGS);
}

// One cross-section of the torso: its height in the model's space and its half-widths in x and z.
struct TorsoRing {
  float y, rx, rz;
  int colour;  // 0 cloth, 1 cloth2, 2 skin, 3 dark
};
// The rows climb from the hips to the neck. The lowest lies under the hip pivots at 1.09, so the
// thigh tops start inside the torso. The highest, at 1.955, lies inside the head sphere, whose
// underside is near 1.845, so no gap shows at the neck.
constexpr std::array<TorsoRing, 15> TORSO{{
    {1.055f, 0.262f, 0.182f, 1},
    {1.13f, 0.252f, 0.176f, 1},
    {1.185f, 0.228f, 0.164f, 3},
    {1.24f, 0.222f, 0.16f, 3},
    {1.3f, 0.218f, 0.156f, 0},
    {1.38f, 0.232f, 0.164f, 0},
    {1.46f, 0.252f, 0.174f, 0},
    {1.55f, 0.272f, 0.182f, 0},
    {1.615f, 0.264f, 0.176f, 0},
    {1.665f, 0.25f, 0.168f, 0},
    {1.712f, 0.232f, 0.156f, 0},
    {1.74f, 0.15f, 0.124f, 2},
    {1.805f, 0.104f, 0.097f, 2},
    {1.9f, 0.099f, 0.092f, 2},
    {1.955f, 0.11f, 0.1f, 2},
}};

// Any index other than 1, 2 or 3 falls back to cloth, 0 included.
glm::vec3 skin_colour(const Skin& k, int which) {
  switch (which) {
    case 1:
      return k.cloth2;
    case 2:
      return k.skin;
    case 3:
      return k.dark;
    default:
      return k.cloth;
  }
}

void build_torso(eng::Node* model, const Skin& k) {
  std::vector<LoftRing> rings;
  for (const TorsoRing& r : TORSO)
    rings.push_back({{0.0f, r.y, 0.0f}, r.rx, r.rz, glm::vec4(skin_colour(k, r.colour) * 1.45f, 1.0f)});
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_texture = eng::load_texture("ui/tex_cloth.png");
  // One mesh carries four colours, so they travel in the rings' vertex colours and not in
  // albedo_color.
  m->vertex_color_use_as_albedo = true;
  m->vertex_color_is_srgb = true;  // the same colour space as the arms' albedo colours
  m->roughness = 1.0f;
  m->specular = 0.0f;
  m->emission_enabled = true;
  // Emission is a single colour for the whole mesh, so the dark belt and the skin of the neck glow
  // in the cloth's tint too.
  m->emission = k.cloth * 0.95f;
  m->emission_energy = 0.5f;
  add_mesh(model, "Torso", mesh_of(loft(rings, TORSO_SEGMENTS)), m, glm::vec3(0.0f));
}

// The face and the toes point to +z, the side the elbows and knees bend to and the emotes
// play to: the animation turns the model by pi from the facing, so +z leads the walk.
void build_head(eng::Node* model, const Skin& k, const BodyMats& mats) {
  add_mesh(model, "Head", sphere(0.207f, 1.04f), mats.skin, {0, 2.06f, 0});
  glm::vec3 hair = k.dark * 2.1f;
  MatPtr hair_mat = tex_mat("tex_cloth", hair, 1.0f);
  fill(*hair_mat, hair);
  add_mesh(model, "Hair", sphere(0.213f, 0.35f), hair_mat, {0, 2.195f, -0.012f});
  MatPtr eye = box_mat(k.dark), brow = box_mat(k.skin * 0.62f);
  for (float side : {-1.0f, 1.0f}) {
    // At this x and height the head's surface lies near z 0.191. The box reaches 0.197, so only
    // about 0.006 of it stands out; moved back by more than that, the eye sinks into the head.
    add_mesh(model, "Eye", eng::make_box({0.032f, 0.03f, 0.014f}), eye, {side * 0.072f, 2.098f, 0.19f});
    add_mesh(model, "Brow", eng::make_box({0.058f, 0.011f, 0.012f}), brow, {side * 0.072f, 2.125f, 0.186f});
    add_mesh(model, "Ear", sphere(0.045f, 1.15f), mats.skin, {side * 0.198f, 2.062f, -0.012f});
  }
  add_mesh(model, "Nose", sphere(0.036f), mats.skin, {0, 2.032f, 0.195f});
  add_mesh(model, "Mouth", eng::make_box({0.085f, 0.02f, 0.018f}), box_mat({0.52f, 0.3f, 0.26f}),
           {0, 1.987f, 0.188f});
}

// start is the centre of the root ring in the hand's space. The finger runs down -y by length,
// while spread and curl are the tip's total shifts in x and z.
struct Finger {
  glm::vec3 start;
  float length, radius, spread, curl;
};

eng::MeshArrays finger_arrays(const Finger& f) {
  const float L = f.length, r = f.radius;
  // (drop, radius, x shift, z shift) along the finger.
  const std::array<glm::vec4, 5> rings{{{0.0f, r, 0.0f, 0.0f},
                                        {0.38f * L, 0.97f * r, 0.38f * f.spread, 0.38f * f.curl},
                                        {0.74f * L, 0.84f * r, 0.74f * f.spread, 0.74f * f.curl},
                                        {0.94f * L, 0.62f * r, 0.94f * f.spread, 0.94f * f.curl},
                                        {L, 0.18f * r, f.spread, f.curl}}};
  std::vector<LoftRing> loft_rings;
  // g packs drop, radius, x shift and z shift in that order; the drop is negated because fingers
  // point down.
  for (const glm::vec4& g : rings) loft_rings.push_back({f.start + glm::vec3(g.z, -g.x, g.w), g.y, g.y});
  return loft(loft_rings, FINGER_SEGMENTS);
}

// Palm, four fingers and a thumb; side is -1 for the right hand, +1 for the left.
void build_hand(eng::Node* pivot, float side, const BodyMats& mats) {
  add_mesh(pivot, "Palm", eng::make_box({0.128f, 0.116f, 0.086f}), mats.skin, {0, -0.07f, 0});
  constexpr std::array<float, 4> X{-0.048f, -0.016f, 0.016f, 0.048f};
  constexpr std::array<float, 4> LEN{0.098f, 0.107f, 0.1f, 0.084f};
  constexpr std::array<float, 4> SPREAD{-0.012f, -0.003f, 0.003f, 0.012f};
  for (int i = 0; i < 4; ++i) {
    // The palm's underside is at -0.128, so roots at -0.116 start 0.012 inside it and the joint
    // stays closed.
    Finger f{{X[i], -0.116f, 0.0f}, LEN[i], 0.0175f, SPREAD[i], -0.016f};
    add_mesh(pivot, "Finger", mesh_of(finger_arrays(f)), mats.skin, glm::vec3(0.0f));
  }
  // The thumb goes on the side nearer the body. For the right hand side is -1, so it starts at x
  // 0.058 and leans to 0.1, toward the middle, since that arm hangs at negative x.
  Finger thumb{{-side * 0.058f, -0.05f, 0.012f}, 0.082f, 0.0195f, -side * 0.042f, -0.022f};
  add_mesh(pivot, "Thumb", mesh_of(finger_arrays(thumb)), mats.skin, glm::vec3(0.0f));
}

struct ArmLimbs {
  Limb shoulder, elbow, hand;
};

// Each pivot is the parent of the next, so offsets are relative: with straight joints the shoulder
// is at 1.7, the elbow at 1.36 and the wrist at 1.09.
ArmLimbs build_arm(eng::Node* model, float x, float side, const BodyMats& mats) {
  ArmLimbs a;
  a.shoulder = add_pivot(model, side < 0 ? "ArmR" : "ArmL", {x, 1.7f, 0});
  std::vector<LoftRing> rings;
  // Each row is y offset, x radius, z radius, listed from the top down. The last offset must match
  // the elbow pivot's -0.34, or the sleeve parts from the forearm.
  constexpr std::array<glm::vec3, 7> UPPER{{{0.08f, 0.045f, 0.045f},
                                            {0.05f, 0.098f, 0.094f},
                                            {0.015f, 0.126f, 0.12f},
                                            {-0.04f, 0.122f, 0.116f},
                                            {-0.13f, 0.11f, 0.106f},
                                            {-0.23f, 0.098f, 0.096f},
                                            {-0.34f, 0.086f, 0.086f}}};
  for (const glm::vec3& r : UPPER) rings.push_back({{0.0f, r.x, 0.0f}, r.y, r.z});
  add_mesh(a.shoulder.node, "UpperArm", mesh_of(loft(rings, ARM_SEGMENTS)), mats.arm, glm::vec3(0.0f));
  a.elbow = add_pivot(a.shoulder.node, side < 0 ? "ElbowR" : "ElbowL", {0, -0.34f, 0}, {ELBOW_REST_X, 0, 0});
  // The cylinder is centred on its node, so it is lowered by half its length to run from elbow to
  // wrist.
  add_mesh(a.elbow.node, "Forearm", eng::make_cylinder(0.088f, 0.0704f, 0.27f, LIMB_CYLINDER_SEGMENTS),
           mats.arm, {0, -0.135f, 0});
  a.hand = add_pivot(a.elbow.node, side < 0 ? "HandR" : "HandL", {0, -0.27f, 0});
  build_hand(a.hand.node, side, mats);
  return a;
}

struct LegLimbs {
  Limb hip, knee, foot;
};

LegLimbs build_leg(eng::Node* model, float x, const Skin& k, const char* side) {
  LegLimbs l;
  std::string s = side;
  MatPtr cloth2 = leg_mat(k.cloth2);
  l.hip = add_pivot(model, ("Leg" + s).c_str(), {x, 1.09f, 0});
  add_mesh(l.hip.node, "Thigh", eng::make_cylinder(0.15675f, 0.1425f, 0.52f, LIMB_CYLINDER_SEGMENTS), cloth2,
           {0, -0.26f, 0});
  l.knee = add_pivot(l.hip.node, ("Knee" + s).c_str(), {0, -0.52f, 0});
  add_mesh(l.knee.node, "Shin", eng::make_cylinder(0.10105f, 0.1175f, 0.5f, LIMB_CYLINDER_SEGMENTS), cloth2,
           {0, -0.25f, 0});
  l.foot = add_pivot(l.knee.node, ("Foot" + s).c_str(), {0, -0.5f, 0});
  add_mesh(l.foot.node, "FootBox", eng::make_box({0.235f, 0.115f, 0.3f}), box_mat(k.dark),
           {0, -0.012f, 0.045f});
  return l;
}

}  // namespace

// Does nothing for a Limb without a node. The whole basis is replaced, so a scale set on a pivot
// would not survive.
void Limb::apply() {
  if (node) node->transform.basis = eng::basis_from_euler(rot);
}

void Player::_build_model() {
  const Skin& k = SKINS[skin_id];
  BodyMats mats = body_mats(k);
  auto m = std::make_unique<eng::Object3D>("Model");
  model = add(std::move(m));
  // Half a turn brings the model's +z front onto swing_dir(): at facing 0 both point to -z.
  model_rot = {0.0f, facing_y + float(M_PI), 0.0f};
  model->set_rotation(model_rot);

  build_torso(model, k);
  build_head(model, k, mats);
  // x and side must carry the same sign, as side picks the node names and the thumb's direction.
  ArmLimbs right = build_arm(model, -0.262f, -1.0f, mats);
  ArmLimbs left = build_arm(model, 0.262f, 1.0f, mats);
  arm_r = right.shoulder, elb_r = right.elbow, hand = right.hand;
  arm_l = left.shoulder, elb_l = left.elbow, hand_l = left.hand;
  LegLimbs lr = build_leg(model, -0.15f, k, "R");
  LegLimbs ll = build_leg(model, 0.15f, k, "L");
  leg_r = lr.hip, knee_r = lr.knee, foot_r = lr.foot;
  leg_l = ll.hip, knee_l = ll.knee, foot_l = ll.foot;

  // Starts empty; _equip_mesh fills it, and returns at once while weapon_node is null.
  auto w = std::make_unique<eng::Object3D>("WeaponNode");
  weapon_node = hand.node->add(std::move(w));
}

}  // namespace jz
