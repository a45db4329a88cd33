#pragma once
// The island world: one object whose operations are split over files by topic.
//   terrain/heightfield.cpp  biomes, heights, tints, start point
//   terrain/chunks.cpp       chunk meshes, skirts, collision, mesh helpers
//   terrain/streaming.cpp    set-up, per-frame order, streaming, memory check, diagnostics
//   terrain/materials.cpp    the ground shader, texture loaders, biome mask, materials
//   terrain/farfield.cpp     the coarse mesh beyond the chunks
//   terrain/nearfield.cpp    the fine patch around the player and its collision
//   terrain/detail.cpp       snow lumps and near-field grass
//   terrain/water.cpp        the sea plane
// The content of chunks (trees, rocks, animals), the village and the shop come from
// content/ and creatures/.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/noise.h"
#include "engine/render/mesh.h"
#include "engine/scene/object3d.h"
#include "content/content_records.h"
#include "terrain/events.h"
#include "terrain/records.h"

namespace eng {
class Image;
class Material;
class MeshInstance;
class Shader;
class ShaderMaterial;
class StaticBody;
class CollisionShape;
class Texture;
}  // namespace eng

namespace jz {

class Player;
class HUD;
class Animal;
class AnimalManager;
struct DropRecord;

// Biome codes; tables elsewhere are indexed by them, so the numbering is fixed.
enum Biome : int { B_OCEAN = 0, B_FOREST = 1, B_PLAINS = 2, B_DESERT = 3, B_SNOW = 4 };
inline constexpr int BIOME_COUNT = 5;

// Height field.
inline constexpr double MAP_HALF = 950.0;   // outside this square everything is ocean
inline constexpr double ISLAND_R = 880.0;   // nominal coast radius
inline constexpr double COAST_WANDER = 110.0;
inline constexpr double SEA_Y = 0.0;
inline constexpr double OCEAN_FLOOR = -80.0;
inline constexpr double SNOW_MIN_D = 430.0;  // no snow nearer the centre than this
inline constexpr double SNOW_CAP_H = 190.0;  // snow above this is bright, untinted
inline constexpr double PAD_CORE = 0.62;     // pads are flat within this fraction of the radius
inline constexpr int SEED_VAL = 20261215;
inline constexpr double START_MAX_H = 1000000000.0;

// Near-field patch.
inline constexpr double NF_SIZE = 56.0;
inline constexpr int NF_CELLS = 28;
inline constexpr double NF_STEP = NF_SIZE / NF_CELLS;  // 2 m
inline constexpr int NF_POINTS = NF_CELLS + 1;         // 29 grid points per side
inline constexpr double NF_COVER_MARGIN = 0.5;
inline constexpr double NF_REBUILD_DIST = 14.0;
inline constexpr double NF_FADE_DIST = 10.0;  // relief fades in over this much from the border
inline constexpr double NF_UV_SCALE = 2.5;

// Chunks and streaming.
inline constexpr double CHUNK = 64.0;
inline constexpr int CELLS = 10;
inline constexpr double CELL = CHUNK / CELLS;  // 6.4 m
inline constexpr int VIEW_RADIUS = 3;
inline constexpr double DISC_R2 = (VIEW_RADIUS + 0.5) * (VIEW_RADIUS + 0.5);
inline constexpr int KEEP_RADIUS = VIEW_RADIUS + 1;
inline constexpr double BORDER_PUSH = 0.06;  // neighbouring chunks overlap by twice this
inline constexpr double NORMAL_STEP = 0.6;
inline constexpr double SKIRT_TOP = 0.12;
inline constexpr double SKIRT_DEPTH = 3.0;
inline constexpr double UV_CELL = 10.7;  // texture coordinates are (x, z) / UV_CELL
inline constexpr double SAND_BELOW_H = 0.8;
inline constexpr double SNOW_ABOVE_H = 55.0;
inline constexpr int GEN_BUDGET = 2;
inline constexpr int GEN_BUDGET_LOW = 1;
inline constexpr double MEM_HIGH_MIB = 260.0;
inline constexpr double MEM_LOW_MIB = 150.0;
inline constexpr int MEM_CHECK_FRAMES = 120;
inline constexpr int MESH_DUMP_FRAME = 40;
inline constexpr int MESH_ID_FRAME = 41;
inline constexpr double MESH_ID_MIN_SIZE = 25.0;

// Fog of every world shader.
inline constexpr glm::vec3 FOG_COL{0.72f, 0.82f, 0.91f};
inline constexpr double FOG_BEGIN = 40.0;
inline constexpr double FOG_END = 560.0;

// Biome mask over the island.
inline constexpr int BMASK_RES = 512;
inline constexpr double BMASK_SIZE = 2200.0;
inline constexpr double BMASK_ORIGIN = -1100.0;

// Far field.
inline constexpr double FAR_CELL = 128.0;
inline constexpr int FAR_RADIUS = 12;
inline constexpr double FAR_SINK = 9.0;
inline constexpr double FAR_DROP = 1.0;
inline constexpr double FAR_UNSET = 1000000000000.0;

// Ground detail.
inline constexpr double DETAIL_CELL = 9.0;
inline constexpr int DETAIL_COUNT = 110;
inline constexpr double GRASS_CELL = 13.0;
inline constexpr int GRASS_CANDIDATES = 6800;

// Water.
inline constexpr double WATER_SIZE = 4000.0;
inline constexpr int WATER_SUBDIV = 24;

class World : public eng::Object3D {
 public:
  World();
  ~World() override;

