/*
 * Runs one scripted capture session as a node under the game root. attach_shots adds the node and
 * then sets main; ready puts the start off until that link exists, and start_mode picks a mode
 * from the arguments and hands its coroutine to the tree's tasks. The mode builds on the steps
 * below: open waits and checks its parts, _teleport and _settle stage the player, shot captures
 * and logs, and end quits. World, player and HUD are looked up through main at each call, so they
 * read as null until the link is made.
 */
#include "diagnostics/shots.h"

#include <cmath>
#include <vector>

#include "diagnostics/mode_table.h"
#include "diagnostics/world_search.h"
#include "engine/app/app.h"
#include "engine/core/check.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/core/paths.h"
#include "engine/input/input_event.h"
#include "hud/hud.h"
#include "player/player.h"
#include "shell/main_scene.h"
#include "world/world.h"

namespace jz {

namespace {
constexpr int MISSING_PART_EXIT = 1;
constexpr int TELEPORT_RETRIES = 6;
constexpr int SETTLE_TRIES = 50;
}  // namespace

Shots::Shots() : eng::Node("Shots"), shot_dir(eng::shots_dir()) {}

World* Shots::world() const { return main ? main->world : nullptr; }
Player* Shots::player() const { return main ? main->player : nullptr; }
HUD* Shots::hud() const { return main ? main->hud : nullptr; }
// Before the link is made the process arguments stand in, so a mode can be chosen without a root.
const eng::Args& Shots::args() const { return main ? main->args() : eng::process_args(); }

void attach_shots(Main& root) {
  auto s = std::make_unique<Shots>();
  s->set_name("Shots");
  Shots* shots = root.add(std::move(s));
  shots->main = &root;
}

void Shots::ready() {
  // main is linked only after this returns, so the mode starts at the end of the frame.
  tree()->call_deferred([h = handle<Shots>()] {
    // The handle is tested because the node may be gone by the time the deferred call runs.
    if (Shots* s = h.get()) s->start_mode();
  });
}

void Shots::start_mode() {
  const Mode& mode = choose_mode(args());
  JZ_CHECK(mode.run != nullptr, "every mode of the table has its function: ", mode.flag);
  // Counts the harness nodes directly under the root, this one included, so a single linked
  // harness logs 1 and one without a root logs 0.
  int attached = 0;
  if (main)
    for (const auto& c : main->children()) attached += dynamic_cast<Shots*>(c.get()) != nullptr;
  eng::log("MODE ", mode.name, " harnesses=", attached);
  tree()->tasks().start(mode.run(*this));
}

void Shots::end(int exit_code) { tree()->quit(exit_code); }

void Shots::end_missing(std::string_view line) {
  eng::log(line);
  end(MISSING_PART_EXIT);
}

namespace {

// "world", "world or player", "world, player or HUD": the parts a mode needs, as one phrase.
std::string needed_parts(Needs needs) {
  std::vector<std::string_view> parts;
  if (needs.world) parts.push_back("world");
  if (needs.player) parts.push_back("player");
  if (needs.hud) parts.push_back("HUD");
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The last joint is " or ", the earlier ones are commas: with three parts, i = 1 gives 2 == 3,
    // a comma, and i = 2 gives 3 == 3, " or ".
    if (i > 0) out += i + 1 == parts.size() ? " or " : ", ";
    out += parts[i];
  }
  return out;
}

}  // namespace

eng::Task<Cast> Shots::open(std::string_view tag, Needs needs, double wait_s) {
  co_await _w(wait_s);
  // The parts are read after the wait, so one that was linked during it still counts.
  Cast cast{world(), player(), hud()};
  // A part that was not asked for passes even when null, so a complete cast vouches only for the
  // pointers named in needs.
  cast.complete = (!needs.world || cast.world) && (!needs.player || cast.player) && (!needs.hud || cast.hud);
  // end_missing only asks the tree to quit. The coroutine goes on and returns the incomplete cast,
  // so the caller has to test it and stop by itself.
  if (!cast) end_missing(std::string(tag) + " no " + needed_parts(needs));
  co_return cast;
}

eng::Task<> Shots::_w(double seconds) { co_await eng::wait(seconds); }

