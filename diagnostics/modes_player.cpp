// Player checks: the sink test and its run, jumping, collision, and the long stress walk.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <string>

#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/scene/scene_tree.h"
#include "player/player.h"
#include "shell/main_scene.h"
#include "terrain/chunks.h"
#include "world/world.h"

namespace jz {

namespace {

// Metres the feet may lie under the terrain height before a sample fails. The test is strict:
// ground 10.00 with feet at 8.70 is a sink of 1.30 and fails, feet at 9.00 pass.
constexpr double SINK_FAIL_DEPTH = 1.2;
constexpr int CLIP_JUMPS = 8;
constexpr int CLIP_SLOPE_JUMPS = 4;

std::string xz_text(glm::vec3 p) { return eng::fixed(p.x, 2) + "," + eng::fixed(p.z, 2); }

// Sink bookkeeping of one sink test: the worst sink and whether any sample failed.
struct SinkLog {
  Shots& s;
  // Starts at minus infinity so that the first sample replaces it even when it is negative, as it
  // is for a player above the ground.
  double worst = -std::numeric_limits<double>::infinity();
  // Goes false at the first failing sample and is not set back, so one bad sample decides the
  // whole test.
  bool ok = true;

  // Fetches player and world anew and uses them unchecked, so both must exist; clip_test returns
  // early when either is missing.
  void sample(const char* fail_tag) {
    Player* p = s.player();
    World* w = s.world();
    glm::vec3 pos = p->global_position();
    double ground = w->height_at(pos.x, pos.z);
    double sink = ground - pos.y;
    worst = std::max(worst, sink);
    if (sink > SINK_FAIL_DEPTH) {
      ok = false;
      s.lg(std::string(fail_tag) + " pos=" + xz_text(pos) + " y=" + eng::fixed(pos.y, 2) +
           " ground=" + eng::fixed(ground, 2) + " sink=" + eng::fixed(sink, 2));
    }
  }
  // Waits before each sample, so the first one already shows the effect of the input set just
  // before the call. The coroutine keeps using this object and the tag pointer, so both must
  // outlive it; the callers await it at once and pass literals.
  eng::Task<> samples(int n, double gap, const char* fail_tag) {
    for (int i = 0; i < n; ++i) {
      co_await s._w(gap);
      sample(fail_tag);
    }
  }
  // The worst sink is not reset between phases: a line gives the worst since the test began, and a
  // phase caused it only if the number rose from the line before.
  void phase(const std::string& name) {
    std::string line = "PHASE " + name + " worst_sink=" + eng::fixed(worst, 2);
    s.lg(line);
    eng::log(line);
  }
};

// Camera-relative move input for a world direction (x, z).
glm::vec2 move_toward(const Player& p, glm::vec2 world_dir) {
  // Projects the direction onto the camera's right (cos y, -sin y) and forward (-sin y, -cos y).
  // World (0, -1) at yaw 0 gives (0, 1), straight ahead; so does (-1, 0) at a yaw of a quarter
  // turn. The length is kept, so a unit direction gives full input.
  float y = p.cam_yaw;
  return {world_dir.x * std::cos(y) - world_dir.y * std::sin(y),
          -world_dir.x * std::sin(y) - world_dir.y * std::cos(y)};
}

// The first box of the static body nearest the player whose first shape is a box, found
// anywhere under the world (house and shop walls hang under their buildings' roots).
eng::CollisionShape* nearest_box(World& w, glm::vec3 from) {
  eng::CollisionShape* best = nullptr;
  float best_d = std::numeric_limits<float>::max();
  w.walk([&](eng::Node* n) {
    auto* body = dynamic_cast<eng::StaticBody*>(n);
    if (!body || body->child_count() == 0) return;
    auto* shape = dynamic_cast<eng::CollisionShape*>(body->child(0));
    if (!shape || !shape->shape || shape->shape->kind() != eng::Shape::Kind::Box) return;
    // Measured to the box's centre, not its surface, so a small box can win over a long wall whose
    // face is closer.
    float d = glm::distance(shape->global_position(), from);
    if (d < best_d) best_d = d, best = shape;
  });
  return best;
}

// Half extents including Bullet's collision margin, or zero when the Bullet shape is not a box.
glm::vec3 box_half_size(const eng::CollisionShape& shape) {
  auto* box = dynamic_cast<btBoxShape*>(shape.shape->bt());
  if (!box) return glm::vec3(0.0f);
  btVector3 h = box->getHalfExtentsWithMargin();
  return {h.x(), h.y(), h.z()};
}

// Steps add up nominal time: 45 / 0.033 makes 1364 passes, however long the waits really take.
constexpr double STRESS_STEP = 0.033, STRESS_SECONDS = 45.0;
constexpr double BLOCK_WINDOW = 0.5;    // seconds of steps over which progress is judged
constexpr double BLOCK_PROGRESS = 0.4;  // metres a free run covers many times over in that time

// The stress run's way over the island: the chunks it stood in and streamed in, the distance
// run, and whether the last half second gained ground.
struct StressTravel {
  // Chunks loaded at the start are kept apart, so that streamed counts just those that appeared
  // during the run.
  std::set<ChunkKey> stood, streamed, at_start;
  double distance = 0.0;
  glm::vec3 last;
  std::deque<glm::vec3> recent;