  // Links set by the game root after creation; null until then.
  Player* player = nullptr;
  HUD* hud = nullptr;
  // Results for the layers above (the HUD drains it each frame).
  EventQueue events;
  Focus focus;

  // ---- height field and biomes ----
  const int seed_val = SEED_VAL;
  eng::FractalNoise hn, bn, dn;  // height, biome, tint
  // Flattening pads [centre x, centre z, radius, target height], filled by the village.
  std::vector<std::array<double, 4>> pads;
  glm::dvec2 start_xz{0.0, 0.0};

  // Creates the three noise generators; the first step of set-up, also used by the tools.
  void _make_noises();

  int biome_at(double x, double z) const;
  // The region value f that biome_at compares with its thresholds (inside the coast).
  double biome_field(double x, double z) const;
  double _raw_height(double x, double z) const;
  double height_at(double x, double z) const;
  glm::vec4 ground_color(int b, double h, double x, double z) const;
  double ground_at(double x, double z) const;
  std::string biome_key_ar(double x, double z) const;
  std::string saved_map() const;
  glm::dvec2 start_for(const std::string& kind, double max_h = START_MAX_H) const;

  // ---- lifecycle and streaming ----
  std::map<ChunkKey, ChunkRecord> chunks;
  std::vector<ChunkKey> queue;
  int gen_budget = GEN_BUDGET;
  int mem_warn = 0;
  int frames_seen = 0;
  glm::vec3 world_origin{0.0f};  // the world never shifts: always zero
  std::vector<std::shared_ptr<TreeRecord>> trees;
  std::vector<std::shared_ptr<RockRecord>> rocks;
  std::vector<eng::Handle<Animal>> animals;
  std::vector<std::shared_ptr<DropRecord>> drops;
  glm::vec3 sun_dir = glm::normalize(glm::vec3(0.55f, -0.78f, 0.3f));

  static ChunkKey chunk_key(double x, double z);
  bool has_chunk_at(double x, double z) const;
  void ensure_chunk_at(double x, double z);
  void _stream(ChunkKey pc);
  void _free_chunk(ChunkKey k);
  bool _closer(ChunkKey a, ChunkKey b) const;
  // The per-frame work that needs the player, given its position.
  void _step_with_player(glm::dvec2 p, double delta);
  // Memory check with a reading in MiB: budget 1 above the high mark, 2 again below the low.
  void _apply_memory_reading(double mib);
  eng::Object3D* player_body() const;
  void _read_sun();
  void _mesh_dump();
  void _apply_mesh_ids();

