// Ground detail around the focus: snow lumps on snow, grass tufts over the near-field patch.
#include "terrain/detail.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rng.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"
#include "terrain/nearfield.h"

namespace jz {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr int64_t LUMP_SEED_X = 73856093, LUMP_SEED_Z = 19349663;
constexpr int64_t GRASS_SEED_X = 7919, GRASS_SEED_Z = 104729;
constexpr double LUMP_RING_IN = 1.2, LUMP_RING_SPAN = 13.0;
constexpr double GRASS_KEEP_MIN = 0.22;
constexpr int BLADES = 3;
constexpr double BLADE_SINK = 0.02;

}  // namespace

// Lumps use 9 m cells cut toward zero, so the cells either side of an axis share index 0.
int64_t GroundDetail::detail_seed(double px, double pz) {
  // At px = 20, pz = -5 the cells are 2 and 0, giving 2 * 73856093 = 147712186.
  return int64_t(std::trunc(px / DETAIL_CELL)) * LUMP_SEED_X +
         int64_t(std::trunc(pz / DETAIL_CELL)) * LUMP_SEED_Z;
}

// Uses floor, unlike the lumps, so positions just either side of an axis fall in different cells,
// -1 and 0.
int64_t GroundDetail::grass_seed(double cx, double cz) {
  return int64_t(std::floor(cx / GRASS_CELL)) * GRASS_SEED_X +
         int64_t(std::floor(cz / GRASS_CELL)) * GRASS_SEED_Z;
}

GroundDetail::GroundDetail(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials,
                           const NearField& near)
    : root_(root), field_(field), materials_(materials), near_(near) {}

// Scatters again once the focus is at least DETAIL_CELL from where the last scatter took place,
// whichever cells it crossed meanwhile. The seed repeats for the same cell, but positions are
// relative to the focus, so the layout shifts with it.
void GroundDetail::update_detail(double px, double pz) {
  if (glm::distance(glm::dvec2(px, pz), detail_at_) < DETAIL_CELL) return;
  detail_at_ = {px, pz};
  if (!detail_mesh_) detail_mesh_ = eng::make_sphere(0.5f, 0.42f, 6, 3);
  eng::Pcg32 rng(uint64_t(detail_seed(px, pz)));
  // The biome under the focus decides for the whole ring; the ground under a single lump is not
  // checked.
  int want = field_.biome_at(px, pz) == B_SNOW ? DETAIL_COUNT : 0;
  for (int i = 0; i < want; ++i) {
    // The pool grows by one when i reaches its end, which makes index i valid below. Lumps are
    // reused on later scatters, not freed here.
    if (i >= int(detail_pool_.size())) {
      auto* lump = root_.add(std::make_unique<eng::MeshInstance>("Lump"));
      lump->mesh = detail_mesh_;
      lump->material_override = materials_.mat_drift2;
      lump->cast_shadow = eng::ShadowCasting::Off;
      lump->layers = GROUND_LAYER;
      detail_pool_.push_back(lump);
    }
    eng::MeshInstance* lump = detail_pool_[size_t(i)];
    double angle = TAU * rng.uniform();
    // The square root offsets the crowding toward the centre that a plain uniform radius would
    // give. A draw of 0.25 gives 1.2 + 13 * 0.5 = 7.7.
    double radius = LUMP_RING_IN + LUMP_RING_SPAN * std::sqrt(rng.uniform());
    double x = px + radius * std::cos(angle), z = pz + radius * std::sin(angle);
    double h = field_.height_at(x, z);
    double s = rng.uniform(0.4, 1.25);
    double u = rng.uniform(0.7, 1.0);
    double yaw = TAU * rng.uniform();
    // The sink grows with the scale: at s = 1.25 the lump's origin lies 0.2 below the sampled
    // height.
    lump->set_position(glm::vec3(float(x), float(h - 0.16 * s), float(z)));
    lump->set_rotation(glm::vec3(0.0f, float(yaw), 0.0f));
    lump->set_scale(glm::vec3(float(s), float(0.55 * s), float(s * u)));
    lump->visible = true;
  }
  // Hides the lumps not wanted this time; off snow, want is 0 and the whole pool disappears.
  for (size_t i = size_t(want); i < detail_pool_.size(); ++i) detail_pool_[i]->visible = false;
}

// Creates the material on first use and returns the same one afterwards, so its fog tracking is
// registered once. Passing avg later recolours everything that shares the material.
std::shared_ptr<eng::ShaderMaterial> GroundDetail::make_tuft_mat(std::optional<glm::vec3> avg) {
  if (!tuft_mat_) {
    static std::shared_ptr<eng::Shader> shader = eng::Shader::from_file("terrain/shaders/tuft.shader");
    tuft_mat_ = std::make_shared<eng::ShaderMaterial>(shader);
    tuft_mat_->set_param("fog_col", FOG_COL);
    tuft_mat_->set_param("fog_begin", float(FOG_BEGIN));
    tuft_mat_->set_param("fog_end", float(FOG_END));
    tuft_mat_->set_param("fade_near", 11.0f);
    tuft_mat_->set_param("fade_far", 26.0f);
    materials_.track_fog(tuft_mat_);
  }
  if (avg) tuft_mat_->set_param("ground_col", *avg);
  return tuft_mat_;
}

