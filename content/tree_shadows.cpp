// The ground shadow under a forest chunk's live trees: one ellipse per tree, stretched away
// from the sun, dense at the centre and fading to nothing at the rim.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/forest.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

// Each segment adds nine vertices, so one live tree costs 108.
constexpr int SHADOW_SEGMENTS = 12;
constexpr float SHADOW_LIFT = 0.3f;
constexpr float INNER_RING = 0.62f;
constexpr double COT_MIN = 0.25, COT_MAX = 3.2, SUN_Y_MIN = 0.18;

}  // namespace

// Rebuilds the chunk's shadow from scratch. The old node goes first and c.smi is cleared, so a
// chunk with no live trees ends with no shadow node.
void Forest::build_tree_shadows(ChunkRecord& c) {
  if (c.smi) {
    c.node->remove_child(c.smi);
    c.smi = nullptr;
  }
  const glm::vec3 sun_dir = sun_dir_;
  glm::dvec3 hdir(sun_dir.x, 0.0, sun_dir.z);
  const double L = glm::length(hdir);
  double cot = 1.0;
  if (L > 0.001) {
    hdir /= L;
    // Shadow length per unit of height, kept in range for a low or high sun: L 0.8 with y 0.6
    // gives 1.33, while L 0.98 with y 0.1 divides by 0.18 instead and is cut from 5.4 to 3.2.
    cot = std::clamp(L / std::max(SUN_Y_MIN, std::fabs(double(sun_dir.y))), COT_MIN, COT_MAX);
  } else {
    hdir = {1.0, 0.0, 0.0};
  }
  const glm::dvec3 perp(-hdir.z, 0.0, hdir.x);
  const double ox = CHUNK * c.key.cx, oz = CHUNK * c.key.cz;

  eng::MeshArrays m;
  auto vert = [&](glm::dvec3 w, float density) {
    m.positions.push_back(
        glm::vec3(float(w.x - ox), float(terrain_.field.height_at(w.x, w.z)) + SHADOW_LIFT, float(w.z - oz)));
    m.normals.push_back({0, 1, 0});
    m.colors.push_back({density, density, density, 1.0f});
    m.uvs.push_back({0, 0});
  };
  for (const auto& t : c.trees) {
    if (!t->alive) continue;
    const double s = t->s, rad = 3.0 * s;
    // With s = 1 and cot = 1 the centre lies 6.3 from the trunk and ra is 7.8, so the ellipse
    // starts 1.5 behind the trunk and ends 14.1 beyond it.
    const glm::dvec3 centre = glm::dvec3(t->pos.x, 0.0, t->pos.z) + hdir * (3.0 * s * (0.9 + 1.2 * cot));
    const double ra = rad * (1.1 + 1.5 * cot), rb = 0.8 * rad;
    auto ring = [&](double a, double k) {
      return centre + hdir * (std::cos(a) * ra * k) + perp * (std::sin(a) * rb * k);
    };
    for (int i = 0; i < SHADOW_SEGMENTS; ++i) {
      const double a0 = glm::two_pi<double>() * i / SHADOW_SEGMENTS,
                   a1 = glm::two_pi<double>() * (i + 1) / SHADOW_SEGMENTS;
      const glm::dvec3 p0 = ring(a0, INNER_RING), p1 = ring(a1, INNER_RING), q0 = ring(a0, 1.0),
                       q1 = ring(a1, 1.0);
      // One triangle of the inner fan, then two for the outer band; density travels in the vertex
      // colour.
      vert(centre, 1.0f), vert(p1, 0.5f), vert(p0, 0.5f);
      vert(p0, 0.5f), vert(p1, 0.5f), vert(q1, 0.0f);
      vert(p0, 0.5f), vert(q1, 0.0f), vert(q0, 0.0f);
    }
  }
  if (m.positions.empty()) return;

  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(m), mat_tshadow_);
  auto* mi = c.node->add(std::make_unique<eng::MeshInstance>("TreeShadows"));
  mi->mesh = mesh;
  mi->cast_shadow = eng::ShadowCasting::Off;
  c.smi = mi;
}

}  // namespace jz
