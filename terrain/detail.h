#pragma once
// Ground detail around the focus: snow lumps on snow, and grass tufts over the near-field patch.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace eng {
struct MeshArrays;
class Mesh;
class MeshInstance;
class Object3D;
class ShaderMaterial;
}  // namespace eng

namespace jz {

class HeightField;
class NearField;
class TerrainMaterials;

inline constexpr double DETAIL_CELL = 9.0;
inline constexpr int DETAIL_COUNT = 110;
inline constexpr double GRASS_CELL = 13.0;
inline constexpr int GRASS_CANDIDATES = 6800;
// The patch's grass comes in square tiles, each its own surface, so the renderer leaves out
// the tiles behind the camera.
inline constexpr int GRASS_TILES = 4;  // per side

// The blades of each grass tile that has any.
using GrassTiles = std::vector<eng::MeshArrays>;

class GroundDetail {
 public:
  // Lumps go under root; the grass under the near field's holder.
  GroundDetail(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials,
               const NearField& near);

  // Re-scatters the snow lumps once the focus is 9 m from the last scatter.
  void update_detail(double px, double pz);
  // The tufts over the whole near-field patch, for the focus at (cx, cz) in biome b.
  void build_nf_grass(double cx, double cz, int b);
  // Whether biome b grows grass.
  static bool grows_grass(int b);
  // The blades over a patch with its corner at (x0, z0), for the focus at (cx, cz); touches
  // nothing but the height field, so it may run on a worker thread.
  static GrassTiles grass_arrays(const HeightField& field, double x0, double z0, double cx, double cz);
  // Shows blades made by grass_arrays in biome b (hides the grass where b grows none).
  void install_nf_grass(int b, GrassTiles tiles);
  // The one tuft material, made on the first call; avg sets its ground colour.
  std::shared_ptr<eng::ShaderMaterial> make_tuft_mat(std::optional<glm::vec3> avg);
  // Lumps use 9 m cells cut toward zero, grass 13 m cells floored.
  static int64_t detail_seed(double px, double pz);
  static int64_t grass_seed(double cx, double cz);

  // Lumps made so far; it only grows, entries beyond the wanted count are hidden.
  const std::vector<eng::MeshInstance*>& detail_pool() const { return detail_pool_; }
  eng::MeshInstance* nf_grass() const { return nf_grass_; }

 private:
  eng::Object3D& root_;
  const HeightField& field_;
  TerrainMaterials& materials_;
  const NearField& near_;
  std::vector<eng::MeshInstance*> detail_pool_;
  glm::dvec2 detail_at_{1000000000.0, 1000000000.0};
  std::shared_ptr<eng::Mesh> detail_mesh_;
  eng::MeshInstance* nf_grass_ = nullptr;
  std::shared_ptr<eng::ShaderMaterial> tuft_mat_;
};

}  // namespace jz
