/*
 * Puts the lobby or the map tile views into a known state and saves what is drawn as PNG files.
 * Each run is a coroutine that waits, moves a camera or injects a tap, has a frame read back and
 * logs the outcome. The runs that need the menu take it as a handle and resolve it after waiting,
 * because the scene can be replaced while they are suspended. The lobby runs finish by quitting
 * the scene tree, the tile run by ending its harness object.
 */
#include "diagnostics/modes_lobby.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/mode_table.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/render/nodes.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "lobby/menu.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr double MENU_SHOT_WAIT = 4.0;
constexpr double PRESS_WAIT = 3.6;
constexpr double PRESS_HOLD = 0.12;
constexpr double PRESS_AFTER = 9.0;

// Reads the next drawn frame back and writes it, top row first, as shots/<name>.png.
eng::Task<> save_screen(std::string name) {
  eng::App* app = eng::App::instance();
  if (!app) {
    eng::log("SHOT_FAILED ", name, " no_window");
    co_return;
  }
  // The request has to precede the wait and the take has to follow it: the frame drawn in between
  // is the one read back.
  app->request_capture();
  co_await eng::frame_drawn();
  eng::Image img = app->take_capture();
  const std::string dir = eng::shots_dir();
  const std::string path = dir + "/" + name + ".png";
  if (img.empty()) {
    eng::log("SHOT_FAILED ", name, " no_frame");
    co_return;
  }
  img.flip_y();
  // Evaluated left to right, so without a directory no save is tried; either failure logs the full
  // path instead of the bare name.
  if (!eng::ensure_dir(dir) || !img.converted(eng::Image::Format::RGB8).save_png(path)) {
    eng::log("SHOT_FAILED ", path);
    co_return;
  }
  eng::log("SHOT ", name);
}

eng::SceneTree* app_tree() {
  eng::App* app = eng::App::instance();
  return app ? &app->tree() : nullptr;
}

std::string rect_text(const eng::Rect& r) {
  return "(" + eng::fixed(r.position.x, 1) + ", " + eng::fixed(r.position.y, 1) + ", " +
         eng::fixed(r.size.x, 1) + ", " + eng::fixed(r.size.y, 1) + ")";
}

std::string pair_text(glm::vec2 v) { return "(" + eng::fixed(v.x, 1) + ", " + eng::fixed(v.y, 1) + ")"; }

// Gives a camera or visibility change two drawn frames to take effect; save_screen then waits for
// one more, which is the one it saves.
eng::Task<> two_frames() {
  co_await eng::frame_drawn();
  co_await eng::frame_drawn();
}

eng::Task<> run_menu_shot(eng::Handle<Menu> h) {
  co_await eng::wait(MENU_SHOT_WAIT);
  co_await eng::frame_drawn();
  Menu* m = h.get();
  if (!m) co_return;
  eng::Node* blob = m->hero ? m->hero->shadow_blob : nullptr;
  eng::log("BLOB hero_blob=", blob ? eng::boolword(blob->visible) : std::string("none"));
  co_await save_screen("menu");
  // Resolved again because save_screen suspends, and the menu may have been destroyed by then.
  // Without a camera or hero only the first picture is taken.
  m = h.get();
  if (m && m->lobby_cam && m->hero) {
    m->ui->visible = false;
    m->lobby_cam->set_position({0.22f, 1.5f, 4.95f});
    m->lobby_cam->look_at({0.0f, 1.42f, 2.4f});
    co_await two_frames();
    co_await save_screen("hero_front");
    if ((m = h.get())) {
      // Seen from the hero's spot at z 2.4 the camera is now 1.95 to the side and 1.85 in front,
      // so about 46 degrees round from the front view.
      m->lobby_cam->set_position({1.95f, 1.62f, 4.25f});
      m->lobby_cam->look_at({0.0f, 1.4f, 2.4f});
    }
    co_await two_frames();
    co_await save_screen("hero_34");
  }
  eng::log("MENU_SHOT");
  if (eng::SceneTree* t = app_tree()) t->quit(0);
}