  // Build this after the player has been placed: the position given is the origin of the distance,
  // and the chunks loaded at that moment count as the starting set.
  StressTravel(const World& w, glm::vec3 from) : last(from) {
    for (const auto& [key, rec] : w.terrain.streamer.chunks()) at_start.insert(key);
    stood.insert(chunk_key(from.x, from.z));
  }
  void note(const World& w, glm::vec3 at) {
    // Height is left out, so falls and jumps add nothing to the distance.
    distance += glm::length(glm::vec2(at.x - last.x, at.z - last.z));
    last = at;
    stood.insert(chunk_key(at.x, at.z));
    for (const auto& [key, rec] : w.terrain.streamer.chunks())
      if (!at_start.count(key)) streamed.insert(key);
    recent.push_back(at);
    // 0.5 / 0.033 truncates to 15, so the window holds the last 15 positions; blocked() uses the
    // same expression and would never see a full window if the two differed.
    if (recent.size() > size_t(BLOCK_WINDOW / STRESS_STEP)) recent.pop_front();
  }
  // True when a full window of steps gained less than BLOCK_PROGRESS; the window starts over.
  bool blocked(glm::vec3 at) {
    if (recent.size() < size_t(BLOCK_WINDOW / STRESS_STEP)) return false;
    const glm::vec3 from = recent.front();
    if (glm::length(glm::vec2(at.x - from.x, at.z - from.z)) >= BLOCK_PROGRESS) return false;
    // Emptying the window gives a new heading 15 fresh steps before it can be judged; otherwise
    // the old positions by the wall would trigger another turn on the next step.
    recent.clear();
    return true;
  }
};

// A new heading away from the one that met a wall: a quarter to three quarters of a turn.
glm::vec2 turned_away(glm::vec2 d) {
  // From heading (1, 0) the new angle lies between 90 and 270 degrees, so the new direction has no
  // part pointing back into the wall.
  double a = std::atan2(d.y, d.x) + eng::global_rng().uniform(0.5 * M_PI, 1.5 * M_PI);
  return {float(std::cos(a)), float(std::sin(a))};
}

std::string hit_height_text(const eng::RayHit& h) { return h.hit ? eng::fixed(h.position.y, 2) : "null"; }

}  // namespace

// Runs its phases in a fixed order on one player, each starting where the last left it, and
// reports a single verdict. It does not end the program; run_cliptest does that after it returns.
eng::Task<> clip_test(Shots& s) {
  Player* p = s.player();
  World* w = s.world();
  if (!p || !w) {
    eng::log("CLIP_TEST skipped no_world_or_player");
    co_return;
  }
  // Shortens just the standing and walking phases, from 120 and 150 samples to 2 each; jumps,
  // respawn, stances and slope run in full.
  const bool short_run = s.args().has("--clip2");
  const glm::vec3 start = p->global_position();
  SinkLog sink{s};

  co_await sink.samples(short_run ? 2 : 120, 0.05, "SINK_STAND");
  sink.phase("stand");

  for (glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(0, -1)}) {
    p->set_move(dir.x, dir.y);
    co_await sink.samples(short_run ? 2 : 150, 0.033, "SINK_WALK");
  }
  p->set_move(0, 0);
  sink.phase("walk");

