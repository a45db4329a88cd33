#pragma once
// The terrain chunks around the focus: each a 64 m square of surface, skirt and collision,
// built on demand within a per-frame budget and freed again when the focus moves away. What a
// chunk holds besides its terrain comes from the builders registered on its hooks.
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "terrain/records.h"

namespace eng {
class Object3D;
class ShaderMaterial;
struct MeshArrays;
class StaticBody;
}  // namespace eng

namespace jz {

class HeightField;
enum class GroundOrder : int;
class TerrainMaterials;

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
inline constexpr double SAND_BELOW_H = 0.8;
inline constexpr int GEN_BUDGET = 2;
inline constexpr int GEN_BUDGET_LOW = 1;
inline constexpr double MEM_HIGH_MIB = 260.0;
inline constexpr double MEM_LOW_MIB = 150.0;
inline constexpr int MEM_CHECK_FRAMES = 120;

// The chunk of a world point: (floor(x / 64), floor(z / 64)).
ChunkKey chunk_key(double x, double z);

class ChunkStreamer {
 public:
  // Called with a chunk's record: after its terrain is built, or before its node is freed.
  using ChunkHook = std::function<void(ChunkRecord&)>;

  // Chunk nodes go under root; world_origin is the world's (always zero) offset.
  ChunkStreamer(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials,
                const glm::vec3& world_origin);

  int gen_budget = GEN_BUDGET;  // queue entries taken per frame: 2, or 1 under memory pressure
  int mem_warn = 0;             // frames counted for the memory check
  bool old_normals = false;     // --oldnorm: the smoothed normals of old

  // Builders run in registration order after a chunk's terrain; freers before its node goes.
  void on_chunk_built(ChunkHook build);
  void on_chunk_freed(ChunkHook free);

  const std::map<ChunkKey, ChunkRecord>& chunks() const { return chunks_; }
  // The record of a built chunk, or null.
  ChunkRecord* chunk(ChunkKey k);
  // Chunks waiting to be built, nearest the map centre first.
  const std::vector<ChunkKey>& queue() const { return queue_; }
  void clear_queue();

  bool has_chunk_at(double x, double z) const;
  // Builds the chunk of the point at once if it is missing; leaves the queue alone.
  void ensure_chunk_at(double x, double z);
  // One streaming pass around the chunk pc: enqueue the disc, free the far, build a budget.
  void stream(ChunkKey pc);
  void free_chunk(ChunkKey k);
  // Counts the frame; every 120th reads the game's own memory figure and adjusts the budget.
  void check_memory();
  // Memory check with a reading in MiB: budget 1 above the high mark, 2 again below the low.
  void apply_memory_reading(double mib);
  // The ground material for a chunk or near-field mesh placed at origin (its biome mask draws
  // sand and snow across chunk borders; see TerrainMaterials::ground_material).
  std::shared_ptr<eng::ShaderMaterial> ground_material(const eng::MeshArrays& mesh, glm::vec3 origin,
                                                       GroundOrder order) const;

 private:
  void _build_chunk(int cx, int cz);
  eng::Object3D* _chunk_node(int cx, int cz);
  ChunkRecord& _record(eng::Object3D* node, eng::StaticBody* body, int cx, int cz);
  bool _closer(ChunkKey a, ChunkKey b) const;
  bool _stream_settled(ChunkKey pc) const;
  bool _disc_complete(ChunkKey pc) const;

  eng::Object3D& root_;
  const HeightField& field_;
  TerrainMaterials& materials_;
  const glm::vec3& world_origin_;
  std::map<ChunkKey, ChunkRecord> chunks_;
  std::vector<ChunkKey> queue_;
  std::vector<ChunkHook> builders_, freers_;
  std::optional<ChunkKey> settled_at_;  // disc complete around this chunk since the last change
};

}  // namespace jz
