// The world's set-up, its per-frame order, chunk streaming, the memory check and the
// frame-40/41 mesh diagnostics.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/app/app.h"
#include "engine/core/args.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/world.h"

namespace jz {

namespace {

constexpr double MIB = 1048576.0;
constexpr int FPS_FIRST_FRAMES = 5;
constexpr int FPS_EVERY = 10;

constexpr glm::vec3 MESH_ID_PALETTE[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},    {1, 1, 0},
                                         {1, 0, 1}, {0, 1, 1}, {1, 0.5f, 0}, {0.5f, 0, 1}};

// The bounding box of a mesh or multimesh instance in its own space; invalid for other nodes.
eng::AABB instance_aabb(eng::Node* n) {
  if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) return mi->mesh ? mi->mesh->aabb() : eng::AABB{};
  if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n)) return mm->multimesh ? mm->multimesh->aabb() : eng::AABB{};
  return {};
}

std::string describe_material(const eng::Material* m) {
  if (auto* sm = dynamic_cast<const eng::ShaderMaterial*>(m)) {
    auto num = [&](const char* p) {
      eng::ParamValue v = sm->get_param(p);
      return std::holds_alternative<float>(v) ? eng::fixed(std::get<float>(v), 3) : std::string("?");
    };
    auto has_tex = [&](const char* p) {
      eng::ParamValue v = sm->get_param(p);
      auto* t = std::get_if<std::shared_ptr<eng::Texture>>(&v);
      return t && *t ? "yes" : "no";
    };
    return "shader=" + sm->shader()->name() + " tex=" + has_tex("tex") + " use_tex=" + num("use_tex") +
           " uv_world=" + num("uv_world") + " uv_scale=" + num("uv_scale") + " uv_rot=" + num("uv_rot");
  }
  if (auto* st = dynamic_cast<const eng::StandardMaterial*>(m))
    return std::string("standard tex=") + (st->albedo_texture ? "yes" : "no");
  return "none";
}

const eng::Material* first_material(eng::Node* n) {
  if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) {
    if (mi->material_override) return mi->material_override.get();
    if (mi->mesh && mi->mesh->surface_count() > 0) return mi->mesh->surface_material(0).get();
  }
  if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n)) {
    if (mm->material_override) return mm->material_override.get();
    if (mm->multimesh && mm->multimesh->mesh && mm->multimesh->mesh->surface_count() > 0)
      return mm->multimesh->mesh->surface_material(0).get();
  }
  return nullptr;
}

}  // namespace

World::World() = default;
World::~World() = default;

// ---- set-up ----

void World::ready() { _set_up(); }

void World::_set_up() {
  old_normals = eng::process_args().has("--oldnorm");
  _make_noises();
  _make_materials();
  _read_sun();
  eng::log("WREADY trunk_mesh");
  eng::log("WREADY tree_variants_begin");
  cc0_tree_meshes.clear();
  cc0_tree_hs.clear();
  for (int v = 0; v < 3; ++v) {
    std::shared_ptr<eng::Mesh> m = _build_card_tree(v);
    if (!m) continue;
    cc0_tree_meshes.push_back(m);
    cc0_tree_hs.push_back(cc0_tree_h);
  }
  tree_mesh = cc0_tree_meshes.empty() ? nullptr : cc0_tree_meshes.front();
  eng::log("WREADY trees_done n=", cc0_tree_meshes.size());
  _make_water();
  _make_farfield();
  _build_shop();
  _build_village();
  start_xz = start_for(saved_map());
  eng::log("START_XZ ", start_xz);
}

void World::_read_sun() {
  eng::Node* root = parent();
  if (!root) return;
  for (const auto& c : root->children())
    if (auto* sun = dynamic_cast<eng::DirectionalLight*>(c.get())) {
      sun_dir = glm::normalize(sun->direction());
      return;
    }
}

// ---- per frame ----

void World::process(double delta) {
  _frame_diagnostics();
  _log_fps();
  if (!player) return;
  glm::vec3 p = player_body()->global_position();
  _step_with_player({p.x, p.z}, delta);
}

void World::_frame_diagnostics() {
  ++frames_seen;
  if (frames_seen == MESH_DUMP_FRAME) _mesh_dump();
  if (frames_seen == MESH_ID_FRAME && eng::process_args().has("--meshid")) _apply_mesh_ids();
}

void World::_log_fps() {
  if (frames_seen > FPS_FIRST_FRAMES && frames_seen % FPS_EVERY != 0) return;
  eng::App* app = eng::App::instance();
  double fps = app ? app->fps() : 0.0;
  int calls = app ? app->frame_stats().draw_calls : 0;
  int objs = app ? app->frame_stats().objects : 0;
  eng::log("FPS ", eng::fixed(fps, 1), " frame=", frames_seen, " t=", eng::ticks_msec(), " drawcalls=", calls,
           " objs=", objs);
}

void World::_step_with_player(glm::dvec2 p, double delta) {
  _update_lamps();
  if (water) water->set_position(glm::vec3(float(p.x), float(SEA_Y), float(p.y)));
  ChunkKey pc = chunk_key(p.x, p.y);
  if (!far || std::fabs(p.x - far_cx) > FAR_CELL || std::fabs(p.y - far_cz) > FAR_CELL) _rebuild_farfield(p.x, p.y);
  _stream(pc);
  _update_detail(p.x, p.y);
  _update_near_field(p.x, p.y);
  _tick_drops(delta);
  ++mem_warn;
  if (mem_warn % MEM_CHECK_FRAMES == 0) _apply_memory_reading(double(eng::static_memory_bytes()) / MIB);
}

