#pragma once
// The coarse untextured mesh that draws the island beyond the streamed chunks, rebuilt around
// the focus whenever it has moved more than one far cell from the mesh's anchor.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace eng {
class MeshInstance;
class Object3D;
class ShaderMaterial;
}  // namespace eng

namespace jz {

class ChunkStreamer;
class HeightField;
class TerrainMaterials;
struct ChunkRecord;

inline constexpr double FAR_CELL = 128.0;
inline constexpr int FAR_RADIUS = 12;
inline constexpr double FAR_SINK = 9.0;
inline constexpr double FAR_DROP = 1.0;
inline constexpr double FAR_UNSET = 1000000000000.0;
inline constexpr double FAR_CLEARANCE = 1.0;  // under the lowest vertex of the chunks in a cell

class FarField {
 public:
  FarField(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials,
           const ChunkStreamer& chunks);

  // The holder "FarField" and its material; the mesh comes with the first rebuild.
  void make_farfield();
  // True without a holder, or when (px, pz) lies more than a far cell from the anchor.
  bool needs_rebuild(double px, double pz) const;
  void rebuild_farfield(double px, double pz);
  // Sinks the far field below a freshly built chunk: every far cell holding built chunks lies
  // under their lowest vertex, so the far field never shows in front of them.
  void sink_below_chunk(const ChunkRecord& c);

  eng::MeshInstance* far() const { return far_; }
  double far_cx() const { return far_cx_; }
  double far_cz() const { return far_cz_; }

 private:
  glm::vec4 _far_color(glm::dvec2 w, double h) const;
  bool _lower_cell_floor(const ChunkRecord& c);
  bool _settle_heights();
  void _emit_mesh();

  eng::Object3D& root_;
  const HeightField& field_;
  TerrainMaterials& materials_;
  const ChunkStreamer& chunks_;
  eng::MeshInstance* far_ = nullptr;
  std::shared_ptr<eng::ShaderMaterial> mat_far_;
  double far_cx_ = FAR_UNSET, far_cz_ = FAR_UNSET;
  // Per grid point (row by row): sunk height, normal and colour of the last rebuild; per cell:
  // the lowest chunk vertex built in it since then.
  std::vector<double> h_;
  std::vector<glm::vec3> nrm_;
  std::vector<glm::vec4> col_;
  std::vector<double> cell_floor_;
  std::vector<float> y_;  // vertex heights of the mesh
};

}  // namespace jz
