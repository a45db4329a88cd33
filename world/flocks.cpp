/*
 * Keeps a few bird flocks in the sky around the body the world follows. Each step moves the
 * flocks, removes those that have strayed too far and, when the timer allows, spawns one whose
 * kind comes from the biome and height at its starting point. A flock is a scene node with its
 * birds as children, plus a record of raw pointers to them; the scene tree owns the birds, so the
 * node is queued for freeing before its record goes. Each kind's template is built on first use
 * and kept, because later birds borrow its meshes.
 */
#include "world/flocks.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/rng.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "world/world.h"

namespace jz {

namespace {

struct FlockKind {
  const char* kind;
  int size;
  float speed;                       // m/s
  float altitude_min, altitude_max;  // above the ground, or the sea
};

const FlockKind* flock_kind(const std::string& kind) {
  // The table is static because callers receive a pointer into it. Every name kind_for returns
  // needs a row here; without one, _spawn_near gives up and no flock appears.
  static const FlockKind KINDS[] = {
      {"gull", 5, 9.0f, 14.0f, 24.0f},     {"sparrow", 7, 7.0f, 12.0f, 16.0f},
      {"swallow", 6, 10.0f, 11.0f, 18.0f}, {"pigeon", 6, 8.0f, 12.0f, 20.0f},
      {"buzzard", 2, 6.0f, 30.0f, 40.0f},
  };
  for (const FlockKind& k : KINDS)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The parts a bird shows at the distance it flies; the small ones are left out.
bool sky_part(const std::string& name) {
  return name == "body" || name == "head" || name == "neck" || name == "tail";
}

double uniform(double a, double b) { return eng::global_rng().uniform(a, b); }

}  // namespace

Flocks::Flocks(World* world) : eng::Object3D("Flocks"), world_(world) {}
Flocks::~Flocks() = default;

int Flocks::bird_count() const {
  int n = 0;
  for (const Flock& f : flocks_) n += static_cast<int>(f.birds.size());
  return n;
}

std::string Flocks::kind_for(double x, double z) const {
  int biome = world_->biome_at(x, z);
  // Tested before the other biomes, so ground below 6 m gets gulls even in forest or plains.
  if (biome == B_OCEAN || world_->height_at(x, z) < 6.0) return "gull";
  // Forest alternates by 64 m cells like a chessboard. At (70, 10) the cells are 1 and 0, an odd
  // sum, so swallows; at (-10, 10) the sum is -1, whose remainder of -1 also counts as true.
  if (biome == B_FOREST)
    return (int(std::floor(x / 64)) + int(std::floor(z / 64))) % 2 ? "swallow" : "sparrow";
  if (biome == B_PLAINS) return "pigeon";
  return "buzzard";
}

// The template's body, head, neck and tail as one mesh in the bird's frame, coloured per vertex
// by each part's material, so a sky bird draws in three calls: this and its two wings.
std::shared_ptr<eng::Mesh> Flocks::_sky_body(const BirdModel& tmpl) {
  eng::MeshArrays out;
  for (const auto& c : tmpl.children()) {
    auto* mi = dynamic_cast<const eng::MeshInstance*>(c.get());
    auto* mat = mi ? dynamic_cast<const eng::StandardMaterial*>(mi->material_override.get()) : nullptr;
    if (!mat || !mi->mesh || !sky_part(mi->name())) continue;
    // The inverse transpose keeps normals perpendicular to the surface when a part is scaled
    // unevenly.
    glm::mat3 normal_basis = glm::transpose(glm::inverse(mi->transform.basis));
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) {
      const eng::MeshArrays& a = mi->mesh->surface_arrays(s);
      for (size_t k = 0; k < a.index_count(); ++k) {
        // Indices are expanded into plain triangles, so parts can be appended without offsetting
        // any index.
        size_t v = a.indices.empty() ? k : a.indices[k];
        out.positions.push_back(mi->transform.xform(a.positions[v]));
        out.normals.push_back(glm::normalize(normal_basis * a.normals[v]));
        out.colors.push_back(mat->albedo_color);
      }
    }
  }
  auto mat = std::make_shared<eng::StandardMaterial>();
  mat->vertex_color_use_as_albedo = true;
  mat->vertex_color_is_srgb = true;
  mat->roughness = 0.85f;
  mat->cull = eng::Material::Cull::Disabled;
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(out), mat);
  return mesh;
}

std::unique_ptr<BirdModel> Flocks::_sky_bird(const std::string& kind) {
  SkyKind& sk = kinds_[kind];
  // A failed build leaves the entry empty, so the next request for this kind tries again.
  if (!sk.tmpl) {
    sk.tmpl = Birds::build(kind);
    if (!sk.tmpl) return nullptr;
    sk.body = _sky_body(*sk.tmpl);
  }
  auto bird = std::make_unique<BirdModel>(sk.tmpl->name());
  bird->spec = sk.tmpl->spec;
  auto* body = bird->add(std::make_unique<eng::MeshInstance>("body"));
  body->mesh = sk.body;
  body->cast_shadow = eng::ShadowCasting::Off;
  for (const BirdModel::Wing& w : sk.tmpl->wings) {
    // Every bird gets its own pivots, so its wings can be posed apart from other birds', while the
    // mesh and material stay shared. The template's wing node must have a MeshInstance child named
    // "wing".
    auto* pivot = bird->add(std::make_unique<eng::Object3D>(w.node->name()));
    pivot->transform = w.node->transform;
    auto* from = dynamic_cast<const eng::MeshInstance*>(w.node->find_child("wing"));
    auto* wing = pivot->add(std::make_unique<eng::MeshInstance>("wing"));
    wing->mesh = from->mesh;
    wing->material_override = from->material_override;
    wing->cast_shadow = eng::ShadowCasting::Off;
    bird->wings.push_back({pivot, w.side});
  }
  bird->set_scale(glm::vec3(BIRD_SCALE));
  return bird;
}