void World::_apply_memory_reading(double mib) {
  if (mib > MEM_HIGH_MIB && gen_budget > GEN_BUDGET_LOW) {
    gen_budget = GEN_BUDGET_LOW;
  } else if (mib < MEM_LOW_MIB && gen_budget < GEN_BUDGET) {
    gen_budget = GEN_BUDGET;
  }
}

// ---- streaming ----

ChunkKey World::chunk_key(double x, double z) {
  return {int(std::floor(x / CHUNK)), int(std::floor(z / CHUNK))};
}

bool World::has_chunk_at(double x, double z) const { return chunks.count(chunk_key(x, z)) != 0; }

void World::ensure_chunk_at(double x, double z) {
  ChunkKey k = chunk_key(x, z);
  if (!chunks.count(k)) _build_chunk(k.x, k.y);
}

bool World::_closer(ChunkKey a, ChunkKey b) const {
  double ox = world_origin.x / CHUNK, oz = world_origin.z / CHUNK;
  double da = (a.x - ox) * (a.x - ox) + (a.y - oz) * (a.y - oz);
  double db = (b.x - ox) * (b.x - ox) + (b.y - oz) * (b.y - oz);
  return da < db;
}

// A pass around an unchanged chunk whose whole disc is built changes nothing; skip it.
bool World::_stream_settled(ChunkKey pc) const { return settled_at_ && *settled_at_ == pc && queue.empty(); }

void World::_stream(ChunkKey pc) {
  if (_stream_settled(pc)) return;
  settled_at_.reset();

  for (int dz = -VIEW_RADIUS; dz <= VIEW_RADIUS; ++dz)
    for (int dx = -VIEW_RADIUS; dx <= VIEW_RADIUS; ++dx) {
      if (dx * dx + dz * dz > DISC_R2) continue;
      ChunkKey k{pc.x + dx, pc.y + dz};
      if (chunks.count(k) || std::find(queue.begin(), queue.end(), k) != queue.end()) continue;
      queue.push_back(k);
    }
  if (queue.size() > 1) std::stable_sort(queue.begin(), queue.end(), [this](ChunkKey a, ChunkKey b) { return _closer(a, b); });

  std::vector<ChunkKey> gone;
  for (const auto& [k, rec] : chunks)
    if (std::abs(k.x - pc.x) > KEEP_RADIUS || std::abs(k.y - pc.y) > KEEP_RADIUS) gone.push_back(k);
  for (ChunkKey k : gone) _free_chunk(k);

  int taken = std::min<int>(gen_budget, int(queue.size()));
  std::vector<ChunkKey> take(queue.begin(), queue.begin() + taken);
  queue.erase(queue.begin(), queue.begin() + taken);
  for (ChunkKey k : take)
    if (!chunks.count(k)) _build_chunk(k.x, k.y);

  if (queue.empty()) {
    bool complete = true;
    for (int dz = -VIEW_RADIUS; dz <= VIEW_RADIUS && complete; ++dz)
      for (int dx = -VIEW_RADIUS; dx <= VIEW_RADIUS; ++dx)
        if (dx * dx + dz * dz <= DISC_R2 && !chunks.count({pc.x + dx, pc.y + dz})) {
          complete = false;
          break;
        }
    if (complete) settled_at_ = pc;
  }
}

void World::_free_chunk(ChunkKey k) {
  auto it = chunks.find(k);
  if (it == chunks.end()) return;
  ChunkRecord& c = it->second;
  settled_at_.reset();

  std::vector<std::shared_ptr<RockRecord>> all_rocks = rocks;
  for (const auto& r : all_rocks) {
    if (r->key != k) continue;
    if (auto* n = r->node.get()) n->queue_free();
    if (auto* b = r->body.get()) b->queue_free();
    std::erase(rocks, r);
  }
  for (const auto& t : c.trees) {
    t->alive = false;
    std::erase(trees, t);
  }
  for (const auto& a : c.animals) {
    // Same slot, read as a node: the animal is freed like any node.
    eng::Handle<eng::Node> node(a.index, a.generation);
    if (eng::Node* n = node.get()) {
      n->queue_free();
      std::erase(animals, a);
    }
  }
  if (c.node) c.node->queue_free();
  chunks.erase(it);
}

// ---- diagnostics ----

void World::_mesh_dump() {
  std::function<void(eng::Node*, int)> visit = [&](eng::Node* n, int depth) {
    eng::AABB box = instance_aabb(n);
    if (dynamic_cast<eng::MeshInstance*>(n) || dynamic_cast<eng::MultiMeshInstance*>(n)) {
      auto* o = static_cast<eng::Object3D*>(n);
      eng::log("TREE ", std::string(size_t(2 * depth), ' '), n->name(), " pos=", o->position(),
               " aabb=", box.valid() ? box.size() : glm::vec3(0.0f), " ", describe_material(first_material(n)));
    }
    for (const auto& c : n->children()) visit(c.get(), depth + 1);
  };
  for (const auto& c : children()) visit(c.get(), 0);
}

void World::_apply_mesh_ids() {
  int next = 0;
  walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi) return;
    eng::AABB box = instance_aabb(n);
    if (!box.valid() || (box.size().x < MESH_ID_MIN_SIZE && box.size().z < MESH_ID_MIN_SIZE)) return;
    int idx = next++ % int(std::size(MESH_ID_PALETTE));
    glm::vec3 col = MESH_ID_PALETTE[idx];
    auto flat = std::make_shared<eng::StandardMaterial>();
    flat->unshaded = true;
    flat->albedo_color = glm::vec4(col, 1.0f);
    mi->material_override = flat;
    eng::log("MESHID ", idx, " ", n->name(), " col=", col, " aabb_size=", box.size(), " pos=", mi->position());
  });
}

}  // namespace jz