  // ---- chunks ----
  void _build_chunk(int cx, int cz);
  std::shared_ptr<eng::ShaderMaterial> chunk_material(int cx, int cz) const;
  static void _add_tri(eng::MeshArrays& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
                       glm::vec3 nc, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc);
  static std::vector<glm::vec4> _gen_tangents(const std::vector<glm::vec3>& verts,
                                              const std::vector<glm::vec3>& norms,
                                              const std::vector<glm::vec2>& uvs);
  // Appends the curtain under the four borders; cols are the border vertices' colours.
  static void _skirt(eng::MeshArrays& m, const double (&h)[CELLS + 1][CELLS + 1],
                     const glm::vec4 (&cols)[CELLS + 1][CELLS + 1], double step);
  // Arrays finished with tangents, in a new mesh with one surface.
  static std::shared_ptr<eng::Mesh> _make_mesh(eng::MeshArrays m, std::shared_ptr<eng::Material> mat);
  bool old_normals = false;  // --oldnorm

  // ---- materials ----
  std::shared_ptr<eng::ShaderMaterial> mat_terrain, mat_sand, mat_snow, mat_drift, mat_drift2, mat_wood,
      mat_stone, mat_trunk;
  std::shared_ptr<eng::Material> mat_tshadow;
  // Every fog-aware material made so far, for switching fog on all of them; materials of
  // freed content drop out.
  std::vector<std::weak_ptr<eng::ShaderMaterial>> all_mats;
  std::map<std::string, glm::vec3> avg_cache;
  std::shared_ptr<eng::Texture> bmask_tex;

  std::shared_ptr<eng::ShaderMaterial> fog_mat(const std::string& tex, glm::vec4 tint, double rough, double use_tex,
                                               const std::string& nrm = "", const std::string& rgh = "",
                                               double fb = -1.0, double fe = -1.0);
  static std::shared_ptr<eng::Texture> _load_tex(const std::string& path);
  static std::shared_ptr<eng::Texture> _raw_tex(const std::string& path);
  std::optional<glm::vec3> _avg_cache(const std::string& name);
  static glm::vec3 _img_avg(const eng::Image& img);
  static eng::Image _biome_mask_image(const World& w);
  void _make_biome_mask();
  void _make_materials();

  // ---- far field ----
  eng::MeshInstance* far = nullptr;
  std::shared_ptr<eng::ShaderMaterial> mat_far;
  double far_cx = FAR_UNSET, far_cz = FAR_UNSET;
  void _make_farfield();
  void _rebuild_farfield(double px, double pz);
  glm::vec4 _far_color(glm::dvec2 w, double h) const;

  // ---- near-field patch ----
  eng::Object3D* nf_node = nullptr;
  eng::MeshInstance* nf_mi = nullptr;
  eng::StaticBody* nf_body = nullptr;
  eng::CollisionShape* nf_shape = nullptr;  // "NFColl"
  glm::dvec2 nf_center{1000000000.0, 1000000000.0};
  double nf_x0 = 0.0, nf_z0 = 0.0;
  std::vector<double> nf_h;  // 29 x 29 heights, row by row; empty while no patch exists
  double nf_avg = 0.0;
  double nf_amp = 0.0;

  void _update_near_field(double px, double pz);
  bool nf_covers(double x, double z) const;
  double nf_surface(double x, double z) const;
  double _nf_coarse(double x, double z) const;
  double _nf_relief(double x, double z) const;
  glm::vec3 _nf_mix(glm::vec3 n, double x, double z, double fade) const;
  glm::vec3 _nf_coarse_normal(double x, double z) const;
  glm::vec4 _nf_col(double x, double z, double h, double ny, double rel, double fd) const;

  // ---- ground detail ----
  std::vector<eng::MeshInstance*> detail_pool;
  glm::dvec2 detail_at{1000000000.0, 1000000000.0};
  std::shared_ptr<eng::Mesh> detail_mesh;
  eng::MeshInstance* nf_grass = nullptr;
  std::shared_ptr<eng::ShaderMaterial> tuft_mat;

