// Chunk streaming around the focus: the queue, freeing, the build budget and the memory check.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/scene/object3d.h"
#include "terrain/chunks.h"

namespace jz {

namespace {

// Keeps the built chunks matched to a disc around the focus chunk. stream() queues the chunks the
// disc lacks, frees those outside a wider square and builds at most gen_budget per call, so a new
// area fills over several calls. settled_at_ remembers the chunk whose disc is finished and lets
// further calls around it return early; freeing a chunk clears it. The memory check moves
// gen_budget between its two levels.
constexpr double MIB = 1048576.0;

}  // namespace

ChunkStreamer::ChunkStreamer(eng::Object3D& root, const HeightField& field, TerrainMaterials& materials,
                             const glm::vec3& world_origin)
    : root_(root), field_(field), materials_(materials), world_origin_(world_origin) {}

void ChunkStreamer::on_chunk_built(ChunkHook build) { builders_.push_back(std::move(build)); }

void ChunkStreamer::on_chunk_freed(ChunkHook free) { freers_.push_back(std::move(free)); }

ChunkRecord* ChunkStreamer::chunk(ChunkKey k) {
  auto it = chunks_.find(k);
  return it == chunks_.end() ? nullptr : &it->second;
}

void ChunkStreamer::clear_queue() { queue_.clear(); }

bool ChunkStreamer::has_chunk_at(double x, double z) const { return chunks_.count(chunk_key(x, z)) != 0; }

void ChunkStreamer::ensure_chunk_at(double x, double z) {
  ChunkKey k = chunk_key(x, z);
  if (!chunks_.count(k)) _build_chunk(k.cx, k.cz);
}

bool ChunkStreamer::_closer(ChunkKey a, ChunkKey b) const {
  double ox = world_origin_.x / CHUNK, oz = world_origin_.z / CHUNK;
  double da = (a.cx - ox) * (a.cx - ox) + (a.cz - oz) * (a.cz - oz);
  double db = (b.cx - ox) * (b.cx - ox) + (b.cz - oz) * (b.cz - oz);
  return da < db;
}

// A pass around an unchanged chunk whose whole disc is built changes nothing; skip it.
bool ChunkStreamer::_stream_settled(ChunkKey pc) const {
  return settled_at_ && *settled_at_ == pc && queue_.empty();
}

bool ChunkStreamer::_disc_complete(ChunkKey pc) const {
  for (int dz = -VIEW_RADIUS; dz <= VIEW_RADIUS; ++dz)
    for (int dx = -VIEW_RADIUS; dx <= VIEW_RADIUS; ++dx)
      if (dx * dx + dz * dz <= DISC_R2 && !chunks_.count({pc.cx + dx, pc.cz + dz})) return false;
  return true;
}

void ChunkStreamer::stream(ChunkKey pc) {
  if (_stream_settled(pc)) return;
  settled_at_.reset();

  for (int dz = -VIEW_RADIUS; dz <= VIEW_RADIUS; ++dz)
    for (int dx = -VIEW_RADIUS; dx <= VIEW_RADIUS; ++dx) {
      // Squared index offsets are compared: with VIEW_RADIUS 3 the limit is 3.5 * 3.5 = 12.25, so
      // offset (3, 1) with 10 is in and (3, 2) with 13 is out.
      if (dx * dx + dz * dz > DISC_R2) continue;
      ChunkKey k{pc.cx + dx, pc.cz + dz};
      if (chunks_.count(k) || std::find(queue_.begin(), queue_.end(), k) != queue_.end()) continue;
      queue_.push_back(k);
    }
  if (queue_.size() > 1)
    std::stable_sort(queue_.begin(), queue_.end(), [this](ChunkKey a, ChunkKey b) { return _closer(a, b); });

  // Keys are collected first because free_chunk erases from chunks_, which would invalidate this
  // loop's iterator. KEEP_RADIUS is one more than VIEW_RADIUS, so stepping back and forth over a
  // chunk border doesn't free and rebuild the same chunks.
  std::vector<ChunkKey> gone;
  for (const auto& [k, rec] : chunks_)
    if (std::abs(k.cx - pc.cx) > KEEP_RADIUS || std::abs(k.cz - pc.cz) > KEEP_RADIUS) gone.push_back(k);
  for (ChunkKey k : gone) free_chunk(k);

  int taken = std::min<int>(gen_budget, int(queue_.size()));
  std::vector<ChunkKey> take(queue_.begin(), queue_.begin() + taken);
  queue_.erase(queue_.begin(), queue_.begin() + taken);
  // ensure_chunk_at can have built a chunk since it was queued, so its presence is checked again.
  for (ChunkKey k : take)
    if (!chunks_.count(k)) _build_chunk(k.cx, k.cz);

  if (queue_.empty() && _disc_complete(pc)) settled_at_ = pc;
}

// The freeing hooks run first, while the record and its node still exist. The erase comes last,
// since c refers into the map. An unknown key does nothing.
void ChunkStreamer::free_chunk(ChunkKey k) {
  auto it = chunks_.find(k);
  if (it == chunks_.end()) return;
  ChunkRecord& c = it->second;
  settled_at_.reset();
  for (const ChunkHook& free : freers_) free(c);
  if (c.node) c.node->queue_free();
  chunks_.erase(it);
}

void ChunkStreamer::check_memory() {
  ++mem_warn;
  if (mem_warn % MEM_CHECK_FRAMES == 0) apply_memory_reading(double(eng::static_memory_bytes()) / MIB);
}

// Between the two marks the budget stays as it is, which stops it flickering: with marks at 150
// and 260, a reading of 270 lowers it, 200 keeps it low and 140 restores it.
void ChunkStreamer::apply_memory_reading(double mib) {
  if (mib > MEM_HIGH_MIB && gen_budget > GEN_BUDGET_LOW) {
    gen_budget = GEN_BUDGET_LOW;
  } else if (mib < MEM_LOW_MIB && gen_budget < GEN_BUDGET) {
    gen_budget = GEN_BUDGET;
  }
}

}  // namespace jz
