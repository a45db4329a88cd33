// The fine terrain patch around the focus: heights, mesh, collision and the surface it answers.
#include "terrain/nearfield.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/chunks.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"
#include "terrain/terrain_mesh.h"

namespace jz {

namespace {

// Plans a fine square of ground around the focus, puts it into the scene and answers height
// queries from it. plan_patch computes heights first, then mesh tiles and collision from them, all
// into a PatchBuild and without changing the object. install_patch moves that result into the
// members and the scene nodes, and update_near_field runs both once the focus has moved far
// enough. Ask nf_covers before nf_surface, which reads the stored heights without checking that
// there are any.
constexpr double NF_LIFT = 0.06;  // the patch lies this much above the higher of coarse and true height
// Metres of relief at full strength. In snow the relief and the lift together move the ground
// between -0.56 and +0.68 from the higher of coarse and true height.
constexpr double NF_AMP_SNOW = 0.62, NF_AMP_DESERT = 0.85, NF_AMP_OTHER = 0.54;
// From this fade on a triangle's own normal is used as it is, which saves the four height reads of
// a coarse normal.
constexpr double MIX_FULL = 0.999;
constexpr glm::vec3 NF_STRAW{0.44f, 0.4f, 0.2f};
constexpr glm::vec3 NF_HOLLOW{0.16f, 0.21f, 0.1f};

// Expects t in [0, 1]. The slope is zero at both ends, so the relief starts and levels off without
// a crease; 0.2 gives 0.104.
double smooth01(double t) { return t * t * (3.0 - 2.0 * t); }

glm::vec3 face_up(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  return n.y < 0.0f ? -n : n;
}

// Near the border the patch shades like the chunks beneath it.
glm::vec3 blend_normal(glm::vec3 n, glm::vec3 coarse, double fade) {
  // Both normals point upward, so the weighted sum cannot cancel to zero before it is normalised.
  return glm::normalize(float(fade) * n + float(1.0 - fade) * coarse);
}

// Bilinear blend of the chunk-grid heights around (x, z); h(i, j) is the height at (6.4 i, 6.4 j).
template <class F>
double coarse_blend(double x, double z, F&& h) {
  double gx = x / CELL, gz = z / CELL;
  // floor, not truncation, keeps negative coordinates right: x = -1.6 gives gx = -0.25, so i0 = -1
  // and fx = 0.75.
  double i0 = std::floor(gx), j0 = std::floor(gz);
  double fx = gx - i0, fz = gz - j0;
  double h00 = h(i0, j0), h10 = h(i0 + 1, j0), h01 = h(i0, j0 + 1), h11 = h(i0 + 1, j0 + 1);
  double a = h00 + (h10 - h00) * fx, b = h01 + (h11 - h01) * fx;
  return a + (b - a) * fz;
}

}  // namespace

NearField::NearField(eng::Object3D& root, const HeightField& field, const ChunkStreamer& chunks)
    : root_(root), field_(field), chunks_(chunks) {}

bool NearField::nf_covers(double x, double z) const {
  return !nf_h_.empty() && nf_x0_ + NF_COVER_MARGIN < x && x < nf_x0_ + NF_SIZE - NF_COVER_MARGIN &&
         nf_z0_ + NF_COVER_MARGIN < z && z < nf_z0_ + NF_SIZE - NF_COVER_MARGIN;
}

double NearField::nf_surface(double x, double z) const {
  double u = (x - nf_x0_) / NF_STEP, v = (z - nf_z0_) / NF_STEP;
  // The cell index stops at 27 so that i0 + 1 stays on the grid. On the far border u = 28 becomes
  // cell 27 with fx = 1, and points outside the patch get the height of its nearest edge.
  int i0 = std::clamp(int(std::floor(u)), 0, NF_CELLS - 1);
  int j0 = std::clamp(int(std::floor(v)), 0, NF_CELLS - 1);
  double fx = std::clamp(u - i0, 0.0, 1.0), fz = std::clamp(v - j0, 0.0, 1.0);
  auto h = [&](int i, int j) { return nf_h_[size_t(NF_POINTS * j + i)]; };
  double a = h(i0, j0) + (h(i0 + 1, j0) - h(i0, j0)) * fx;
  double b = h(i0, j0 + 1) + (h(i0 + 1, j0 + 1) - h(i0, j0 + 1)) * fx;
  return a + (b - a) * fz;
}

double NearField::nf_coarse(double x, double z) const {
  return coarse_blend(x, z, [this](double i, double j) { return field_.height_at(CELL * i, CELL * j); });
}

double NearField::nf_relief(double x, double z) const {
  double a = field_.height_noise.get_noise_2d(0.037 * x + 3.0, 0.037 * z - 7.0);
  double b = field_.height_noise.get_noise_2d(0.185 * x + 17.0, 0.185 * z - 29.0);
  double c = field_.height_noise.get_noise_2d(0.43 * x - 61.0, 0.43 * z + 43.0);
  double e = field_.height_noise.get_noise_2d(0.88 * x + 5.0, 0.88 * z - 11.0);
  // The weights add up to 1, so the clamp matters only if the noise itself leaves [-1, 1].
  return std::clamp(0.55 * a + 0.28 * b + 0.12 * c + 0.05 * e, -1.0, 1.0);
}

glm::vec3 NearField::_nf_coarse_normal(double x, double z) const {
  // Central difference across two chunk cells, left minus right, so ground falling towards +x
  // tilts the normal to +x. A fall of 1.28 m over the 12.8 m gives 0.1.
  double dx = (field_.height_at(x - CELL, z) - field_.height_at(x + CELL, z)) / (2 * CELL);
  double dz = (field_.height_at(x, z - CELL) - field_.height_at(x, z + CELL)) / (2 * CELL);
  return glm::normalize(glm::vec3(float(dx), 1.0f, float(dz)));
}

glm::vec4 NearField::_nf_col(const PatchBuild& b, double x, double z, double h, double ny, double rel,
                             double fd) const {
  glm::vec3 col(field_.ground_color(field_.biome_at(x, z), h, x, z));
  // Saturates 0.625 m above or below the patch's average height: higher ground turns to straw,
  // hollows to dark green.
  double up = std::clamp(1.6 * (h - b.avg), -1.0, 1.0);
  double dry = std::clamp(0.5 + 0.55 * up + 0.45 * rel, 0.0, 1.0);
  col = glm::mix(col, NF_STRAW, float(0.28 * dry));
  col = glm::mix(col, NF_HOLLOW, float(0.14 * std::clamp(-up, 0.0, 1.0)));
  double shade = (0.62 + 0.38 * ny) * (0.86 + 0.34 * rel);
  // Pulls the shade back to 1 as the fade goes to 0, so the border keeps its unshaded ground
  // colour.
  shade = 1.0 + (shade - 1.0) * std::clamp(fd, 0.0, 1.0);
  return glm::vec4(col * float(shade), 1.0f);
}

// The old heights and mesh stay in use until that update; only the centre moves out of reach.
void NearField::invalidate() { nf_center_ = {1000000000.0, 1000000000.0}; }

// h must hold 29 x 29 values, row by row, as nf_surface indexes it that way. Centre, amplitude and
// average stay as they were.
void NearField::set_heights(double x0, double z0, std::vector<double> h) {
  nf_x0_ = x0;
  nf_z0_ = z0;
  nf_h_ = std::move(h);
}

bool NearField::wants_rebuild(double px, double pz) const {
  return glm::distance(glm::dvec2(px, pz), nf_center_) >= NF_REBUILD_DIST;
}

bool NearField::update_near_field(double px, double pz) {
  if (!wants_rebuild(px, pz)) return false;
  if (field_.biome_at(px, pz) == B_OCEAN) {
    hide_over_ocean(px, pz);
    return false;
  }
  install_patch(plan_patch(px, pz));
  return true;
}

void NearField::hide_over_ocean(double px, double pz) {
  // Recorded over the ocean too, so the next check waits until the focus has moved 14 m again.
  nf_center_ = {px, pz};
  nf_x0_ = std::floor(px / NF_STEP) * NF_STEP - NF_SIZE / 2;
  nf_z0_ = std::floor(pz / NF_STEP) * NF_STEP - NF_SIZE / 2;
  nf_amp_ = NF_AMP_OTHER;
  if (!nf_node_) nf_node_ = root_.add(std::make_unique<eng::Object3D>("NearField"));
  // With no heights nf_covers answers false, which keeps callers off nf_surface.
  nf_h_.clear();
  nf_node_->visible = false;
}

PatchBuild NearField::plan_patch(double px, double pz) const {
  PatchBuild b;
  b.center = {px, pz};
  // The corner snaps to the 2 m grid, so successive patches sample the same world points. px =
  // 13.7 gives 12 - 28 = -16.
  b.x0 = std::floor(px / NF_STEP) * NF_STEP - NF_SIZE / 2;
  b.z0 = std::floor(pz / NF_STEP) * NF_STEP - NF_SIZE / 2;
  int biome = field_.biome_at(px, pz);
  // The biome at the centre sets the amplitude for the whole patch, even where it reaches into
  // another biome.
  b.amp = biome == B_SNOW ? NF_AMP_SNOW : biome == B_DESERT ? NF_AMP_DESERT : NF_AMP_OTHER;
  std::vector<double> rel, fade;
  // Needs the corner and amplitude set above, and fills b.h and b.avg, which the surface step
  // reads for positions and colours.
  _patch_heights(b, rel, fade);
  std::vector<glm::vec3> coll;
  _patch_surface(b, rel, fade, coll, b.tiles);
  for (eng::MeshArrays& t : b.tiles) t.tangents = gen_tangents(t.positions, t.normals, t.uvs);
  b.shape = eng::make_concave_shape(coll);
  return b;
}

void NearField::install_patch(PatchBuild b) {
  nf_center_ = b.center;
  nf_x0_ = b.x0;
  nf_z0_ = b.z0;
  nf_amp_ = b.amp;
  nf_avg_ = b.avg;
  nf_h_ = std::move(b.h);
  if (!nf_node_) nf_node_ = root_.add(std::make_unique<eng::Object3D>("NearField"));
  nf_node_->visible = true;

  if (!nf_mi_) nf_mi_ = nf_node_->add(std::make_unique<eng::MeshInstance>("NFMesh"));
  nf_mi_->cast_shadow = eng::ShadowCasting::On;
  nf_mi_->layers = GROUND_LAYER;
  auto mesh = std::make_shared<eng::Mesh>();
  for (eng::MeshArrays& t : b.tiles) {
    if (t.positions.empty()) continue;
    // Chosen before the tile is moved into the mesh. The origin is zero because the vertices
    // already hold world coordinates.
    auto mat = chunks_.ground_material(t, {}, GroundOrder::near_field);
    mesh->add_surface(std::move(t), std::move(mat));
  }
  nf_mi_->mesh = mesh;

  if (!nf_body_) {
    nf_body_ = nf_node_->add(std::make_unique<eng::StaticBody>("NFBody"));
    nf_shape_ = nf_body_->add(std::make_unique<eng::CollisionShape>(nullptr, "NFColl"));
  }
  nf_shape_->shape = std::move(b.shape);
  nf_body_->refresh();
}

// The true height at the border; from 10 m inside it on, the relief and the coarse-grid lift.
// rel and fade get each grid point's faded relief and its fade.
void NearField::_patch_heights(PatchBuild& b, std::vector<double>& rel, std::vector<double>& fade) const {
  const int P = NF_POINTS;
  rel.assign(size_t(P * P), 0.0);
  fade.assign(size_t(P * P), 0.0);
  // The chunk-grid heights under the patch, each sampled once.
  const double ci0 = std::floor(b.x0 / CELL) - 1, cj0 = std::floor(b.z0 / CELL) - 1;
  // 12 samples per side: 56 / 6.4 truncates to 8, and the 4 extra cover the spare sample before
  // the corner, a patch that starts partway through a cell, and the right-hand neighbour the blend
  // reads.
  constexpr int CN = int(NF_SIZE / CELL) + 4;
  // NaN marks a sample not read yet.
  std::vector<double> coarse_h(size_t(CN * CN), std::nan(""));
  auto coarse_at = [&](double i, double j) {
    double& h = coarse_h[size_t(CN * int(j - cj0) + int(i - ci0))];
    if (std::isnan(h)) h = field_.height_at(CELL * i, CELL * j);
    return h;
  };
  b.h.assign(size_t(P * P), 0.0);
  double sum = 0.0;
  for (int j = 0; j < P; ++j)
    for (int i = 0; i < P; ++i) {
      double x = b.x0 + NF_STEP * i, z = b.z0 + NF_STEP * j;
      double hf = field_.height_at(x, z);
      // Distance to the nearest border in units of 10 m: a point 2 m inside gets e = 0.2 and f =
      // 0.104.
      double e = std::min({x - b.x0, b.x0 + NF_SIZE - x, z - b.z0, b.z0 + NF_SIZE - z}) / NF_FADE_DIST;
      double f = smooth01(std::clamp(e, 0.0, 1.0));
      double r = nf_relief(x, z);
      double h = hf;
      if (f > 0.0) {
        // Taking the higher of the two keeps the base from sinking under the chunks. With coarse
        // 5.0, true 4.6, amp 0.54 and r = 0.5, hd is 5.33, and f = 0.104 brings h to about 4.68.
        double hd = std::max(coarse_blend(x, z, coarse_at), hf) + NF_LIFT + b.amp * r;
        h = hf + (hd - hf) * f;
      }
      size_t k = size_t(P * j + i);
      b.h[k] = h;
      rel[k] = r * f;
      fade[k] = f;
      sum += h;
    }
  b.avg = sum / double(P * P);
}

// Two triangles per cell, split on the p00-p11 diagonal, into the tile holding the cell, and
// the same for collision; cells under a flattening pad stay open.
void NearField::_patch_surface(const PatchBuild& b, const std::vector<double>& rel,
                               const std::vector<double>& fade, std::vector<glm::vec3>& coll,
                               std::vector<eng::MeshArrays>& tiles) const {
  const int P = NF_POINTS;
  const float uvk = float(1.0 / NF_UV_SCALE);
  tiles.assign(size_t(NF_TILES * NF_TILES), eng::MeshArrays{});
  eng::MeshArrays* tile = nullptr;
  auto vert = [&](glm::vec3 p, glm::vec3 n, glm::vec4 c) {
    eng::MeshArrays& m = *tile;
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(c);
    // Taken from world x and z, so the texture runs on across tile seams and rebuilds.
    m.uvs.push_back(glm::vec2(p.x, p.z) * uvk);
  };
  // Near the border the patch shades like the chunks beneath it; each grid point's coarse
  // normal is computed once.
  std::vector<std::optional<glm::vec3>> coarse_n(size_t(P * P));
  auto mix = [&](glm::vec3 n, size_t k) {
    if (fade[k] >= MIX_FULL) return n;
    if (!coarse_n[k])
      coarse_n[k] = _nf_coarse_normal(b.x0 + NF_STEP * double(k % P), b.z0 + NF_STEP * double(k / P));
    return blend_normal(n, *coarse_n[k], fade[k]);
  };
  for (int j = 0; j < NF_CELLS; ++j)
    for (int i = 0; i < NF_CELLS; ++i) {
      double x0 = b.x0 + NF_STEP * i, z0 = b.z0 + NF_STEP * j;
      // The cell's centre decides. A pad at (0, 0) with radius 5 opens the cell with corner (2,
      // 2), centre 4.24 m away, but not the one at (4, 2), 5.83 m away. The heights in b.h remain,
      // so nf_surface still answers there.
      bool padded = std::any_of(field_.pads.begin(), field_.pads.end(), [&](const auto& pad) {
        return std::hypot(x0 + NF_STEP / 2 - pad[0], z0 + NF_STEP / 2 - pad[1]) < pad[2];
      });
      if (padded) continue;
      // Integer division, left to right: cells 0 to 13 give 0 and 14 to 27 give 1, so cell (14,
      // 14) lands in tile 3.
      tile = &tiles[size_t(j * NF_TILES / NF_CELLS * NF_TILES + i * NF_TILES / NF_CELLS)];
      size_t k00 = size_t(P * j + i), k10 = k00 + 1, k01 = k00 + P, k11 = k01 + 1;
      float fx0 = float(x0), fz0 = float(z0), fx1 = float(x0 + NF_STEP), fz1 = float(z0 + NF_STEP);
      glm::vec3 p00(fx0, float(b.h[k00]), fz0), p10(fx1, float(b.h[k10]), fz0);
      glm::vec3 p01(fx0, float(b.h[k01]), fz1), p11(fx1, float(b.h[k11]), fz1);
      // One normal per triangle gives a faceted look, so corners are stored per triangle and not
      // shared.
      glm::vec3 na = face_up(p00, p10, p11), nb = face_up(p00, p11, p01);
      glm::vec3 a00 = mix(na, k00), a10 = mix(na, k10), a11 = mix(na, k11);
      glm::vec3 b00 = mix(nb, k00), b11 = mix(nb, k11), b01 = mix(nb, k01);
      auto col = [&](glm::vec3 p, size_t k, float ny) {
        return _nf_col(b, p.x, p.z, b.h[k], ny, rel[k], fade[k]);
      };
      // The diagonal's corners p00 and p11 take their shade from triangle A and lend it to B, so
      // the colour does not jump across the diagonal.
      glm::vec4 c00 = col(p00, k00, a00.y), c10 = col(p10, k10, a10.y), c11 = col(p11, k11, a11.y);
      glm::vec4 c01 = col(p01, k01, b01.y);
      // Stored counter-clockwise seen from above, as add_tri does: A = (p00, p10, p11), B = (p00, p11, p01).
      vert(p00, a00, c00), vert(p11, a11, c11), vert(p10, a10, c10);
      vert(p00, b00, c00), vert(p01, b01, c01), vert(p11, b11, c11);
      coll.insert(coll.end(), {p00, p10, p11, p00, p11, p01});
    }
}

}  // namespace jz
