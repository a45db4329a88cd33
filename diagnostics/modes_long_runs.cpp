// The long runs: the twenty-minute soak over the island with its weapon cycle, and the biome
// soak in one biome (or along the coast into the sea), both watching for sinking into the ground.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr double STEP_S = 0.1;
constexpr double SOAK_WALL_S = 1260.0;
constexpr double BIOME_SOAK_DEFAULT_S = 300.0;
constexpr double SEGMENT_S = 20.0;
constexpr double GOLDEN_ANGLE = 2.39996;
constexpr int JUMP_EVERY = 70;     // steps: 7.0 s
constexpr int ATTACK_EVERY = 110;  // 11.0 s
constexpr int WEAPON_EVERY = 600;  // 60.0 s
constexpr double REPORT_EVERY_S = 60.0;
constexpr double SINK_EVENT_DEPTH = 0.5;
constexpr double SOAK_GAME_TIME_EXTRA = 11.0;
const char* const WEAPON_CYCLE[] = {"sword", "spear", "pickaxe"};

std::string xz_whole(glm::vec3 p) {
  return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.z));
}

std::string vec_text(glm::vec2 v) { return "(" + eng::fixed(v.x, 2) + "," + eng::fixed(v.y, 2) + ")"; }

uint64_t frames_drawn() {
  eng::App* app = eng::App::instance();
  return app ? app->frames_drawn() : 0;
}

double fps_now() {
  eng::App* app = eng::App::instance();
  return app ? app->fps() : 0.0;
}

// The last key=value of the command line read as a real, def when missing or not a number.
double last_number(const eng::Args& args, std::string_view key, double def) {
  std::optional<std::string> v = args.last_value(key);
  if (!v) return def;
  double out = 0.0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(out) || out < 0.0) {
    eng::log("SOAK bad ", key, "=", *v, " using ", eng::fixed(def, 1));
    return def;
  }
  return out;
}

// Sink watch: a sink event is a run of consecutive steps sinking more than 0.5 m.
struct SinkWatch {
  bool sampled = false;
  double worst = 0.0;
  uint64_t worst_frame = 0;
  glm::vec3 worst_pos{0.0f};
  std::string worst_biome = "none";
  int steps_over = 0;
  int longest = 0;
  // The open run.
  int run_steps = 0;
  uint64_t run_from = 0;
  double run_t = 0.0;
  glm::vec3 run_pos{0.0f};
  std::string run_biome;
  bool run_floor = false;
  double run_peak = 0.0;

  void sample(const World& w, const Player& p, uint64_t frame, double t) {
    const glm::vec3 pos = p.global_position();
    const double sink = w.height_at(pos.x, pos.z) - pos.y;
    if (!sampled || sink > worst) {
      sampled = true;
      worst = sink;
      worst_frame = frame;
      worst_pos = pos;
      worst_biome = biome_name(w.biome_at(pos.x, pos.z));
    }
    if (sink <= SINK_EVENT_DEPTH) {
      close();
      return;
    }
    ++steps_over;
    if (run_steps == 0) {
      run_from = frame;
      run_t = t;
      run_pos = pos;
      run_biome = biome_name(w.biome_at(pos.x, pos.z));
      run_floor = p.is_on_floor();
      run_peak = sink;
    }
    ++run_steps;
    run_peak = std::max(run_peak, sink);
    longest = std::max(longest, run_steps);
  }
  // Ends the open run, printing its event line.
  void close() {
    if (run_steps == 0) return;
    eng::log("SINK_EVENT frames=", run_steps, " from_frame=", run_from, " t=", std::lround(run_t),
             " pos=", xz_whole(run_pos), " biome=", run_biome, " floor_at_start=", eng::boolword(run_floor),
             " peak=", eng::fixed(run_peak, 2));
    run_steps = 0;
  }
  // The worst sink so far, "none" before the first sample.
  std::string worst_text() const { return sampled ? eng::fixed(worst, 2) : std::string("none"); }
  std::string summary() const {
    return "worst=" + worst_text() + " at_frame=" + std::to_string(worst_frame) +
           " pos=" + xz_whole(worst_pos) + " biome=" + worst_biome +
           " frames_over_0.50=" + std::to_string(steps_over) +
           " longest_run_frames=" + std::to_string(longest);
  }
};

// The shared loop of both soaks: golden-angle legs of SEGMENT_S wall seconds, jumps and
// attacks by step count, a sink watch and a report every minute.
struct SoakRun {
  Shots& s;
  World& w;
  Player& p;
  HUD& h;
  double wall_start = eng::now_seconds();
  uint64_t frame_start = frames_drawn();
  SinkWatch sink;
  double swim_time = 0.0;
  int steps = 0;
  int segment = -1;
  double next_report = 0.0;
  std::optional<glm::vec2> world_goal_dir;  // coast mode: the heading into the sea

