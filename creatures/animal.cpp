/*
 * Builds box-and-cylinder animals from a table of kinds and moves them about the island. Once
 * setup has given the kind and the population, ready builds the body and draws a random start;
 * after that step runs the animal, either from process or, when managed is set, from outside. A
 * living animal flees the focused body or wanders, follows the ground and swings its legs. When
 * hit takes its last health, the same step topples, sinks and finally frees it. The table is
 * shared by all animals and never changes.
 */
#include "creatures/animal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "creatures/population.h"
#include "engine/core/rng.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/texture.h"

namespace jz {

namespace {

// Which of the kind's colours a part wears, or its own.
enum class Paint { Main, Dark, Own };

// Measured from the ground point under the animal, with the head toward -z. The last colour counts
// only with Paint::Own.
struct Part {
  glm::vec3 size;
  glm::vec3 centre;
  Paint paint;
  glm::vec3 own{0.0f};
};

struct Legs {
  float length;
  // Listed as -x, +x, -x, +x: _swing_legs goes by odd and even index, so this order makes the two
  // legs of one side swing together, against the other side.
  std::vector<glm::vec2> hips;  // (x, z), in pivot order
  Paint paint;
  glm::vec3 own{0.0f};
};

struct Body {
  KindColours col;
  std::vector<Part> parts;  // pairs are listed as two parts, -x first
  Legs legs;
};

constexpr glm::vec3 COW_HORN{0.9f, 0.88f, 0.82f};
constexpr glm::vec3 COW_MUZZLE{0.85f, 0.6f, 0.6f};
constexpr glm::vec3 CHICKEN_COMB{0.85f, 0.22f, 0.16f};
constexpr glm::vec3 CHICKEN_YELLOW{0.95f, 0.75f, 0.2f};

// Built on the first call and kept for the whole run, so references into it stay valid.
const std::map<std::string, Body>& bodies() {
  static const std::map<std::string, Body> table = {
      {"sheep",
       {{{0.93f, 0.93f, 0.9f}, {0.22f, 0.2f, 0.2f}},
        {{{1.0f, 0.78f, 1.45f}, {0, 1.05f, 0}, Paint::Main},
         {{1.06f, 0.3f, 1.0f}, {0, 1.42f, 0.05f}, Paint::Main},
         {{0.42f, 0.44f, 0.55f}, {0, 1.28f, -0.92f}, Paint::Dark},
         {{0.12f, 0.12f, 0.1f}, {-0.24f, 1.44f, -1.02f}, Paint::Main},
         {{0.12f, 0.12f, 0.1f}, {0.24f, 1.44f, -1.02f}, Paint::Main}},
        {0.68f, {{-0.32f, -0.5f}, {0.32f, -0.5f}, {-0.32f, 0.5f}, {0.32f, 0.5f}}, Paint::Dark}}},
      {"goat",
       {{{0.66f, 0.55f, 0.4f}, {0.35f, 0.28f, 0.2f}},
        {{{0.8f, 0.66f, 1.2f}, {0, 0.95f, 0}, Paint::Main},
         {{0.36f, 0.4f, 0.52f}, {0, 1.22f, -0.78f}, Paint::Main},
         {{0.1f, 0.36f, 0.1f}, {-0.13f, 1.56f, -0.73f}, Paint::Dark},
         {{0.1f, 0.36f, 0.1f}, {0.13f, 1.56f, -0.73f}, Paint::Dark},
         {{0.12f, 0.22f, 0.12f}, {0, 1.32f, -1.06f}, Paint::Dark}},
        {0.62f, {{-0.26f, -0.42f}, {0.26f, -0.42f}, {-0.26f, 0.42f}, {0.26f, 0.42f}}, Paint::Dark}}},
      {"cow",
       {{{0.86f, 0.84f, 0.8f}, {0.3f, 0.22f, 0.18f}},
        {{{1.15f, 0.95f, 1.75f}, {0, 1.15f, 0}, Paint::Main},
         {{0.55f, 0.45f, 0.7f}, {-0.35f, 1.55f, 0.25f}, Paint::Dark},
         {{0.52f, 0.52f, 0.66f}, {0, 1.32f, -1.05f}, Paint::Main},
         {{0.14f, 0.18f, 0.14f}, {-0.26f, 1.66f, -1.05f}, Paint::Own, COW_HORN},
         {{0.14f, 0.18f, 0.14f}, {0.26f, 1.66f, -1.05f}, Paint::Own, COW_HORN},
         {{0.36f, 0.2f, 0.16f}, {0, 1.16f, -1.39f}, Paint::Own, COW_MUZZLE}},
        {0.72f, {{-0.38f, -0.6f}, {0.38f, -0.6f}, {-0.38f, 0.6f}, {0.38f, 0.6f}}, Paint::Dark}}},
      {"chicken",
       {{{0.95f, 0.93f, 0.88f}, {0.85f, 0.25f, 0.18f}},
        {{{0.38f, 0.34f, 0.5f}, {0, 0.42f, 0}, Paint::Main},
         {{0.22f, 0.24f, 0.24f}, {0, 0.66f, -0.2f}, Paint::Main},
         {{0.08f, 0.12f, 0.14f}, {0, 0.8f, -0.18f}, Paint::Own, CHICKEN_COMB},
         {{0.07f, 0.06f, 0.14f}, {0, 0.62f, -0.34f}, Paint::Own, CHICKEN_YELLOW},
         {{0.26f, 0.26f, 0.16f}, {0, 0.48f, 0.28f}, Paint::Main}},
        {0.24f, {{-0.1f, 0.0f}, {0.1f, 0.0f}}, Paint::Own, CHICKEN_YELLOW}}},
      {"camel",
       {{{0.78f, 0.66f, 0.45f}, {0.55f, 0.45f, 0.3f}},
        {{{0.9f, 0.8f, 1.7f}, {0, 1.45f, 0}, Paint::Main},
         {{0.7f, 0.42f, 0.8f}, {0, 1.9f, 0.05f}, Paint::Main},
         {{0.26f, 0.95f, 0.3f}, {0, 1.85f, -0.82f}, Paint::Main},
         {{0.34f, 0.34f, 0.55f}, {0, 2.32f, -1.0f}, Paint::Main},
         {{0.1f, 0.1f, 0.1f}, {-0.14f, 2.46f, -0.94f}, Paint::Dark},
         {{0.1f, 0.1f, 0.1f}, {0.14f, 2.46f, -0.94f}, Paint::Dark}},
        {1.05f, {{-0.32f, -0.6f}, {0.32f, -0.6f}, {-0.32f, 0.6f}, {0.32f, 0.6f}}, Paint::Dark}}},
  };
  return table;
}

glm::vec3 colour_of(const KindColours& col, Paint p, glm::vec3 own) {
  return p == Paint::Main ? col.main : p == Paint::Dark ? col.dark : own;
}

// Fur picture tinted by the part's colour, brightened; channels above 1 are kept.
std::shared_ptr<eng::StandardMaterial> fur(glm::vec3 c) {
  // Each call makes a new material, so parts share no tint.
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_texture = eng::load_texture(FUR_TEXTURE);
  m->albedo_color = glm::vec4(c * FUR_BRIGHTEN, 1.0f);
  m->roughness = FUR_ROUGHNESS;
  return m;
}

glm::vec3 flat_unit(double x, double z) {
  glm::vec3 v(float(x), 0.0f, float(z));
  float l = glm::length(v);
  // A zero vector stays zero instead of being divided by its length, which would give NaN. Callers
  // read a zero direction as standing still.
  return l > 0.0f ? v / l : glm::vec3(0.0f);
}

glm::vec3 random_dir() {
  eng::Pcg32& u = eng::global_rng();
  double x = u.uniform() - 0.5;
  double z = u.uniform() - 0.5;
  return flat_unit(x, z);
}

}  // namespace

// An unknown kind gets the sheep's colours here, though _build_body gives it no body.
const KindColours& kind_colours(const std::string& kind) {
  auto it = bodies().find(kind);
  return it != bodies().end() ? it->second.col : bodies().at("sheep").col;
}

bool is_animal_kind(const std::string& kind) { return bodies().count(kind) != 0; }

Animal::Animal() : eng::Object3D("Animal") {}

// Must come before ready, which reads the kind. The population is not owned and may be null; a
// living animal then stays where it is.
void Animal::setup(const std::string& k, Population* p) {
  kind = k;
  home = p;
}

void Animal::ready() {
  _build_body();
  eng::Pcg32& u = eng::global_rng();
  dir = random_dir();
  // A random phase and first turning time keep animals made together from moving in step.
  t = 10.0 * u.uniform();
  change_t = 3.0 * u.uniform();
  speed = kind == "camel" ? CAMEL_SPEED : kind == "chicken" ? CHICKEN_SPEED : ANIMAL_SPEED;
}

void Animal::_build_body() {
  auto it = bodies().find(kind);
  if (it == bodies().end()) return;  // an unknown kind wanders unseen
  const Body& b = it->second;
  for (const Part& p : b.parts) {
    auto* mi = add(std::make_unique<eng::MeshInstance>("Part"));
    mi->mesh = eng::make_box(p.size);
    mi->material_override = fur(colour_of(b.col, p.paint, p.own));
    mi->set_position(p.centre);
  }
  const float L = b.legs.length;
  const glm::vec3 leg_col = colour_of(b.col, b.legs.paint, b.legs.own);
  for (glm::vec2 hip : b.legs.hips) {
    auto* pivot = add(std::make_unique<eng::Object3D>("Leg"));
    // The pivot sits at the hip, one leg length up, so turning it swings the leg from its top. A
    // sheep's pivot is at 0.68 and its shin is centred 0.34 below.
    pivot->set_position({hip.x, L, hip.y});
    auto* mi = pivot->add(std::make_unique<eng::MeshInstance>("Shin"));
    mi->mesh = eng::make_cylinder(LEG_R_HIP, LEG_R_FOOT, L, LEG_SIDES);
    mi->material_override = fur(leg_col);
    mi->set_position({0.0f, -0.5f * L, 0.0f});  // top at the hip, foot on the ground
    legs.push_back(pivot);
  }
}

void Animal::process(double delta) {
  // A managed animal is stepped by someone else; stepping it here too would move it twice per
  // frame.
  if (!managed) step(delta);
}

void Animal::step(double delta) {
  if (!alive) {
    fade += delta;
    glm::vec3 r = rotation();
    // Closes a share of the remaining angle each step; the cap at 1 keeps a long frame from
    // tipping it past TOPPLE_Z.
    r.z += float((TOPPLE_Z - r.z) * std::min(1.0, TOPPLE_RATE * delta));
    set_rotation(r);
    transform.origin.y -= float(SINK_SPEED * delta);
    // The node is freed only after the fade time, and the dead branch returns before any walking
    // or leg swinging.
    if (fade > FADE_SECONDS) queue_free();
    return;
  }
  const eng::Object3D* focus = home ? home->focus_body() : nullptr;
  // With no body to measure from, the animal freezes, its timers included.
  if (!focus) return;

  t += delta;
  change_t -= delta;
  const glm::vec3 P = position();
  const glm::vec3 Q = focus->global_position();
  const double D = std::hypot(double(P.x - Q.x), double(P.z - Q.z));

  double step_speed = speed;
  if (D < FLEE_DIST) {
    // Set anew each step while the body is near, so the animal keeps running straight away from
    // it. change_t still counts down, so a new direction often follows soon after the escape.
    dir = flat_unit(P.x - Q.x, P.z - Q.z);
    step_speed = FLEE_FACTOR * speed;
  } else if (change_t <= 0.0) {
    eng::Pcg32& u = eng::global_rng();
    change_t = u.uniform(CHANGE_MIN, CHANGE_MAX);
    // A zero direction means standing until the next change.
    dir = u.uniform() < STAND_CHANCE ? glm::vec3(0.0f) : random_dir();
  }

  if (glm::length(dir) > WALK_MIN_DIR) {
    const glm::vec3 N = P + dir * float(step_speed * delta);
    // Tests the ground where this step would end; home can't be null here, since the focus came
    // from it.
    const double g = home->ground_at(N.x, N.z);
    if (g < DRY_MIN_G || g > CLIMB_MAX_G) {
      // The animal doesn't move in this step, only turns round. If it is fleeing, the next step
      // points it away from the body again, so it is held at the edge.
      dir = -dir;  // turn back at the shore or below a cliff top
    } else {
      set_position({N.x, float(g), N.z});
      // The model faces -z, hence the minus signs: walking toward -z gives a yaw of 0, and toward
      // +x a yaw of -90 degrees.
      set_rotation({0.0f, std::atan2(-dir.x, -dir.z), 0.0f});
    }
  }
  _swing_legs();
}

void Animal::_swing_legs() {
  const double omega = kind == "chicken" ? CHICKEN_LEG_OMEGA : LEG_OMEGA;
  // Uses the same limit as step, so the wide swing goes with walking and the legs don't stride on
  // the spot.
  const double amp = glm::length(dir) > WALK_MIN_DIR ? LEG_SWING_WALK : LEG_SWING_STAND;
  const float swing = float(std::sin(t * omega) * amp);
  for (size_t i = 0; i < legs.size(); ++i) legs[i]->set_rotation({i % 2 == 0 ? swing : -swing, 0.0f, 0.0f});
}

void Animal::hit(double dmg) {
  // Hits on a dead animal are ignored, so its death is reported once and the fade isn't restarted.
  if (!alive) return;
  hp -= dmg;
  if (hp > 0.0) return;
  alive = false;
  fade = 0.0;
  // Told last, so the population already sees the animal as dead.
  if (home) home->animal_died(*this);
}

}  // namespace jz
