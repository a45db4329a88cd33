#pragma once
// The coarse untextured mesh that draws the island beyond the streamed chunks, rebuilt around
// the focus whenever it has moved more than one far cell from the mesh's anchor.
#include <glm/glm.hpp>
#include <memory>

namespace eng {
class MeshInstance;
class Object3D;
class ShaderMaterial;
}  // namespace eng

namespace jz {

class HeightField;
class TerrainMaterials;

inline constexpr double FAR_CELL = 128.0;
inline constexpr int FAR_RADIUS = 12;
inline constexpr double FAR_SINK = 9.0;
inline constexpr double FAR_DROP = 1.0;
inline constexpr double FAR_UNSET = 1000000000000.0;

class FarField {
 public:
  FarField(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials);

  // The holder "FarField" and its material; the mesh comes with the first rebuild.
  void make_farfield();
  // True without a holder, or when (px, pz) lies more than a far cell from the anchor.
  bool needs_rebuild(double px, double pz) const;
  void rebuild_farfield(double px, double pz);

  eng::MeshInstance* far() const { return far_; }
  double far_cx() const { return far_cx_; }
  double far_cz() const { return far_cz_; }

 private:
  glm::vec4 _far_color(glm::dvec2 w, double h) const;

  eng::Object3D& root_;
  const HeightField& field_;
  TerrainMaterials& materials_;
  eng::MeshInstance* far_ = nullptr;
  std::shared_ptr<eng::ShaderMaterial> mat_far_;
  double far_cx_ = FAR_UNSET, far_cz_ = FAR_UNSET;
};

}  // namespace jz