// Both strings are taken by value because the coroutine outlives the call expression, and
// references could dangle across the wait.
eng::Task<eng::Image> capture_frame(std::string dir, std::string name) {
  eng::App* app = eng::App::instance();
  if (!app) {
    eng::log("SHOT_FAILED ", name, " no_window");
    co_return eng::Image();
  }
  // The request has to come before the wait: the capture is taken from the frame drawn in between.
  app->request_capture();
  co_await eng::frame_drawn();
  eng::Image img = app->take_capture();
  if (img.empty()) {
    eng::log("SHOT_FAILED ", name, " no_frame");
    co_return img;
  }
  // Flipped before saving and returning, so the file and the returned image have the same row
  // order.
  img.flip_y();
  // A missing folder would lose every capture, so it is made, and a failed save is said.
  const std::string path = dir + "/" + name + ".png";
  // The save is tried only once the folder exists. The RGB8 conversion applies to the file alone;
  // the returned image keeps its captured format.
  if (!eng::ensure_dir(dir) || !img.converted(eng::Image::Format::RGB8).save_png(path)) {
    eng::log("SHOT_FAILED ", path);
    co_return eng::Image();
  }
  co_return img;
}

eng::Task<> Shots::shot(std::string name) {
  eng::Image img = co_await capture_frame(shot_dir, name);
  if (img.empty()) co_return;
  // Replaced only by a successful capture, so after a failed one last_shot() still holds the
  // earlier frame.
  last_shot_ = std::move(img);
  Player* p = player();
  World* w = world();
  double py = p ? p->global_position().y : 0.0;
  double ground = (p && w) ? w->height_at(p->global_position().x, p->global_position().z) : 0.0;
  eng::log("SHOT ", name, " player_y=", eng::fixed(py, 2), " ground=", eng::fixed(ground, 2),
           " floor=", eng::boolword(p && p->is_on_floor()));
}

namespace {
std::function<std::unique_ptr<eng::Node>()> lobby_factory;
}

void set_lobby_factory(std::function<std::unique_ptr<eng::Node>()> make) { lobby_factory = std::move(make); }

std::unique_ptr<eng::Node> make_lobby() { return lobby_factory ? lobby_factory() : nullptr; }

// The log file and its folder are made when missing; a failed write is said by append_line.
void Shots::lg(std::string_view text) { eng::append_line(eng::clip_log_path(), text); }

double Shots::_arg_num(std::string_view key, double def) const { return args().number(key, def); }

void Shots::place(double x, double z, double lift) {
  Player* p = player();
  World* w = world();
  if (!p || !w) return;
  p->set_global_position(glm::vec3(x, w->ground_at(x, z) + lift, z));
  // Speed gathered before the move, such as that of a fall, would otherwise carry on at the new
  // spot.
  p->vel = glm::vec3(0.0f);
}

// Moves the player, checks that it stayed, then waits for it to land. The outcome is only logged,
// so the caller resumes whether or not it settled. The world and player pointers are held across
// the waits, so the scene must not change meanwhile.
eng::Task<> Shots::_teleport(double x, double z) {
  World* w = world();
  Player* p = player();
  if (!w || !p) {
    eng::log("TELEPORT_FAILED no_world_or_player");
    co_return;
  }
  w->terrain.streamer.clear_queue();
  place(x, z, 2.5);
  co_await eng::wait(1.0);
  // Up to six retries of 0.7 s follow the first 1.0 s, so the worst case is 5.2 s before _settle
  // begins. The position is not tested again after the last retry.
  for (int attempt = 0; attempt < TELEPORT_RETRIES; ++attempt) {
    glm::vec3 pos = p->global_position();
    // Each axis is tested alone: for a target of 100,100 a player at 150,140 is accepted, while
    // one at 165,100 is 65 off in x and is placed again.
    if (std::fabs(pos.x - x) < 60.0 && std::fabs(pos.z - z) < 60.0) break;
    double h = w->ground_at(x, z);
    place(x, z, 1.5);
    eng::log("TELEPORT_RETRY ", attempt, " h=", eng::fixed(h, 1));
    co_await eng::wait(0.7);
  }
  bool settled = co_await _settle();
  eng::log("TELEPORT ", static_cast<long long>(std::lround(x)), ",", static_cast<long long>(std::lround(z)),
           " settled=", eng::boolword(settled), " chunks=", w->terrain.streamer.chunks().size(),
           " y=", eng::fixed(p->global_position().y, 2));
}