  void _update_detail(double px, double pz);
  void _build_nf_grass(double cx, double cz, int b);
  std::shared_ptr<eng::ShaderMaterial> _make_tuft_mat(std::optional<glm::vec3> avg);
  static int64_t _detail_seed(double px, double pz);
  static int64_t _grass_seed(double cx, double cz);

  // ---- water ----
  eng::MeshInstance* water = nullptr;
  void _make_water();

  // ---- content: trees, rocks, village, shop, animals, drops (content/, creatures/) ----
  std::vector<std::shared_ptr<eng::Mesh>> cc0_tree_meshes;
  std::vector<double> cc0_tree_hs;
  double cc0_tree_h = 0.0;
  std::shared_ptr<eng::Mesh> tree_mesh;  // the first kept variant
  std::shared_ptr<eng::Mesh> _build_card_tree(int v = 0);
  std::shared_ptr<eng::Material> _shadow_mat();
  void _build_shop();
  void _build_village();
  void _update_lamps();
  void _tick_drops(double delta);
  void _make_trees(ChunkRecord& c, int cx, int cz);
  void _spawn_animals(ChunkRecord& c, int cx, int cz);
  void _spawn_rocks(ChunkRecord& c, int cx, int cz);

  // ---- world content (content/) ----
  // Card trees.
  std::shared_ptr<eng::ShaderMaterial> _tree_leaf_mat();
  // Placement and tree shadows.
  std::shared_ptr<eng::Shader> shadow_sh;
  void _build_tree_shadows(ChunkRecord& c);
  // Chopping, felling and drops.
  HitTarget chop(glm::vec3 origin, glm::vec3 dir, double reach, double dmg);
  void _kill_tree(const std::shared_ptr<TreeRecord>& t);
  void _kill_rock(const std::shared_ptr<RockRecord>& r);
  void _fade_log(eng::Node* lg);
  void _spawn_drop(glm::vec3 pos, int amount, const std::string& kind = "wood");
  // Village and houses.
  std::vector<LampRecord> house_lamps;
  int lamp_budget = 1;
  eng::Object3D* _house_at(double px, double pz, double yaw);
  void _wall_run(eng::Node* parent, eng::StaticBody* body, bool along_x, double length, double height,
                 double thick, std::shared_ptr<eng::Material> mat, std::vector<glm::vec4> openings, double off,
                 double lift);
  void _window_at(eng::Node* parent, bool along_x, double off, double c, double y0, double y1, double inward,
                  std::shared_ptr<eng::Material> frame_mat, std::shared_ptr<eng::Material> glass_mat,
                  std::shared_ptr<eng::Material> dark_mat);
  void _gable(eng::Node* parent, double w, double h, double rise, double z, double t,
              std::shared_ptr<eng::Material> mat);
  void _pool(eng::Node* parent, glm::vec3 pos, glm::vec3 size);
  static eng::MeshInstance* _box_at(eng::Node* parent, glm::vec3 size, glm::vec3 pos,
                                    std::shared_ptr<eng::Material> mat);
  static eng::CollisionShape* _col_box(eng::StaticBody* body, glm::vec3 size, glm::vec3 pos);
  static eng::AABB _child_aabb(eng::Node* root);
  // Shop building.
  eng::Object3D* shop = nullptr;

  // ---- creatures (creatures/) ----
  AnimalManager* animal_mgr = nullptr;  // a child of the world once made; lives as long as it
  AnimalManager* _animal_manager();
  int populate_animals(int n);
  void spawn_animal_near(const std::string& kind);
  void spawn_car_near();

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  void _frame_diagnostics();
  void _log_fps();
  void _set_up();
  bool _stream_settled(ChunkKey pc) const;
  std::optional<ChunkKey> settled_at_;  // disc complete around this chunk since the last change
};

const char* biome_name(int b);  // "ocean", "forest", ...

}  // namespace jz
