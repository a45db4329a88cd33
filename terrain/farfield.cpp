// The coarse untextured mesh that draws the island beyond the streamed chunks.
#include "terrain/farfield.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"
#include "terrain/terrain_mesh.h"

namespace jz {

namespace {

constexpr int FAR_N = 2 * FAR_RADIUS + 1;  // grid points per side
constexpr double SINK_FULL_WITHIN = 200.0;
constexpr double SINK_FADE = 80.0;  // the sink fades to nothing 80 m further out
constexpr glm::vec4 FAR_SEA{0.09f, 0.3f, 0.45f, 1.0f};
constexpr double SLOPE_SHADE_BASE = 0.62;

}  // namespace

FarField::FarField(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials)
    : root_(root), field_(field), materials_(materials) {}

void FarField::make_farfield() {
  far_ = root_.add(std::make_unique<eng::MeshInstance>("FarField"));
  far_->cast_shadow = eng::ShadowCasting::Off;
  mat_far_ = materials_.fog_mat("", {1, 1, 1, 1}, 1.0, 0.0);
}

bool FarField::needs_rebuild(double px, double pz) const {
  return !far_ || std::fabs(px - far_cx_) > FAR_CELL || std::fabs(pz - far_cz_) > FAR_CELL;
}

glm::vec4 FarField::_far_color(glm::dvec2 w, double h) const {
  int b = field_.biome_at(w.x, w.y);
  if (b == B_OCEAN || h < SEA_Y) return FAR_SEA;
  return field_.ground_color(b, h, w.x, w.y);
}

void FarField::rebuild_farfield(double px, double pz) {
  if (!far_) return;
  far_cx_ = std::floor(px / FAR_CELL) * FAR_CELL;
  far_cz_ = std::floor(pz / FAR_CELL) * FAR_CELL;

  double h[FAR_N][FAR_N];
  for (int j = 0; j < FAR_N; ++j)
    for (int i = 0; i < FAR_N; ++i) {
      int gi = i - FAR_RADIUS, gj = j - FAR_RADIUS;
      double vd = FAR_CELL * std::sqrt(double(gi * gi + gj * gj));
      double sink = FAR_SINK * std::clamp((SINK_FULL_WITHIN + SINK_FADE - vd) / SINK_FADE, 0.0, 1.0);
      h[j][i] = field_.height_at(far_cx_ + FAR_CELL * gi, far_cz_ + FAR_CELL * gj) - sink;
    }

  glm::vec3 nrm[FAR_N][FAR_N];
  glm::vec4 col[FAR_N][FAR_N];
  auto at = [&](int i, int j, int ci, int cj) {
    return (i < 0 || j < 0 || i >= FAR_N || j >= FAR_N) ? h[cj][ci] : h[j][i];
  };
  for (int j = 0; j < FAR_N; ++j)
    for (int i = 0; i < FAR_N; ++i) {
      double gx = (at(i - 1, j, i, j) - at(i + 1, j, i, j)) / (2 * FAR_CELL);
      double gz = (at(i, j - 1, i, j) - at(i, j + 1, i, j)) / (2 * FAR_CELL);
      nrm[j][i] = glm::normalize(glm::vec3(float(gx), 1.0f, float(gz)));
      glm::dvec2 w(far_cx_ + FAR_CELL * (i - FAR_RADIUS), far_cz_ + FAR_CELL * (j - FAR_RADIUS));
      glm::vec4 c = _far_color(w, h[j][i]);
      float shade = float(SLOPE_SHADE_BASE + (1.0 - SLOPE_SHADE_BASE) * nrm[j][i].y);
      col[j][i] = glm::vec4(glm::vec3(c) * shade, c.a);
    }

  eng::MeshArrays m;
  m.positions.reserve(size_t(FAR_N - 1) * (FAR_N - 1) * 6);
  for (int j = 0; j + 1 < FAR_N; ++j)
    for (int i = 0; i + 1 < FAR_N; ++i) {
      float x0 = float(FAR_CELL * (i - FAR_RADIUS)), z0 = float(FAR_CELL * (j - FAR_RADIUS));
      float x1 = x0 + float(FAR_CELL), z1 = z0 + float(FAR_CELL);
      glm::vec3 p00(x0, float(h[j][i] - FAR_DROP), z0), p10(x1, float(h[j][i + 1] - FAR_DROP), z0);
      glm::vec3 p01(x0, float(h[j + 1][i] - FAR_DROP), z1), p11(x1, float(h[j + 1][i + 1] - FAR_DROP), z1);
      add_tri(m, p00, p10, p11, nrm[j][i], nrm[j][i + 1], nrm[j + 1][i + 1], col[j][i], col[j][i + 1],
              col[j + 1][i + 1]);
      add_tri(m, p00, p11, p01, nrm[j][i], nrm[j + 1][i + 1], nrm[j + 1][i], col[j][i], col[j + 1][i + 1],
              col[j + 1][i]);
    }
  far_->mesh = make_terrain_mesh(std::move(m), mat_far_);
  far_->set_position(glm::vec3(float(far_cx_), 0.0f, float(far_cz_)));
}

}  // namespace jz