// Times the start tap to the first frame drawn of the scene that replaced the lobby.
eng::Task<> time_game_frame(eng::SceneTree* tree, eng::Node* lobby, double pressed_at) {
  // Gives up without a log line after 600 frames. The lobby pointer is only compared, never
  // followed, so it may outlive the node it came from.
  for (int frames = 0; frames < 600; ++frames) {
    co_await eng::frame_drawn();
    if (tree->current_scene() != lobby) {
      eng::log("LOBBYPRESS game_frame ms=", eng::fixed((eng::now_seconds() - pressed_at) * 1000.0, 1));
      co_return;
    }
  }
}

eng::Task<> run_lobbypress(eng::Handle<Menu> h) {
  co_await eng::wait(PRESS_WAIT);
  eng::SceneTree* tree = app_tree();
  Menu* m = h.get();
  eng::Control* start = m ? m->zone_node("start") : nullptr;
  if (!tree || !start) {
    eng::log("LOBBYPRESS no start zone");
    if (tree) tree->quit(1);
    co_return;
  }
  const eng::Rect screen_rect = start->rect();
  // Both corners are converted and then subtracted, so the size picks up the window scale while an
  // offset cancels out. At twice the scale, a rect from (10, 10) to (30, 20) gets the size (40,
  // 20).
  const glm::vec2 corner = eng::screen_to_window(screen_rect.position);
  const eng::Rect r{corner, eng::screen_to_window(screen_rect.end()) - corner};
  const glm::vec2 at = r.centre();
  const glm::ivec2 viewport = eng::window_size();
  // The clock is read before the press is injected, so the time spent handling the press is part
  // of the figure.
  tree->tasks().start(time_game_frame(tree, m, eng::now_seconds()));
  eng::inject(*tree, eng::mouse_button_event(1, at, true));
  co_await eng::wait(PRESS_HOLD);
  // From here on neither m nor start is used, as the press may already have replaced the lobby;
  // the values logged next were copied beforehand.
  eng::inject(*tree, eng::mouse_button_event(1, at, false));
  eng::log("LOBBYPRESS rect=", rect_text(r), " rect_size=", pair_text(r.size), " press_at=", pair_text(at),
           " viewport=", pair_text(glm::vec2(viewport)));
  co_await eng::wait(PRESS_AFTER);
  co_await save_screen("lobby_press");
  // The exit code is 0 whichever scene is current, so the scene_after line is what tells whether
  // the press led anywhere.
  eng::Node* scene = tree->current_scene();
  eng::log("LOBBYPRESS scene_after=", scene ? scene->name() : std::string("none"));
  tree->quit(0);
}

// Has no delay of its own: it saves the next frame drawn after the task starts, so the caller
// picks the moment.
eng::Task<> run_splash_shot() {
  co_await save_screen("40_splash");
  eng::log("SPLASH_SHOT");
  if (eng::SceneTree* t = app_tree()) t->quit(0);
}

constexpr int TILE_W = 480;
constexpr int TILE_H = 240;

struct TileSpot {
  const char* key;
  glm::dvec2 at;
};
// World x and z of each view. The ocean has no entry because its spot is searched for once the
// world is open.
constexpr TileSpot TILE_SPOTS[4] = {
    {"forest", {-257, -450}}, {"desert", {-130, 30}}, {"plains", {-418, 321}}, {"snow", {562, -321}}};

// The first ocean sample beyond 880 m, walking angles from 0 and distances outward.
glm::dvec2 first_ocean_beyond(const World& w) {
  for (double a = 0.0; a < 2.0 * M_PI; a += 0.12)
    for (double d = 880.0; d < 1100.0; d += 4.0) {
      const glm::dvec2 p(d * std::cos(a), d * std::sin(a));
      if (w.biome_at(p.x, p.y) == B_OCEAN) return p;
    }
  return {880.0, 0.0};
}