  for (int i = 0; i < CLIP_JUMPS; ++i) {
    p->jump();
    // One sample per jump, taken late, since a player high in the air has a negative sink and says
    // nothing about the floor.
    co_await s._w(0.9);
    sink.sample("SINK_JUMP");
  }

  p->respawn();
  co_await s._w(0.8);
  sink.sample("SINK_SPAWN");
  // The jumps have no phase line of their own, so their sinks first show in this one.
  sink.phase("spawn");

  // The numbers are cast straight to Stance, so reordering that enum changes what is tested. Both
  // the change into a stance and the return to standing are sampled for 30 x 0.04 = 1.2 s.
  for (int n : {1, 2, 3}) {
    p->set_stance(Stance(n));
    co_await sink.samples(30, 0.04, "SINK_STANCE");
    p->set_stance(Stance::standing);
    co_await sink.samples(30, 0.04, "SINK_STANDUP");
  }
  sink.phase("stance");

  // The input stays set through all the jumps, so each takes off and lands while moving.
  p->set_move(1.0f, 0.3f);
  for (int i = 0; i < CLIP_SLOPE_JUMPS; ++i) {
    p->jump();
    co_await sink.samples(60, 0.033, "SINK_SLOPE");
  }
  p->set_move(0, 0);
  sink.phase("slope");
  co_await s._w(0.5);

  // The moved value is the straight distance from start to end, not the path walked, and the
  // respawn is part of it.
  std::string line = "CLIP_TEST ok=" + eng::boolword(sink.ok) + " worst_sink=" + eng::fixed(sink.worst, 2) +
                     " hard_fixes=" + std::to_string(p->hard_floor_fixes) +
                     " moved=" + eng::fixed(glm::distance(p->global_position(), start), 2);
  s.lg(line);
  eng::log(line);
}

eng::Task<> run_cliptest(Shots& s) {
  const Cast cast = co_await s.open("CLIPTEST", {.world = true, .player = true}, 3.0);
  if (!cast) co_return;
  s.place(0.0, 0.0);
  co_await s._w(1.5);
  co_await clip_test(s);
  s.lg("CLIPTEST_DONE");
  s.end();
}

eng::Task<> run_jump(Shots& s) {
  const Cast cast = co_await s.open("JUMP", {.player = true});
  if (!cast) co_return;
  Player* p = cast.player;
  eng::log("J before floor=", p->is_on_floor(), " y=", eng::fixed(p->global_position().y, 2),
           " q=", p->jump_q);
  p->jump();
  // The queued jump takes off on the next physics tick; a late frame may run several ticks, so
  // each line also says how long the player has really been in the air.
  const uint64_t queued_at = s.tree()->physics_frame_count();
  auto state = [&] {
    const uint64_t ticks = s.tree()->physics_frame_count() - queued_at;
    // The first tick is the take-off, so 7 ticks count as 6 steps of air time. The check for zero
    // matters because the count is unsigned and 0 - 1 would wrap to a huge number.
    const double air = ticks > 0 ? double(ticks - 1) * eng::SceneTree::PHYSICS_DT : 0.0;
    return "vy=" + eng::fixed(p->vel.y, 2) + " y=" + eng::fixed(p->global_position().y, 2) +
           " floor=" + eng::boolword(p->is_on_floor()) + " air=" + eng::fixed(air, 3);
  };
  eng::log("J queued q=", p->jump_q);
  co_await s._w(0.1);
  eng::log("J t=0.1 ", state());
  co_await s._w(0.2);
  eng::log("J t=0.3 ", state());
  co_await s._w(0.6);
  eng::log("J t=0.9 ", state());
  p->jump();
  co_await s._w(0.35);
  // Does not use state(), whose air time counts from the first jump.
  eng::log("J hud_press_test vy=", eng::fixed(p->vel.y, 2), " floor=", p->is_on_floor());
  eng::log("JUMP_DONE");
  s.end();
}

