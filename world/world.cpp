// The world's set-up, its per-frame order, and the operations it forwards to its parts.
#include "world/world.h"

#include "engine/app/app.h"
#include "engine/assets/image.h"
#include "engine/core/args.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/nodes.h"
#include "world/mesh_report.h"

namespace jz {

namespace {

// Together these log frames 1 to 5, then 10, 20, 30 and so on.
constexpr int FPS_FIRST_FRAMES = 5;
constexpr int FPS_EVERY = 10;

// The set-up's large pictures in the order it loads them, decoded on worker threads while the
// main thread makes the noises; one missing here decodes on the main thread, one no longer
// loaded is logged as unused when the set-up ends.
constexpr const char* SET_UP_PICTURES[] = {
    "ui/pbr_grass_iso.png", "ui/pbr_grass_n.jpg",   "ui/pbr_sand_c.jpg", "ui/pbr_snow_c.jpg",
    "ui/pbr_sand_r.jpg",    "ui/pbr_snow_n.jpg",    "ui/pbr_snow_r.jpg", "ui/tex_stone.png",
    "ui/pbr_bark_c.jpg",    "ui/pbr_bark_n.jpg",    "ui/leaf_card.png",  "ui/pbr_plaster_c.jpg",
    "ui/pbr_plaster_n.jpg", "ui/pbr_plaster_r.jpg", "ui/glow.png"};

void prefetch_set_up_pictures() {
  std::vector<std::string> paths;
  for (const char* p : SET_UP_PICTURES) paths.push_back(eng::asset_path(p));
  eng::prefetch_images(paths);
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here. The
// events, focus, origin and sun direction come before the parts, and each part follows those it is
// given, so moving a declaration can hand a constructor something not yet built. Chunk content is
// registered here so that the callbacks are in place before ready() or any caller asks for a
// chunk.
World::World()
    : terrain(*this, world_origin),
      population(*this, terrain, events, focus),
      drops(*this, terrain.materials, events, focus),
      forest(*this, terrain, population, drops, events, sun_dir),
      village(*this, terrain, focus, world_origin) {
  _register_chunk_content();
}

World::~World() = default;

// Content of a fresh chunk: trees, then animals, then rocks; a freed chunk takes its rocks,
// trees and animals with it.
void World::_register_chunk_content() {
  ChunkStreamer& chunks = terrain.streamer;
  // The callbacks capture this, so the world must stay at one address while the streamer can still
  // call them.
  chunks.on_chunk_built([this](ChunkRecord& c) { forest.make_trees(c, c.key.cx, c.key.cz); });
  chunks.on_chunk_built([this](ChunkRecord& c) { population.spawn_animals(c, c.key.cx, c.key.cz); });
  chunks.on_chunk_built([this](ChunkRecord& c) { forest.spawn_rocks(c, c.key.cx, c.key.cz); });
  chunks.on_chunk_freed([this](ChunkRecord& c) { forest.free_chunk_content(c); });
  chunks.on_chunk_freed([this](ChunkRecord& c) { population.free_chunk_animals(c); });
}

// ---- set-up ----

void World::ready() { _set_up(); }

void World::_set_up() {
  prefetch_set_up_pictures();
  // Set before the rest of the set-up and before any frame makes the terrain follow the focus.
  terrain.streamer.old_normals = eng::process_args().has("--oldnorm");
  terrain.field.make_noises();
  terrain.materials.make_materials();
  drops.make_materials();
  forest.make_materials();
  // Read before the tree variants, water, far field and village are built, so the default
  // direction is already replaced by then.
  _read_sun();
  eng::log("WREADY trunk_mesh");
  forest.build_tree_variants();
  terrain.water.make_water();
  terrain.far_field.make_farfield();
  village.build_shop();
  village.build_village();
  // Needs the noises made above, since the start point is searched for in the height field.
  start_xz = terrain.field.start_for(HeightField::saved_map());
  eng::log("START_XZ ", start_xz);
  // Comes last, because pictures dropped earlier would no longer be ready for the steps that load
  // them.
  eng::drop_prefetched_images();
}

// Looks only at the world's siblings, and the first directional light found wins. The light must
// therefore be in the scene before ready() runs; with no parent or no such light, sun_dir keeps
// its default.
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
  // Both diagnostics come before the body check, so frames are counted and logged even while there
  // is nothing to follow. This call must also precede _log_fps, which reads the counter it
  // advances.
  _frame_diagnostics();
  _log_fps();
  const eng::Object3D* body = focus.body.get();
  if (!body) return;
  glm::vec3 p = body->global_position();
  step_around({p.x, p.z}, delta);
}

// Takes a point instead of reading the focus body, so a caller can drive this work without one.
// The memory check follows terrain.follow, and so sees the streamer after this frame's move.
void World::step_around(glm::dvec2 p, double delta) {
  village.update_lamps();
  terrain.follow(p);
  drops.tick_drops(delta);
  terrain.streamer.check_memory();
}

void World::_frame_diagnostics() {
  // Incremented first, so the first frame is number 1. Each report tests for equality and so runs
  // once; the dump's frame comes before the colouring's, so it lists the real materials and not
  // the flat ones.
  ++frames_seen_;
  if (frames_seen_ == MESH_DUMP_FRAME) log_mesh_dump(*this);
  if (frames_seen_ == MESH_ID_FRAME && eng::process_args().has("--meshid")) apply_mesh_ids(*this);
}

void World::_log_fps() {
  if (frames_seen_ > FPS_FIRST_FRAMES && frames_seen_ % FPS_EVERY != 0) return;
  eng::App* app = eng::App::instance();
  // With no app running, the line is still logged, with zeros for its figures.
  double fps = app ? app->fps() : 0.0;
  int calls = app ? app->frame_stats().draw_calls : 0;
  int objs = app ? app->frame_stats().objects : 0;
  const eng::Object3D* body = focus.body.get();
  eng::log("FPS ", eng::fixed(fps, 1), " frame=", frames_seen_, " t=", eng::ticks_msec(),
           " drawcalls=", calls, " objs=", objs, " pos=", body ? body->global_position() : glm::vec3(0.0f));
}

// ---- forwards ----

int World::biome_at(double x, double z) const { return terrain.field.biome_at(x, z); }

double World::height_at(double x, double z) const { return terrain.field.height_at(x, z); }

double World::ground_at(double x, double z) const { return terrain.ground_at(x, z); }

glm::vec4 World::ground_color(int b, double h, double x, double z) const {
  return terrain.field.ground_color(b, h, x, z);
}

std::string World::biome_key_ar(double x, double z) const { return terrain.field.biome_key_ar(x, z); }

glm::dvec2 World::start_for(const std::string& kind, double max_h) const {
  return terrain.field.start_for(kind, max_h);
}

bool World::has_chunk_at(double x, double z) const { return terrain.streamer.has_chunk_at(x, z); }

void World::ensure_chunk_at(double x, double z) { terrain.streamer.ensure_chunk_at(x, z); }

HitTarget World::chop(glm::vec3 origin, glm::vec3 dir, double reach, double dmg) {
  return forest.chop(origin, dir, reach, dmg);
}

// Takes the same ray and reach as chop, but no damage, and is const. An omitted facing is passed
// on as an empty optional.
HitTarget World::aim(glm::vec3 origin, glm::vec3 dir, double reach, std::optional<double> facing) const {
  return forest.aim(origin, dir, reach, facing);
}

int World::populate_animals(int n) { return population.populate_animals(n); }

void World::spawn_animal_near(const std::string& kind) { population.spawn_animal_near(kind); }

void World::spawn_car_near() { population.spawn_car_near(); }

}  // namespace jz