// The 480 x 240 cut of a top-down frame: centred across, its top at half the spare height
// less 6 pixels (never above the top edge); smaller when the frame is.
eng::Image tile_crop(const eng::Image& frame) {
  const int w = std::min(TILE_W, frame.width()), h = std::min(TILE_H, frame.height());
  // A 1280 x 720 frame gives x0 = 400 and y0 = 240 - 6 = 234. A frame 240 high would give -6,
  // which the max turns into 0.
  const int x0 = (frame.width() - w) / 2, y0 = std::max(0, (frame.height() - h) / 2 - 6);
  eng::Image out = eng::Image::create(w, h, eng::Image::Format::RGB8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.set_pixel(x, y, frame.get_pixel(x0 + x, y0 + y));
  return out;
}

void show_actor(Shots& s, bool shown) {
  if (HUD* h = s.hud()) h->visible = shown;
  if (Player* p = s.player()) {
    if (p->model) p->model->visible = shown;
    if (p->shadow_blob) p->shadow_blob->visible = shown;
  }
}

}  // namespace

eng::Task<> run_tiles(Shots& s) {
  const Cast cast = co_await s.open("TILES", {.world = true, .player = true});
  if (!cast) co_return;
  show_actor(s, false);
  std::vector<TileSpot> spots(std::begin(TILE_SPOTS), std::end(TILE_SPOTS));
  spots.push_back({"ocean", first_ocean_beyond(*cast.world)});
  const std::string dir = eng::asset_path("ui");
  for (const TileSpot& t : spots) {
    co_await s._teleport(t.at.x, t.at.y);
    const double len = glm::length(t.at);
    // Unit vector from the map centre out to the spot, so the camera looks outward. A spot at the
    // centre has no direction and takes (0, -1), which is yaw 0.
    const glm::dvec2 d = len > 1e-6 ? t.at / len : glm::dvec2(0.0, -1.0);
    cast.player->cam_yaw = float(std::atan2(-d.x, -d.y));
    cast.player->cam_pitch = -0.06f;
    cast.player->cam_dist = 6.5f;
    co_await s._w(1.2);
    eng::App* app = eng::App::instance();
    if (!app) {
      s.end_missing("TILES no window");
      co_return;
    }
    app->request_capture();
    co_await eng::frame_drawn();
    eng::Image frame = app->take_capture();
    const std::string path = dir + "/cand_" + t.key + "_0.png";
    if (frame.empty()) {
      eng::log("SHOT_FAILED ", path, " no_frame");
    } else {
      frame.flip_y();
      if (!tile_crop(frame).save_png(path)) eng::log("TILE unwritable ", path);
    }
    // Logged for each spot visited, even when its frame was empty or its file could not be
    // written.
    eng::log("TILE ", t.key, " pos=(", std::lround(t.at.x), ", ", std::lround(t.at.y), ")");
  }
  show_actor(s, true);
  eng::log("TILES_DONE");
  s.end();
}

// Keeps table order and lists a flag once even if several modes share it.
std::vector<std::string> lobby_skip_flags() {
  std::vector<std::string> flags;
  for (const Mode& m : modes())
    if (m.flag != "--shots2" && std::find(flags.begin(), flags.end(), m.flag) == flags.end())
      flags.emplace_back(m.flag);
  return flags;
}

// The tasks outlive this call, hence handles instead of the reference. With both flags given the
// two runs go side by side, and the first to quit ends both.
void start_lobby_captures(Menu& menu) {
  eng::TaskRunner& tasks = menu.tree()->tasks();
  if (menu.args().has("--menu-shot")) tasks.start(run_menu_shot(menu.handle<Menu>()));
  if (menu.args().has("--lobbypress")) tasks.start(run_lobbypress(menu.handle<Menu>()));
}

void take_splash_shot(Menu& menu) { menu.tree()->tasks().start(run_splash_shot()); }

}  // namespace jz