void Flocks::_spawn_near(glm::vec3 player) {
  double a = uniform(0.0, glm::two_pi<double>()), d = uniform(SPAWN_MIN, SPAWN_MAX);
  double x = player.x + std::cos(a) * d, z = player.z + std::sin(a) * d;
  std::string kind = kind_for(x, z);
  const FlockKind* fk = flock_kind(kind);
  if (!fk) return;
  Flock f;
  f.spec = Birds::spec_of(kind);
  f.node = add(std::make_unique<eng::Object3D>("flock_" + kind));
  f.altitude = static_cast<float>(uniform(fk->altitude_min, fk->altitude_max));
  // Heights below zero count as zero, so over the sea the altitude is measured from the surface
  // and not from the seabed.
  f.centre = glm::vec3(x, std::max(0.0, world_->height_at(x, z)) + f.altitude, z);
  // Mostly across the player's surroundings, so the flock passes overhead.
  f.heading = static_cast<float>(std::atan2(x - player.x, z - player.z) + uniform(-0.6, 0.6));
  f.speed = fk->speed;
  for (int i = 0; i < fk->size; ++i) {
    auto bird = _sky_bird(kind);
    if (!bird) break;
    // A loose V behind the leader.
    float row = float((i + 1) / 2), side = i % 2 ? -1.0f : 1.0f;
    // Bird 0 has row 0 and leads; birds 1 and 2 share row 1 on opposite sides, 3 and 4 row 2.
    // Positive z is behind, since a flock flies towards its own -z. Offsets, phases and birds are
    // filled together and share one index.
    f.offsets.push_back({side * row * 2.2f + float(uniform(-0.6, 0.6)), float(uniform(-1.0, 1.0)),
                         row * 2.6f + float(uniform(-0.5, 0.5))});
    f.phases.push_back(uniform(0.0, 10.0));
    f.birds.push_back(f.node->add(std::move(bird)));
  }
  flocks_.push_back(std::move(f));
}

void Flocks::_move(Flock& f, double dt) {
  f.turn_timer -= dt;
  // The timer starts at zero, so a new flock picks its first turn rate, up to 0.2 rad/s either
  // way, on its first move.
  if (f.turn_timer <= 0.0) {
    f.turn = static_cast<float>(uniform(-0.2, 0.2));
    f.turn_timer = uniform(3.0, 7.0);
  }
  f.heading += f.turn * static_cast<float>(dt);
  glm::vec3 forward(-std::sin(f.heading), 0.0f, -std::cos(f.heading));
  f.centre += forward * f.speed * static_cast<float>(dt);
  float ground = static_cast<float>(std::max(0.0, world_->height_at(f.centre.x, f.centre.z)));
  float target = ground + f.altitude;
  // Closes half the height gap per second: a 0.02 s step covers 1% of it. The cap at 1 stops a
  // very long step from overshooting the target.
  f.centre.y += (target - f.centre.y) * std::min(1.0f, 0.5f * static_cast<float>(dt));
  // The easing lags behind steep slopes, so this floor holds the flock's centre at least 6 m above
  // ground or sea.
  f.centre.y = std::max(f.centre.y, ground + 6.0f);
  f.node->set_position(f.centre);
  f.node->set_rotation({0.0f, f.heading, 0.0f});
  for (size_t i = 0; i < f.birds.size(); ++i) {
    double t = time_ + f.phases[i];
    // Flapping spells between glides; the kinds that glide more spend longer gliding.
    double cycle = std::fmod(t / 6.0, 1.0);
    // A cycle lasts 6 s and starts with the glide: a glide value of 0.5 gives 0.4 of the cycle, or
    // 2.4 s gliding and 3.6 s flapping. The random phases keep a flock's birds out of step.
    int mode = cycle < f.spec->glide * 0.8 ? Birds::GLIDE : Birds::FLAP;
    Birds::set_flight(f.birds[i], t, mode);
    f.birds[i]->set_position(f.offsets[i] + glm::vec3(0.0f, 0.4f * float(std::sin(t * 0.9)), 0.0f));
  }
}

void Flocks::step(double dt) {
  time_ += dt;
  eng::Object3D* player = world_ ? world_->focus.body.get() : nullptr;
  if (!player) return;
  glm::vec3 p = player->global_position();
  for (Flock& f : flocks_) _move(f, dt);
  std::erase_if(flocks_, [&](const Flock& f) {
    bool far = glm::length(glm::vec2(f.centre.x - p.x, f.centre.z - p.z)) > FREE_DIST;
    if (far) f.node->queue_free();
    return far;
  });
  spawn_timer_ -= dt;
  // The timer keeps falling while the sky is full, so once a flock is freed a replacement can come
  // in the same step.
  if (spawn_timer_ <= 0.0 && flock_count() < MAX_FLOCKS) {
    spawn_timer_ = SPAWN_EVERY;
    _spawn_near(p);
  }
}

}  // namespace jz