// Polls every 0.1 s, up to 50 times, so it gives up with false after about 5 s.
eng::Task<bool> Shots::_settle() {
  World* w = world();
  Player* p = player();
  if (!w || !p) co_return false;
  for (int i = 0; i < SETTLE_TRIES; ++i) {
    co_await eng::wait(0.1);
    // Deep water holds the player swimming: lifting it back onto the sea surface would stop that.
    if (p->is_on_floor() || p->swimming) co_return true;
    glm::vec3 pos = p->global_position();
    double g = w->ground_at(pos.x, pos.z);
    // A player that is low but not on the floor is lifted to fall again. With ground at 10, a
    // height of 10.4 is under 10.6 and becomes 11.2; a player at 12 is left to fall.
    if (pos.y < g + 0.6) {
      p->set_global_position(glm::vec3(pos.x, g + 1.2, pos.z));
      p->vel = glm::vec3(0.0f);
    }
  }
  co_return false;
}

eng::Task<> Shots::_tap_at(glm::vec2 window_point) {
  eng::InputEvent press;
  press.type = eng::InputEvent::Type::TouchPress;
  press.pressed = true;
  press.position = window_point;
  press.synthetic = true;
  tree()->dispatch_input(press);
  // The gap keeps press and release from arriving in the same frame at ordinary frame rates.
  co_await eng::wait(0.08);
  eng::InputEvent release = press;
  release.type = eng::InputEvent::Type::TouchRelease;
  release.pressed = false;
  // The release is copied after the press went through dispatch, so a handled mark set there must
  // not travel with it.
  release.handled = false;
  tree()->dispatch_input(release);
}

// This search and the two after it dereference world(), so a mode must have asked open for the
// world first.
glm::dvec2 Shots::_find_biome(int biome) const { return find_biome(*world(), biome); }

std::pair<glm::dvec2, std::optional<glm::dvec2>> Shots::_find_coast() const {
  CoastPoints c = find_coast(*world());
  return {c.land, c.water};
}

std::shared_ptr<TreeRecord> Shots::_nearest_tree(glm::dvec2 p) const { return nearest_tree(*world(), p); }

eng::Task<> Shots::_snow_view(glm::dvec2 near, std::string name) {
  World* w = world();
  Player* p = player();
  SnowView v = find_snow_view(*w, near);
  // The two-component points hold world x and z, so .y is passed on as z.
  co_await _teleport(v.view.x, v.view.y);
  glm::dvec2 d = v.target - v.view;
  // The camera looks along (-sin yaw, -cos yaw), hence the negated difference. For d = (10, 0) the
  // yaw is -90 degrees, and the view runs toward +x.
  p->cam_yaw = static_cast<float>(std::atan2(-d.x, -d.y));
  p->cam_pitch = -0.03f;
  p->cam_dist = 7.0f;
  // Applies the new yaw, pitch and distance at once, with a step of about one frame at 60 Hz.
  p->_update_camera(0.016);
  co_await eng::wait(0.6);
  double view_h = w->height_at(v.view.x, v.view.y), target_h = w->height_at(v.target.x, v.target.y);
  eng::log("SNOW_VIEW view=", v.view, " target=", v.target, " hv=", eng::fixed(view_h, 1),
           " ht=", eng::fixed(target_h, 1), " dist=", eng::fixed(glm::length(d), 1),
           " rise=", eng::fixed(v.rise, 3));
  eng::log("DBG snow_view kept=", v.kept, " clear=", eng::boolword(v.clear));
  co_await shot(std::move(name));
}

eng::Task<> Shots::_clip_test() { co_await clip_test(*this); }

eng::Task<double> Shots::measure_fps(double seconds) {
  eng::App* app = eng::App::instance();
  if (!app) co_return 0.0;
  uint64_t f0 = app->frames_drawn();
  double t0 = eng::now_seconds();
  co_await eng::wait(seconds);
  // Divides by the time that really passed, since a wait may overrun: 126 frames in 2.1 s give 60,
  // where the requested 2 s would give 63.
  double span = eng::now_seconds() - t0;
  co_return span > 0 ? (app->frames_drawn() - f0) / span : 0.0;
}

// Fixes the number of frames and measures the time, the reverse of measure_fps: 120 frames in 2 s
// give 16.7 ms. A count of zero or less waits for nothing and returns 0.
eng::Task<double> Shots::mean_frame_ms(int frames) {
  double t0 = eng::now_seconds();
  for (int i = 0; i < frames; ++i) co_await eng::frame_drawn();
  co_return frames > 0 ? (eng::now_seconds() - t0) * 1000.0 / frames : 0.0;
}

double Shots::memory_mib() { return eng::static_memory_bytes() / 1048576.0; }

int Shots::draw_calls() {
  eng::App* app = eng::App::instance();
  return app ? app->frame_stats().draw_calls : 0;
}

int Shots::objects() {
  eng::App* app = eng::App::instance();
  return app ? app->frame_stats().objects : 0;
}

}  // namespace jz
