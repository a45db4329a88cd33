#pragma once
// The fine terrain patch around the focus: 56 m of 2 m cells with a relief of its own, its mesh,
// its collision, and the walkable surface it answers where it covers a point.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {
class CollisionShape;
class Shape;
class MeshInstance;
class Object3D;
class StaticBody;
}  // namespace eng

namespace jz {

class ChunkStreamer;
class HeightField;

inline constexpr double NF_SIZE = 56.0;
inline constexpr int NF_CELLS = 28;
inline constexpr double NF_STEP = NF_SIZE / NF_CELLS;  // 2 m
inline constexpr int NF_POINTS = NF_CELLS + 1;         // 29 grid points per side
inline constexpr double NF_COVER_MARGIN = 0.5;
inline constexpr double NF_REBUILD_DIST = 14.0;
inline constexpr double NF_FADE_DIST = 10.0;  // relief fades in over this much from the border
inline constexpr double NF_UV_SCALE = 2.5;
// The mesh comes in NF_TILES x NF_TILES surfaces, each culled and lit on its own.
inline constexpr int NF_TILES = 2;

// A patch computed away from the scene: where it lies, its heights, its mesh tiles (with tangents)
// and its collision shape.
struct PatchBuild {
  glm::dvec2 center{0.0};
  double x0 = 0.0, z0 = 0.0;
  double amp = 0.0, avg = 0.0;
  std::vector<double> h;
  std::vector<eng::MeshArrays> tiles;  // row by row; a tile under pads may be empty
  std::shared_ptr<eng::Shape> shape;
};

class NearField {
 public:
  // The holder "NearField" goes under root; chunks gives the patch its material.
  NearField(eng::Object3D& root, const HeightField& field, const ChunkStreamer& chunks);

  // Rebuilds the patch around (px, pz) once the focus is 14 m from the last centre; true when
  // a patch over land was built (over the ocean the patch is emptied and hidden).
  bool update_near_field(double px, double pz);
  // True once the focus at (px, pz) is 14 m from the last centre.
  bool wants_rebuild(double px, double pz) const;
  // The patch around (px, pz) over land; reads only the height field, so a worker thread may
  // run it while the scene goes on.
  PatchBuild plan_patch(double px, double pz) const;
  // Puts a planned patch into the scene: heights, mesh and collision.
  void install_patch(PatchBuild b);
  // The next update rebuilds wherever it is asked.
  void invalidate();

  bool nf_covers(double x, double z) const;
  double nf_surface(double x, double z) const;
  // The chunk grid's heights blended bilinearly, as the chunks draw them.
  double nf_coarse(double x, double z) const;
  // The patch's own relief in [-1, 1].
  double nf_relief(double x, double z) const;

  // Heights of a patch with its corner at (x0, z0), without mesh or collision.
  void set_heights(double x0, double z0, std::vector<double> h);

  eng::Object3D* nf_node() const { return nf_node_; }
  eng::MeshInstance* nf_mi() const { return nf_mi_; }
  eng::CollisionShape* nf_shape() const { return nf_shape_; }  // "NFColl"
  // 29 x 29 heights, row by row; empty while no patch exists.
  const std::vector<double>& nf_h() const { return nf_h_; }
  // Where the focus stood at the last rebuild.
  glm::dvec2 center() const { return nf_center_; }
  double nf_x0() const { return nf_x0_; }
  double nf_z0() const { return nf_z0_; }
  double nf_avg() const { return nf_avg_; }
  double nf_amp() const { return nf_amp_; }

 private:
  // Over the ocean the patch holds no heights and is hidden.
  void hide_over_ocean(double px, double pz);
  void _patch_heights(PatchBuild& b, std::vector<double>& rel, std::vector<double>& fade) const;
  void _patch_surface(const PatchBuild& b, const std::vector<double>& rel, const std::vector<double>& fade,
                      std::vector<glm::vec3>& coll, std::vector<eng::MeshArrays>& tiles) const;
  glm::vec3 _nf_coarse_normal(double x, double z) const;
  glm::vec4 _nf_col(const PatchBuild& b, double x, double z, double h, double ny, double rel,
                    double fd) const;

  eng::Object3D& root_;
  const HeightField& field_;
  const ChunkStreamer& chunks_;
  eng::Object3D* nf_node_ = nullptr;
  eng::MeshInstance* nf_mi_ = nullptr;
  eng::StaticBody* nf_body_ = nullptr;
  eng::CollisionShape* nf_shape_ = nullptr;
  glm::dvec2 nf_center_{1000000000.0, 1000000000.0};
  double nf_x0_ = 0.0, nf_z0_ = 0.0;
  std::vector<double> nf_h_;
  double nf_avg_ = 0.0;
  double nf_amp_ = 0.0;
};

}  // namespace jz