bool GroundDetail::grows_grass(int b) { return b != B_OCEAN && b != B_DESERT && b != B_SNOW; }

void GroundDetail::build_nf_grass(double cx, double cz, int b) {
  if (!grows_grass(b)) return install_nf_grass(b, {});
  install_nf_grass(b, grass_arrays(field_, near_.nf_x0(), near_.nf_z0(), cx, cz));
}

// Fills one mesh per tile from its arguments alone. The random sequence is seeded by the cell of
// (cx, cz) while positions start at (x0, z0), so both must be the same for the same grass to come
// back. Adding, removing or reordering a draw changes every tuft after it.
GrassTiles GroundDetail::grass_arrays(const HeightField& field, double x0, double z0, double cx, double cz) {
  eng::Pcg32 rng(uint64_t(grass_seed(cx, cz)));
  GrassTiles tiles(GRASS_TILES * GRASS_TILES);
  // Points blade() at the current candidate's tile; it must be set before the first blade is
  // added.
  eng::MeshArrays* tile = nullptr;
  auto blade = [&](glm::vec3 a, glm::vec3 b2, glm::vec3 tip, glm::vec4 base_col, glm::vec4 tip_col) {
    eng::MeshArrays& m = *tile;
    glm::vec3 n = glm::normalize(glm::cross(b2 - a, tip - a));
    m.positions.insert(m.positions.end(), {a, b2, tip});
    m.normals.insert(m.normals.end(), {n, n, n});
    m.colors.insert(m.colors.end(), {base_col, base_col, tip_col});
  };
  for (int n = 0; n < GRASS_CANDIDATES; ++n) {
    double x = x0 + NF_SIZE * rng.uniform(), z = z0 + NF_SIZE * rng.uniform();
    double clump =
        0.6 * (0.5 + 0.5 * std::sin(0.21 * x + 13.0)) + 0.4 * (0.5 + 0.5 * std::sin(0.37 * z - 7.0));
    // The two sine waves give a clump between 0 and 1, which makes dense and thin patches. The
    // chance of keeping a candidate runs from 22% to 100%: a clump of 0.5 gives 0.22 + 0.78 * 0.5
    // = 0.61.
    if (rng.uniform() > GRASS_KEEP_MIN + (1.0 - GRASS_KEEP_MIN) * clump) continue;
    // The clamp keeps a position that lands on the far edge in the last tile instead of indexing
    // past it.
    const int tx = std::clamp(int((x - x0) * GRASS_TILES / NF_SIZE), 0, GRASS_TILES - 1);
    const int tz = std::clamp(int((z - z0) * GRASS_TILES / NF_SIZE), 0, GRASS_TILES - 1);
    tile = &tiles[size_t(tz * GRASS_TILES + tx)];
    double h = field.height_at(x, z);
    double s = 0.6 + 0.8 * rng.uniform();
    for (int k = 0; k < BLADES; ++k) {
      double a = TAU * rng.uniform();
      // With s between 0.6 and 1.4, blades stand roughly 0.07 to 0.31 above the ground.
      double bh = (0.11 + 0.11 * rng.uniform()) * s;
      double lx = 0.14 * s * (rng.uniform() - 0.5), lz = 0.14 * s * (rng.uniform() - 0.5);
      double shade = 0.72 + 0.5 * rng.uniform();
      double bx = 0.019 * s * std::cos(a), bz = 0.019 * s * std::sin(a);
      // The base starts slightly below the sampled height, so blades do not appear to float where
      // the ground dips.
      float base_y = float(h - BLADE_SINK);
      float k_ = float(shade);
      blade({float(x - bx), base_y, float(z - bz)}, {float(x + bx), base_y, float(z + bz)},
            {float(x + lx), float(h + bh), float(z + lz)}, {0.16f * k_, 0.2f * k_, 0.1f * k_, 1.0f},
            {0.34f * k_, 0.385f * k_, 0.18f * k_, 1.0f});
    }
  }
  // Drops empty tiles so that no empty surface is added later. After this an index no longer tells
  // a tile's place in the grid.
  std::erase_if(tiles, [](const eng::MeshArrays& t) { return t.positions.empty(); });
  return tiles;
}

// On ground without grass the node is only hidden and keeps its old mesh, ready for the next
// install.
void GroundDetail::install_nf_grass(int b, GrassTiles tiles) {
  if (!grows_grass(b)) {
    if (nf_grass_) nf_grass_->visible = false;
    return;
  }
  if (!nf_grass_) {
    nf_grass_ = near_.nf_node()->add(std::make_unique<eng::MeshInstance>("NFGrass"));
    nf_grass_->cast_shadow = eng::ShadowCasting::Off;
    nf_grass_->layers = GROUND_LAYER;
    // The average colour is fetched when the node is first created; later installs keep it.
    nf_grass_->material_override = make_tuft_mat(materials_.avg_cache("pbr_grass_c.png"));
  }
  nf_grass_->visible = true;
  // A fresh mesh replaces the old one, so earlier tiles do not pile up. Each tile becomes its own
  // surface with the shared material.
  auto mesh = std::make_shared<eng::Mesh>();
  for (eng::MeshArrays& t : tiles) mesh->add_surface(std::move(t), nf_grass_->material_override);
  nf_grass_->mesh = mesh;
}

}  // namespace jz