  double elapsed() const { return eng::now_seconds() - wall_start; }
  uint64_t frames() const { return frames_drawn() - frame_start; }

  // Starts a new leg when the wall clock enters a new segment.
  void steer() {
    const int seg = int(elapsed() / SEGMENT_S);
    if (seg != segment) {
      segment = seg;
      p.set_run(seg % 2 == 0, false);
      const double a = seg * GOLDEN_ANGLE;
      if (!world_goal_dir) p.set_move(float(std::cos(a)), float(std::sin(a)));
    }
    if (world_goal_dir) {
      // The world heading as camera-relative input, renewed as the camera swings.
      const float y = p.cam_yaw;
      const glm::vec2 d = *world_goal_dir;
      p.set_move(d.x * std::cos(y) - d.y * std::sin(y), -d.x * std::sin(y) - d.y * std::cos(y));
    }
  }
  // Jumps and attacks by step count; true when the weapon is due.
  bool act() {
    ++steps;
    if (steps % JUMP_EVERY == 0) p.jump();
    if (steps % ATTACK_EVERY == 0) p.attack();
    return steps % WEAPON_EVERY == 0;
  }
  void watch() {
    sink.sample(w, p, frames(), elapsed());
    if (p.swimming) swim_time += STEP_S;
  }
  // At the loop's first step, then at each whole minute since the start.
  bool report_due() {
    if (elapsed() < next_report) return false;
    next_report = (std::floor(elapsed() / REPORT_EVERY_S) + 1.0) * REPORT_EVERY_S;
    return true;
  }
  void stop() {
    p.set_move(0.0f, 0.0f);
    p.set_run(false, false);
  }
};

// Crafts the weapon from fresh wood, equips it and shows the shop's weapons for a moment.
eng::Task<> prepare_weapon(Shots& s, HUD& h, const std::string& k) {
  h.set_wood(20);
  h.craft_weapon(k);
  co_await s._w(0.2);
  h.equip(k);
  h._close_all();
  h._show_panel("shop");
  h._show_tab("weapons");
  co_await s._w(0.3);
  h._close_all();
}

eng::Task<> walk_leg(Shots& s, Player& p, glm::vec2 in, double seconds, const std::string& label) {
  p.set_move(in.x, in.y);
  co_await s._w(seconds);
  eng::log("SOAK ", label, " d=", vec_text(in), " pos=", xz_whole(p.global_position()));
}

void soak_report(const SoakRun& r) {
  const glm::vec3 q = r.p.global_position();
  eng::log("SOAK t=", std::lround(r.elapsed()), " pos=", xz_whole(q), " y=", eng::fixed(q.y, 2),
           " frames=", r.frames(), " fps=", eng::fixed(fps_now(), 1),
           " mem=", eng::fixed(Shots::memory_mib(), 1), " chunks=", r.w.terrain.streamer.chunks().size(),
           " trees=", r.w.forest.trees.size(), " animals=", r.w.population.animals.size(),
           " drops=", r.w.drops.list().size(), " worst_sink=", r.sink.worst_text(),
           " move_in=", vec_text(r.p.move_in), " run=", eng::boolword(r.p.run_on),
           " vel=", eng::fixed(glm::length(r.p.vel), 2));
}

// The biome soak's start: its spot, and in coast mode the sea point it walks to.
struct BiomeStart {
  glm::dvec2 start{120.0, 60.0};
  std::optional<glm::dvec2> ocean;
};

BiomeStart biome_start(Shots& s, const std::string& biome) {
  if (biome == "snow") return {s._find_biome(B_SNOW), {}};
  if (biome == "desert") return {s._find_biome(B_DESERT), {}};
  if (biome == "plains") return {s._find_biome(B_PLAINS), {}};
  if (biome == "coast") {
    auto [land, water] = s._find_coast();
    return {land, water};
  }
  return {};
}

std::string biome_option(const eng::Args& args) {
  std::string b = args.last_value("biome").value_or("forest");
  for (const char* known : {"forest", "snow", "desert", "plains", "coast"})
    if (b == known) return b;
  eng::log("BIOME_SOAK unknown biome=", b, " using forest");
  return "forest";
}

std::string point_text(std::optional<glm::dvec2> p) {
  return p ? "(" + eng::fixed(p->x, 1) + "," + eng::fixed(p->y, 1) + ")" : std::string("none");
}

}  // namespace

