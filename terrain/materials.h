#pragma once
// The fog-aware materials of the world: the ground shader's factory, the texture loaders and
// average colours, the biome mask, and the terrain's own materials. The factory also works
// without a world's set-up, so other scenes can borrow it.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "terrain/ground_noise.h"

namespace eng {
class Image;
struct MeshArrays;
class ShaderMaterial;
class Texture;
}  // namespace eng

namespace jz {

class HeightField;

// The render layer of every ground mesh; lamps meant for indoors leave it out of their mask,
// so they do not light the ground outside through the walls.
inline constexpr uint32_t GROUND_LAYER = 1u << 1;

// Fog of every world shader.
inline constexpr glm::vec3 FOG_COL{0.72f, 0.82f, 0.91f};
inline constexpr double FOG_BEGIN = 40.0;
inline constexpr double FOG_END = 560.0;
// From the air the fog thins: its depths stretch with the eye's height above the ground.
inline constexpr double FOG_REACH_FROM = 25.0;  // eye height (m) below which the fog is as set
inline constexpr double FOG_REACH_PER = 50.0;   // each this many metres higher add one more reach
inline constexpr double FOG_REACH_MAX = 5.0;

// How far the fog's depths stretch for an eye this high above the ground: 1 at ground level.
double fog_reach(double eye_above_ground);

// Biome mask over the island.
inline constexpr int BMASK_RES = 512;
inline constexpr double BMASK_SIZE = 2200.0;
inline constexpr double BMASK_ORIGIN = -1100.0;

// Where the ground draws in the opaque pass: the near-field patch front to back among the bodies,
// buildings and trees, the chunk surfaces it lies just above after all of them (the ground they
// hide then fails the depth test unshaded), and the far field, sunk under the chunks, last.
enum class GroundOrder : int { near_field = 0, chunks = 1, far_field = 2 };

class TerrainMaterials {
 public:
  explicit TerrainMaterials(const HeightField& field);

  // The ground of the chunks and the near field, sand, high snow, and the snow lumps.
  std::shared_ptr<eng::ShaderMaterial> mat_terrain, mat_sand, mat_snow, mat_drift2;

  // The terrain's materials, the ground's biome mask among them (set-up step 2).
  void make_materials();

  // The ground material for a chunk or near-field mesh placed at origin: mat_terrain, or a
  // sibling with its parameters that skips the sand and snow blend where the mask holds none
  // under the mesh, and the side-on texture reads where none of its faces is steep. Each skip
  // leaves the picture exactly as it was: a software rasteriser would pay for them on every pixel.
  // The material draws in the given order (mat_terrain in the chunks').
  std::shared_ptr<eng::ShaderMaterial> ground_material(const eng::MeshArrays& mesh, glm::vec3 origin,
                                                       GroundOrder order);
  // No texel of the mask that the filtered reads over [x0, x1] x [z0, z1] touch lifts sand or snow
  // above zero; false before the mask is built.
  bool biome_free(double x0, double z0, double x1, double z1) const;

  // A new ground-shader material; tex, nrm and rgh name files in ui/ (empty: none).
  std::shared_ptr<eng::ShaderMaterial> fog_mat(const std::string& tex, glm::vec4 tint, double rough,
                                               double use_tex, const std::string& nrm = "",
                                               const std::string& rgh = "", double fb = -1.0,
                                               double fe = -1.0);
  // The texture imported for a project-relative path, or none.
  static std::shared_ptr<eng::Texture> load_tex(const std::string& path);
  // The imported texture, else the decoded file; none (logged) when neither works.
  static std::shared_ptr<eng::Texture> raw_tex(const std::string& path);
  // The average colour of ui/<name>, dimmed; computed once and logged.
  std::optional<glm::vec3> avg_cache(const std::string& name);
  // The mask's texels: red where the biome is desert or the ground lies at sand level, green
  // where the biome is snow.
  static eng::Image biome_mask_image(const HeightField& field);
  // One tile of lattice hashes, texel (i, j) holding lattice_hash(i, j), as grey bytes.
  static eng::Image noise_lattice_image();
  // Sand and snow weights of the ground shader's blend at a world point, read from the mask
  // as the shader reads it (filtered, then through the same smoothstep band); 0 before the mask.
  glm::vec2 blend_weights(double x, double z) const;
  // The mean colour the ground material shows at (x, z) under vertex colour vcol, before
  // lighting and fog: the tint times the textures' average colours, blended by the mask.
  glm::vec3 ground_albedo(double x, double z, glm::vec3 vcol) const;
  // Its parts: grass under vertex colour vcol, sand and snow.
  glm::vec3 grass_albedo(glm::vec3 vcol) const;
  glm::vec3 sand_albedo() const;
  glm::vec3 snow_albedo() const;
  // The far field's material: untextured, vertex colour for grass, sand and snow mixed in per
  // fragment from the biome mask; slopes darken by shade_base + (1 - shade_base) * normal y.
  std::shared_ptr<eng::ShaderMaterial> far_mat(float shade_base);

  // Every fog-aware material made so far, for switching fog on all of them; materials of
  // freed content drop out.
  const std::vector<std::weak_ptr<eng::ShaderMaterial>>& all_mats() const { return all_mats_; }
  // Adds a fog-aware material made with another shader to all_mats().
  void track_fog(const std::shared_ptr<eng::ShaderMaterial>& m);
  // Stretches the fog of every tracked material ("fog_reach"); new ones get it too.
  void set_fog_reach(float reach);
  float fog_reach_now() const { return fog_reach_; }

 private:
  static glm::vec3 _img_avg(const eng::Image& img);
  void _make_biome_mask();

  const HeightField& field_;
  std::vector<std::weak_ptr<eng::ShaderMaterial>> all_mats_;
  float fog_reach_ = 1.0f;
  std::map<std::string, glm::vec3> avg_cache_;
  std::shared_ptr<eng::Texture> bmask_tex_;
  std::shared_ptr<eng::ShaderMaterial> ground_siblings_[2][2][2];  // [near field][biome blend][side reads]
  std::vector<glm::vec2> bmask_;                                   // the mask's red and green, row by row
  glm::vec3 grass_avg_{1.0f}, sand_avg_{1.0f}, snow_avg_{1.0f};    // linear; white when unread
};

}  // namespace jz
