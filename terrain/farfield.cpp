// The coarse untextured mesh that draws the island beyond the streamed chunks.
#include "terrain/farfield.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/chunks.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"
#include "terrain/terrain_mesh.h"

namespace jz {

namespace {

constexpr int FAR_N = 2 * FAR_RADIUS + 1;  // grid points per side
constexpr int FAR_CELLS = FAR_N - 1;
constexpr double SINK_FULL_WITHIN = 200.0;
constexpr double SINK_FADE = 80.0;                      // the sink fades to nothing 80 m further out
constexpr glm::vec4 FAR_SEA{0.09f, 0.3f, 0.45f, 0.0f};  // alpha: no land, so no sand or snow
constexpr float SLOPE_SHADE_BASE = 0.62f;
constexpr double NO_FLOOR = std::numeric_limits<double>::infinity();

size_t point(int i, int j) { return size_t(j) * FAR_N + i; }
size_t cell(int i, int j) { return size_t(j) * FAR_CELLS + i; }

}  // namespace

FarField::FarField(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials,
                   const ChunkStreamer& chunks)
    : root_(root), field_(field), materials_(materials), chunks_(chunks) {}

void FarField::make_farfield() {
  far_ = root_.add(std::make_unique<eng::MeshInstance>("FarField"));
  far_->cast_shadow = eng::ShadowCasting::Off;
  far_->layers = GROUND_LAYER;
  mat_far_ = materials_.far_mat(SLOPE_SHADE_BASE);
  // After the rest of the opaque world: sunk under the chunks, it is hidden wherever they are.
  mat_far_->render_priority = int(GroundOrder::far_field);
}

bool FarField::needs_rebuild(double px, double pz) const {
  return !far_ || std::fabs(px - far_cx_) > FAR_CELL || std::fabs(pz - far_cz_) > FAR_CELL;
}

// The grass colour the chunks show there (the ground tint times the grass texture's average),
// alpha 1 on land; the material mixes in sand and snow from the biome mask, as the chunks do.
glm::vec4 FarField::_far_color(glm::dvec2 w, double h) const {
  int b = field_.biome_at(w.x, w.y);
  if (b == B_OCEAN || h < SEA_Y) return FAR_SEA;
  glm::vec4 c = field_.ground_color(b, h, w.x, w.y);
  return glm::vec4(materials_.grass_albedo(glm::vec3(c)), 1.0f);
}

void FarField::rebuild_farfield(double px, double pz) {
  if (!far_) return;
  far_cx_ = std::floor(px / FAR_CELL) * FAR_CELL;
  far_cz_ = std::floor(pz / FAR_CELL) * FAR_CELL;

  h_.assign(size_t(FAR_N) * FAR_N, 0.0);
  nrm_.assign(h_.size(), glm::vec3(0, 1, 0));
  col_.assign(h_.size(), FAR_SEA);
  for (int j = 0; j < FAR_N; ++j)
    for (int i = 0; i < FAR_N; ++i) {
      int gi = i - FAR_RADIUS, gj = j - FAR_RADIUS;
      double vd = FAR_CELL * std::sqrt(double(gi * gi + gj * gj));
      double sink = FAR_SINK * std::clamp((SINK_FULL_WITHIN + SINK_FADE - vd) / SINK_FADE, 0.0, 1.0);
      h_[point(i, j)] = field_.height_at(far_cx_ + FAR_CELL * gi, far_cz_ + FAR_CELL * gj) - sink;
    }

  auto at = [&](int i, int j, int ci, int cj) {
    return (i < 0 || j < 0 || i >= FAR_N || j >= FAR_N) ? h_[point(ci, cj)] : h_[point(i, j)];
  };
  for (int j = 0; j < FAR_N; ++j)
    for (int i = 0; i < FAR_N; ++i) {
      double gx = (at(i - 1, j, i, j) - at(i + 1, j, i, j)) / (2 * FAR_CELL);
      double gz = (at(i, j - 1, i, j) - at(i, j + 1, i, j)) / (2 * FAR_CELL);
      glm::vec3 n = glm::normalize(glm::vec3(float(gx), 1.0f, float(gz)));
      glm::dvec2 w(far_cx_ + FAR_CELL * (i - FAR_RADIUS), far_cz_ + FAR_CELL * (j - FAR_RADIUS));
      glm::vec4 c = _far_color(w, h_[point(i, j)]);
      float shade = SLOPE_SHADE_BASE + (1.0f - SLOPE_SHADE_BASE) * n.y;
      nrm_[point(i, j)] = n;
      col_[point(i, j)] = glm::vec4(glm::vec3(c) * shade, c.a);
    }

  cell_floor_.assign(size_t(FAR_CELLS) * FAR_CELLS, NO_FLOOR);
  for (const auto& [k, c] : chunks_.chunks()) _lower_cell_floor(c);
  _settle_heights();
  _emit_mesh();
}

void FarField::sink_below_chunk(const ChunkRecord& c) {
  if (_lower_cell_floor(c) && _settle_heights()) _emit_mesh();
}

// A chunk lies inside one far cell (both grids are aligned and 128 is two chunks).
bool FarField::_lower_cell_floor(const ChunkRecord& c) {
  if (h_.empty() || !c.node) return false;
  int ci = int(std::floor((CHUNK * c.key.cx - far_cx_) / FAR_CELL)) + FAR_RADIUS;
  int cj = int(std::floor((CHUNK * c.key.cz - far_cz_) / FAR_CELL)) + FAR_RADIUS;
  if (ci < 0 || cj < 0 || ci >= FAR_CELLS || cj >= FAR_CELLS) return false;
  auto* surface = dynamic_cast<eng::MeshInstance*>(c.node->find_child("Surface"));
  if (!surface || !surface->mesh) return false;
  double lowest = surface->mesh->aabb().min.y + c.node->position().y;
  double& fl = cell_floor_[cell(ci, cj)];
  if (lowest >= fl) return false;
  fl = lowest;
  return true;
}

// Each vertex: the sunk height less the drop, and never above the floor of a cell it belongs to
// (less the clearance), so a far triangle lies under its cell's lowest chunk vertex everywhere.
// True when a vertex moved.
bool FarField::_settle_heights() {
  bool moved = y_.size() != h_.size();
  y_.resize(h_.size());
  for (int j = 0; j < FAR_N; ++j)
    for (int i = 0; i < FAR_N; ++i) {
      double y = h_[point(i, j)] - FAR_DROP;
      for (int cj = j - 1; cj <= j; ++cj)
        for (int ci = i - 1; ci <= i; ++ci)
          if (ci >= 0 && cj >= 0 && ci < FAR_CELLS && cj < FAR_CELLS)
            y = std::min(y, cell_floor_[cell(ci, cj)] - FAR_CLEARANCE);
      float& v = y_[point(i, j)];
      moved = moved || float(y) != v;
      v = float(y);
    }
  return moved;
}

void FarField::_emit_mesh() {
  eng::MeshArrays m;
  m.positions.reserve(size_t(FAR_CELLS) * FAR_CELLS * 6);
  for (int j = 0; j < FAR_CELLS; ++j)
    for (int i = 0; i < FAR_CELLS; ++i) {
      float x0 = float(FAR_CELL * (i - FAR_RADIUS)), z0 = float(FAR_CELL * (j - FAR_RADIUS));
      float x1 = x0 + float(FAR_CELL), z1 = z0 + float(FAR_CELL);
      size_t a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      glm::vec3 p00(x0, y_[a], z0), p10(x1, y_[b], z0), p01(x0, y_[d], z1), p11(x1, y_[c], z1);
      add_tri(m, p00, p10, p11, nrm_[a], nrm_[b], nrm_[c], col_[a], col_[b], col_[c]);
      add_tri(m, p00, p11, p01, nrm_[a], nrm_[c], nrm_[d], col_[a], col_[c], col_[d]);
    }
  far_->mesh = make_terrain_mesh(std::move(m), mat_far_);
  far_->set_position(glm::vec3(float(far_cx_), 0.0f, float(far_cz_)));
}

}  // namespace jz