eng::Task<> run_collide(Shots& s) {
  const Cast cast = co_await s.open("COL", {.world = true, .player = true});
  if (!cast) co_return;
  Player* p = cast.player;
  World* w = cast.world;
  co_await s._teleport(15.0, -24.6);
  co_await s._w(0.6);

  // Drop from 18 m and note how close the feet came to the terrain.
  glm::vec3 at = p->global_position();
  p->set_global_position({at.x, float(w->height_at(at.x, at.z)) + 18.0f, at.z});
  // Clears any speed left from the teleport so that the drop starts from rest.
  p->vel = glm::vec3(0.0f);
  double deepest = std::numeric_limits<double>::infinity();
  for (double t = 0.0; t < 2.2; t += 0.05) {
    co_await s._w(0.05);
    glm::vec3 q = p->global_position();
    // Height of the feet over the terrain, so the smallest value is the deepest point and a
    // negative one means they went under.
    deepest = std::min(deepest, double(q.y) - w->height_at(q.x, q.z));
  }

  eng::PhysicsWorld& physics = eng::physics_world(*s.tree());
  glm::vec3 feet = p->global_position();
  // Starts 6 m above the feet so that the surface is found even when they are below it, and leaves
  // out the player, whose own body would be hit first.
  eng::RayHit hit = physics.intersect_ray(feet + glm::vec3(0, 6, 0), feet - glm::vec3(0, 3, 0),
                                          {.exclude = {p}, .mask = RAY_ALL_LAYERS, .areas = true});
  eng::CollisionShape* near_field = w->terrain.near_field.nf_shape();
  eng::log("COL near_field=", near_field ? near_field->name() : std::string("null"),
           " cls=", near_field ? "CollisionShape" : "null");
  // Repeats the ray without the near field's body to show which collider, if any, lies at that
  // spot besides it.
  if (near_field && near_field->body()) {
    eng::RayHit bare =
        physics.intersect_ray(feet + glm::vec3(0, 6, 0), feet - glm::vec3(0, 3, 0),
                              {.exclude = {p, near_field->body()}, .mask = RAY_ALL_LAYERS, .areas = true});
    eng::log("COL surface_without_nearfield=", hit_height_text(bare),
             " collider=", bare.collider ? bare.collider->name() : std::string("null"));
  }
  double analytic = w->height_at(feet.x, feet.z);
  eng::log("COL drop deepest_analytic=", eng::fixed(deepest, 2), " feet_y=", eng::fixed(feet.y, 2),
           " analytic=", eng::fixed(analytic, 2), " raycast_surface=", hit_height_text(hit),
           " feet_minus_surface=", hit.hit ? eng::fixed(feet.y - hit.position.y, 2) : std::string("null"));

  // Wall run: straight ahead at run speed.
  p->stance = Stance::standing;
  p->set_run(true, false);
  const glm::vec3 start = p->global_position();
  float travelled = 0.0f;
  for (double t = 0.0; t < 2.5; t += 0.05) {
    p->set_move(0.0f, 1.0f);
    co_await s._w(0.05);
    glm::vec3 q = p->global_position();
    // Keeps the farthest point reached from the start, so sliding back along a wall does not lower
    // it.
    travelled = std::max(travelled, glm::length(glm::vec2(q.x - start.x, q.z - start.z)));
  }
  p->set_move(0.0f, 0.0f);

  eng::CollisionShape* box = nearest_box(*w, p->global_position());
  eng::log("COLWALL box=", box ? box->parent()->name() : std::string("null"), " dist=",
           box ? eng::fixed(glm::distance(box->global_position(), p->global_position()), 2) : "null");
  if (box) {
    const glm::vec3 centre = box->global_position();
    auto flat_dist = [&] {
      glm::vec3 q = p->global_position();
      return glm::length(glm::vec2(centre.x - q.x, centre.z - q.z));
    };
    float last = flat_dist(), stuck_at = -1.0f;
    for (double t = 0.0; t < 3.0; t += 0.05) {
      glm::vec3 q = p->global_position();
      glm::vec2 d(centre.x - q.x, centre.z - q.z);
      // Right over the centre there is no direction to normalise; dividing by a length of zero
      // would feed NaN into the movement.
      if (glm::length(d) > 1e-4f) d = glm::normalize(d);
      // Worked out again each step, because both the player's position and the camera's yaw enter
      // into it.
      glm::vec2 mv = move_toward(*p, d);
      p->set_move(mv.x, mv.y);
      co_await s._w(0.05);
      float now = flat_dist();
      // Notes the first step that gained under 1 mm on the centre: from 3.2000 to 3.1995 sets
      // 3.1995. A distance cannot be negative, so -1 stands for not stuck yet.
      if (stuck_at < 0.0f && last - now < 0.001f) stuck_at = now;
      last = now;
    }
    p->set_move(0.0f, 0.0f);
    glm::vec3 half = box_half_size(*box);
    // The box_size values are half extents: a wall 4 m long reads about 2.00.
    eng::log("COLWALL final_dist_to_box_centre=", eng::fixed(flat_dist(), 2),
             " stuck_at=", stuck_at < 0.0f ? std::string("null") : eng::fixed(stuck_at, 2),
             " box_size=", eng::fixed(half.x, 2), ",", eng::fixed(half.y, 2), ",", eng::fixed(half.z, 2));
  }
  // Travelled and start belong to the straight run, while end is read after the push against the
  // box, if one was found.
  eng::log("COL wall travelled=", eng::fixed(travelled, 2), " end=", xz_text(p->global_position()),
           " start=", xz_text(start), " on_floor=", p->is_on_floor());
  eng::log("COLLIDE_DONE");
  s.end();
}