eng::Task<> run_soak(Shots& s) {
  Player* pp = s.player();
  const uint64_t f0 = frames_drawn();
  eng::log("SOAK_START pos=", pp ? xz_whole(pp->global_position()) : std::string("none"), " frames=", f0);
  const Cast cast = co_await s.open("SOAK", {.world = true, .player = true, .hud = true}, 2.0);
  if (!cast) co_return;
  World& w = *cast.world;
  Player& p = *cast.player;
  HUD& h = *cast.hud;
  const double wall_s = last_number(s.args(), "dur", SOAK_WALL_S);
  SoakRun run{s, w, p, h};
  run.wall_start -= 2.0;  // the start was noted before the opening wait
  run.frame_start = f0;

  h.set_wood(40);
  h._close_all();
  h._show_panel("shop");
  co_await s._w(1.5);
  eng::log("SOAK shop_open mem=", eng::fixed(Shots::memory_mib(), 1));
  h._close_all();
  h.craft_weapon("pickaxe");
  co_await s._w(0.5);
  h.equip("pickaxe");
  co_await s._w(0.5);

  for (glm::vec2 d : {glm::vec2(0, -1), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0)})
    co_await walk_leg(s, p, d, 2.5, "walk");
  p.set_move(0.0f, -1.0f);
  co_await s._w(4.0);
  run.stop();
  co_await s._w(1.0);
  eng::log("SOAK shop_in_out done pos=", xz_whole(p.global_position()));

  int weapon_i = 1;  // the cycle starts with the spear
  while (run.elapsed() < wall_s) {
    if (run.report_due()) soak_report(run);
    run.steer();
    if (run.act()) {
      co_await prepare_weapon(s, h, WEAPON_CYCLE[weapon_i]);
      weapon_i = (weapon_i + 1) % 3;
    }
    co_await s._w(STEP_S);
    run.watch();
  }
  run.stop();
  co_await s._w(1.0);
  run.sink.close();
  eng::log("SINK_SUMMARY ", run.sink.summary());
  eng::log("SOAK_DONE game_time=", eng::fixed(run.elapsed() + SOAK_GAME_TIME_EXTRA, 1),
           " wall=", eng::fixed(run.elapsed(), 1), " frames=", run.frames(),
           " mem=", eng::fixed(Shots::memory_mib(), 1), " worst_sink=", run.sink.worst_text(),
           " chunks=", w.terrain.streamer.chunks().size(), " nodes=", s.tree()->node_count());
  s.lg("SOAK_DONE");
  s.end();
}

eng::Task<> run_biomesoak(Shots& s) {
  const std::string biome = biome_option(s.args());
  const double wall_s = last_number(s.args(), "dur", BIOME_SOAK_DEFAULT_S);
  const Cast cast = co_await s.open("BIOME_SOAK", {.world = true, .player = true, .hud = true}, 0.0);
  if (!cast) co_return;
  World& w = *cast.world;
  Player& p = *cast.player;
  HUD& h = *cast.hud;
  const BiomeStart at = biome_start(s, biome);
  eng::log("BIOME_SOAK_START mode=", biome, " start=", point_text(at.start), " ocean=", point_text(at.ocean));
  co_await s._w(3.0);
  co_await s._teleport(at.start.x, at.start.y);
  h.set_wood(40);
  co_await s._w(0.5);
  h.craft_weapon("pickaxe");
  co_await s._w(0.3);
  h.equip("pickaxe");
  co_await s._w(0.5);

  SoakRun run{s, w, p, h};
  if (biome == "coast" && at.ocean) {
    glm::dvec2 d = *at.ocean - at.start;
    if (glm::length(d) > 1e-6) run.world_goal_dir = glm::vec2(glm::normalize(d));
  }
  while (run.elapsed() < wall_s) {
    if (run.report_due()) {
      const glm::vec3 q = p.global_position();
      eng::log("BIOME t=", std::lround(run.elapsed()), " mode=", biome, " pos=", xz_whole(q),
               " y=", eng::fixed(q.y, 2), " biome=", biome_name(w.biome_at(q.x, q.z)),
               " swimming=", eng::boolword(p.swimming), " frames=", run.frames(),
               " fps=", eng::fixed(fps_now(), 1), " mem=", eng::fixed(Shots::memory_mib(), 1),
               " worst=", run.sink.worst_text());
    }
    run.steer();
    run.act();
    co_await s._w(STEP_S);
    run.watch();
  }
  run.sink.close();
  eng::log("SINK_SUMMARY mode=", biome, " ", run.sink.summary());
  run.stop();
  eng::log("BIOME_SOAK_DONE mode=", biome, " game_time=", eng::fixed(s.tree()->game_time(), 1),
           " frames=", run.frames(), " mem=", eng::fixed(Shots::memory_mib(), 1),
           " swam=", eng::boolword(run.swim_time > 0.0), " swim_time=", eng::fixed(run.swim_time, 1),
           " errors=none");
  s.lg("BIOME_SOAK_DONE " + biome);
  s.end();
}

}  // namespace jz