eng::Task<> run_stress(Shots& s) {
  const Cast cast = co_await s.open("STRESS", {.world = true, .player = true}, 3.0);
  if (!cast) co_return;
  Player* p = cast.player;
  World* w = cast.world;
  s.place(0.0, 0.0);
  glm::vec2 dir(0.0f, -1.0f);  // the camera's forward at yaw 0, as a world direction
  int last_turn = 0;
  double worst_mem = 0.0;
  StressTravel travel(*w, p->global_position());
  for (double t = 0.0; t < STRESS_SECONDS; t += STRESS_STEP) {
    const int sec = int(t);
    // A second spans about 30 steps; last_turn lets just the first of them draw a new heading.
    if ((sec == 12 || sec == 24 || sec == 36) && sec != last_turn) {
      last_turn = sec;
      double a = eng::global_rng().uniform(0.0, 2.0 * M_PI);
      dir = {float(std::cos(a)), float(std::sin(a))};
    }
    // Comes after the timed turn, so a blocked player turns away from whichever heading is then
    // current.
    if (travel.blocked(p->global_position())) {
      dir = turned_away(dir);
      eng::log("STRESS turn t=", eng::fixed(t, 2), " dir=", eng::fixed(dir.x, 2), ",", eng::fixed(dir.y, 2));
    }
    glm::vec2 mv = move_toward(*p, dir);
    p->set_move(mv.x, mv.y);
    p->set_run(true, false);
    // Holds for every step within seconds 0, 5, 10 and so on, so each gives a burst of lines, and
    // worst_mem is the peak over those steps alone.
    if (sec % 5 == 0) {
      double mem = Shots::memory_mib();
      worst_mem = std::max(worst_mem, mem);
      eng::App* app = eng::App::instance();
      glm::vec3 q = p->global_position();
      eng::log("STRESS t=", sec, " chunks=", w->terrain.streamer.chunks().size(),
               " q=", w->terrain.streamer.queue().size(), " trees=", w->forest.trees.size(),
               " animals=", w->population.animals.size(), " drops=", w->drops.list().size(),
               " nodes=", s.tree()->node_count(), " mem=", eng::fixed(mem, 1),
               "MB fps=", eng::fixed(app ? app->fps() : 0.0, 1), " pos=", std::lround(q.x), ",",
               std::lround(q.z), " y=", eng::fixed(q.y, 2), " floor=", p->is_on_floor());
    }
    co_await s._w(STRESS_STEP);
    // Recorded after the wait, so it holds where this step's input led, and the next pass judges
    // progress from it.
    travel.note(*w, p->global_position());
  }
  p->set_move(0.0f, 0.0f);
  eng::log("STRESS_TRAVEL dist=", eng::fixed(travel.distance, 1), " chunks_stood=", travel.stood.size(),
           " chunks_streamed=", travel.streamed.size());
  eng::log("STRESS_DONE worst_mem=", eng::fixed(worst_mem, 1));
  s.end();
}

}  // namespace jz
