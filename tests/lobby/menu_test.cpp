// The lobby built in a scene tree without a window: start-up, layout, zones, actions, the map
// choice in the saved state, toasts, the splash and the backdrop's meshes.
#include "lobby/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "diagnostics/mode_table.h"
#include "diagnostics/modes_lobby.h"
#include "engine/core/paths.h"
#include "engine/core/settings.h"
#include "engine/input/input_event.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/screen.h"
#include "hud/saved_state.h"
#include "lobby/backdrop.h"
#include "player/player.h"

namespace jz {
namespace {

// Runs the real Menu in a SceneTree without a window, against a save folder of its own, and checks
// what it shows, registers and writes. SetUp redirects the save path and replaces the picture
// loader before open() makes the Menu the tree's scene. Tests then look up a zone's centre, hand
// it to _press, move time with m->step or tree.step, and read back the Menu's fields, its nodes or
// the save file. Replaced scenes and old screens go only at the end of a frame, so several checks
// need a tree.step(0.0) first.
class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lobby_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an aborted run with the same process id could hold a save file, and tests
    // that expect none would fail.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // This must come before the lobby opens, or the test would read and overwrite the user's own
    // save.
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    // The loader is a static hook shared by the whole process. Blank 40 by 26 images let the lobby
    // build without its picture files.
    Menu::image_loader = [](const std::string&) {
      return eng::Texture::from_image(eng::Image::create(40, 26, eng::Image::Format::RGBA8));
    };
  }
  void TearDown() override {
    Menu::image_loader = nullptr;
    std::filesystem::remove_all(dir_);
  }
  // The parent folder is made first because an ofstream does not create folders and would fail
  // silently. The temporary stream closes at the end of its statement, so the text is on disk when
  // this returns.
  void write_save_text(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(eng::save_file_path()).parent_path());
    std::ofstream(eng::save_file_path()) << text;
  }
  // A missing file reads as an empty string.
  std::string save_text() {
    std::ifstream f(eng::save_file_path());
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Starts the lobby as the tree's scene; the game it would start is a plain node.
  Menu* open(std::vector<std::string> args = {}) {
    Menu::Wiring w;
    w.make_game = [this] {
      ++games_made;
      return std::make_unique<eng::Node>("Game");
    };
    w.skip_flags = lobby_skip_flags();
    args.insert(args.begin(), "jazira");
    // Read before change_scene, since afterwards even a first open has a current scene. A first
    // open takes the Menu at once and steps no frame, so its splash is still at time zero.
    const bool replacing = tree.current_scene() != nullptr;
    tree.change_scene(std::make_unique<Menu>(eng::Args(args), std::move(w)));
    if (replacing) tree.step(0.0);  // a scene change waits for the end of the frame
    return dynamic_cast<Menu*>(tree.current_scene());
  }
  // The centre, in screen pixels, of the newest zone with this id.
  glm::vec2 centre_of(Menu& m, const std::string& id) {
    eng::Control* c = m.zone_node(id);
    EXPECT_NE(c, nullptr) << id;
    // A missing zone has already failed the test above; the off-screen point only avoids a null
    // dereference.
    return c ? c->rect().centre() : glm::vec2(-1.0f);
  }
  // Null when the zone is missing or is not a Panel; the callers dereference the result directly.
  eng::Panel* card(Menu& m, const std::string& key) {
    return dynamic_cast<eng::Panel*>(m.zone_node("map_" + key));
  }
  std::vector<std::string> labels(eng::Node* n) {
    std::vector<std::string> out;
    n->walk([&](eng::Node* c) {
      if (auto* l = dynamic_cast<eng::Label*>(c)) out.push_back(l->text);
    });
    return out;
  }
  // A replaced splash stays among the children until the frame ends, so those queued for deletion
  // are left out.
  int splash_layers(Menu& m) {
    int n = 0;
    for (const auto& c : m.children())
      n += c->name() == "Splash" && c->visible && !c->is_queued_for_deletion();
    return n;
  }

  std::filesystem::path dir_;
  eng::SceneTree tree;
  int games_made = 0;
};

TEST_F(LobbyTest, NoSavedFileShowsTheInitialValues) {
  Menu* m = open();
  ASSERT_TRUE(m && m->built);
  EXPECT_EQ(m->coins, 12500);
  EXPECT_EQ(m->gems, 850);
  EXPECT_EQ(m->skin_sel, 0);
  EXPECT_EQ(m->map_sel, "forest");
  std::vector<std::string> texts = labels(m->root);
  for (const char* want : {"12500", "850", "40/40", "12", "\u0628"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  // The selected card is the one with the thicker border. Comparing two cards keeps the check
  // independent of the exact widths.
  EXPECT_GT(card(*m, "forest")->border_width, card(*m, "desert")->border_width);
  auto* solo = dynamic_cast<eng::Panel*>(m->zone_node("mode_solo"));
  auto* duo = dynamic_cast<eng::Panel*>(m->zone_node("mode_duo"));
  EXPECT_NE(solo->fill, duo->fill);
  EXPECT_NE(solo->border_color, duo->border_color);
  EXPECT_EQ(m->hero->skin_id, 0);
}

TEST_F(LobbyTest, EveryZoneOfTheScreenIsRegisteredInBuildOrder) {
  Menu* m = open();
  std::vector<std::string> ids;
  for (const LobbyZone& z : m->zones) ids.push_back(z.id);
  // The comparison is exact and ordered: adding a button or moving a build step means editing this
  // list, and the count of 29 in the duo test too.
  const std::vector<std::string> want = {
      "coins_plus", "gems_plus",   "energy_plus", "daily",      "tasks",      "ach",
      "settings",   "exit",        "shop",        "knives",     "dances",     "inventory",
      "friends",    "stats",       "map_forest",  "map_desert", "map_plains", "map_snow",
      "map_ocean",  "mode_solo",   "mode_duo",    "mode_multi", "more_opts",  "event",
      "tourn",      "daily_tasks", "offers",      "chat",       "start"};
  EXPECT_EQ(ids, want);
  // Every zone that is on screen is hit at its centre (the clipped map cards are not all shown).
  for (const std::string& id : want) {
    if (id == "map_snow" || id == "map_ocean") continue;
    EXPECT_EQ(m->zone_at(centre_of(*m, id)), id);
  }
}

TEST_F(LobbyTest, SavedValuesAreShownAndAnUnownedSkinStillDressesTheHero) {
  // Skin 3 is missing from the owned list, which holds only 0, and must still reach the hero.
  write_save_text("[player]\ncoins=40\ngems=7\nskin=3\nowned=\"0\"\n[world]\nmap=\"snow\"\n");
  Menu* m = open();
  EXPECT_EQ(m->coins, 40);
  EXPECT_EQ(m->gems, 7);
  EXPECT_EQ(m->hero->skin_id, 3);
  // The snow card is highlighted though it lies in the part of the row scrolled out of view.
  EXPECT_GT(card(*m, "snow")->border_width, card(*m, "forest")->border_width);
  // The zone is registered, but its centre lies outside the visible part of the row, so the hit
  // test returns an empty id.
  EXPECT_EQ(m->zone_at(centre_of(*m, "map_snow")), "");
}

TEST_F(LobbyTest, ADamagedSaveShowsInitialValuesAndIsKeptUntilAChange) {
  const std::string damaged = "[player]\ncoins=5\nthis is not a key\n";
  write_save_text(damaged);
  Menu* m = open();
  EXPECT_EQ(m->coins, 5);  // the readable key is salvaged; the bad line is skipped
  EXPECT_EQ(m->map_sel, "forest");
  // A frame passes first, to show that merely displaying the lobby leaves the damaged file byte
  // for byte as it was.
  tree.step(0.1);
  EXPECT_EQ(save_text(), damaged);
  m->_press(centre_of(*m, "map_desert"));
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(eng::save_file_path()));
  EXPECT_EQ(cfg.get_string("world", "map", ""), "desert");
  // The first write replaces the damaged file with one that loads, and the old one stays beside it
  // with .bad added to its name.
  EXPECT_TRUE(std::filesystem::exists(eng::save_file_path() + ".bad"));
}

TEST_F(LobbyTest, TappingAMapCardStoresItAndKeepsOtherKeys) {
  Menu* m = open();
  m->_press(centre_of(*m, "map_plains"));
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(eng::save_file_path()));
  EXPECT_EQ(cfg.sections(), std::vector<std::string>{"world"});  // a new file holds only the map
  EXPECT_EQ(cfg.get_string("world", "map", ""), "plains");
  EXPECT_EQ(m->map_sel, "plains");
  EXPECT_GT(card(*m, "plains")->border_width, card(*m, "forest")->border_width);

  // This key is written while the lobby is open, so the next tap has to merge the map into the
  // file as it now stands, not write back what the Menu read at start.
  write_save([](eng::ConfigFile& c) { c.set_value("player", "wood", int64_t(9)); });
  m->_press(centre_of(*m, "map_desert"));
  ASSERT_TRUE(cfg.load(eng::save_file_path()));
  EXPECT_EQ(cfg.get_int("player", "wood", 0), 9);
  EXPECT_EQ(cfg.get_string("world", "map", ""), "desert");
  // The rebuilt panel's cards are the newest zones; the old ones are gone from the screen.
  EXPECT_EQ(m->zones.back().id, "map_ocean");
  EXPECT_EQ(m->map_cards.size(), 6u);
}

TEST_F(LobbyTest, TapsOutsideEveryButtonDoNothing) {
  Menu* m = open();
  struct Case {
    const char* what;
    glm::vec2 design_point;  // lobby design units
  } cases[] = {{"map panel header", {40, 672}},
               {"top bar beside the name", {240, 80}},
               {"top bar between pills", {402, 44}},
               {"the hero's gap", {360, 360}}};
  for (const Case& c : cases) {
    const size_t before = m->actions_run.size();
    // _press takes screen pixels, so the design units are scaled first.
    m->_press(c.design_point * LOBBY_SCALE);
    EXPECT_EQ(m->actions_run.size(), before) << c.what;
  }
  EXPECT_EQ(games_made, 0);
  EXPECT_FALSE(std::filesystem::exists(eng::save_file_path()));
}

TEST_F(LobbyTest, ModeDuoTwiceKeepsDuoHighlightedWithOneSplash) {
  Menu* m = open();
  for (int i = 0; i < 2; ++i) {
    // Moves the splash off its starting state; without this the checks for zero time and an empty
    // bar would prove nothing on the first pass.
    m->step(1.0);
    m->_press(centre_of(*m, "mode_duo"));
    tree.step(0.0);  // the old screen is freed at the end of the frame
    EXPECT_EQ(m->mode_sel, 1);
    auto* duo = dynamic_cast<eng::Panel*>(m->zone_node("mode_duo"));
    auto* solo = dynamic_cast<eng::Panel*>(m->zone_node("mode_solo"));
    EXPECT_NE(duo->border_color, solo->border_color);
    EXPECT_EQ(splash_layers(*m), 1);
    EXPECT_DOUBLE_EQ(m->splash_t, 0.0);
    // The bar's right edge starts at 2 and ends at 334, so 2 means an empty bar.
    EXPECT_FLOAT_EQ(m->splash_fill->offset_right, 2.0f);
  }
  // A mode tap replaces the whole zone list. Had the two rebuilds appended instead, there would be
  // 87.
  EXPECT_EQ(m->zones.size(), 29u);  // the rebuilt screen's zones only
}

TEST_F(LobbyTest, ButtonsShowTheirToastAndItFades) {
  EXPECT_EQ(toast_picture("coins_plus"), "m_money");
  EXPECT_EQ(toast_picture("custom"), "m_settings");
  EXPECT_EQ(toast_picture("cars"), "m_cars");
  EXPECT_EQ(toast_picture("stats"), "m_tasks");
  Menu* m = open();
  m->_press(centre_of(*m, "chat"));
  EXPECT_EQ(m->actions_run.back(), "chat");
  EXPECT_FLOAT_EQ(m->toast_t, TOAST_TIME);
  EXPECT_FLOAT_EQ(m->toast_img->modulate.a, 1.0f);
  m->step(0.8);
  EXPECT_FLOAT_EQ(m->toast_img->modulate.a, 1.0f);
  // Now 1.3 s after the tap, when the toast is half faded.
  m->step(0.5);
  EXPECT_NEAR(m->toast_img->modulate.a, 0.5f, 1e-4);
  m->_press(centre_of(*m, "gems_plus"));  // a new toast restarts the time
  EXPECT_FLOAT_EQ(m->toast_t, TOAST_TIME);
  // One long step overshoots the end of the toast; alpha must stop at 0 and not go negative.
  m->step(2.0);
  EXPECT_FLOAT_EQ(m->toast_img->modulate.a, 0.0f);
}

TEST_F(LobbyTest, TheSplashFillsFadesAndGoes) {
  Menu* m = open();
  ASSERT_EQ(splash_layers(*m), 1);
  m->step(1.2);
  // At 1.2 s the bar is half full: 2 + 332 * 0.5 = 168.
  EXPECT_NEAR(m->splash_fill->offset_right, 2.0f + 332.0f * 0.5f, 1e-3);
  eng::Control* sroot = m->splash->find_first<eng::Control>();
  m->step(1.5);  // 2.7 s: fading
  // The fade starts at 2.45 s and lasts 0.5 s, so at 2.7 s alpha is 1 - 0.25 / 0.5 = 0.5. It is
  // over by 2.95 s, and the next step reaches 3.0 s.
  EXPECT_NEAR(sroot->modulate.a, 1.0f - 0.25f / 0.5f, 1e-3);
  EXPECT_NEAR(m->splash_fill->offset_right, 334.0f, 1e-3);
  m->step(0.3);
  EXPECT_EQ(m->splash, nullptr);
  // A tap while the splash shows still reaches the lobby's zone beneath.
  m->_action("mode_multi");
  m->_press(centre_of(*m, "settings"));
  EXPECT_EQ(m->actions_run.back(), "settings");
}

TEST_F(LobbyTest, StartEntersTheGameAndExitQuitsWithZero) {
  Menu* m = open();
  m->_press(centre_of(*m, "start"));
  // The swap to the game happens here and ends the life of m, so the second half opens a new Menu.
  tree.step(0.0);
  EXPECT_EQ(games_made, 1);
  EXPECT_EQ(tree.current_scene()->name(), "Game");

  Menu* again = open();
  again->_press(centre_of(*again, "exit"));
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 0);
}

TEST_F(LobbyTest, ASkipFlagBuildsNothingAndGoesStraightToTheGame) {
  const std::vector<std::string> skip = lobby_skip_flags();
  std::vector<std::string_view> harness;
  // Modes may share a flag, so the flags are reduced to distinct ones before they are counted.
  for (const Mode& mode : modes())
    if (std::find(harness.begin(), harness.end(), mode.flag) == harness.end()) harness.push_back(mode.flag);
  EXPECT_EQ(skip.size(), harness.size() - 1);  // every harness flag but --shots2
  EXPECT_EQ(std::count(skip.begin(), skip.end(), "--shots2"), 0);
  EXPECT_EQ(std::count(skip.begin(), skip.end(), "--shots"), 1);
  // With this save on disk, coins still at 12500 proves that a skipped lobby does not read the
  // file.
  write_save_text("[player]\ncoins=1\n");
  Menu* m = open({"--shots"});
  EXPECT_FALSE(m->built);
  EXPECT_EQ(m->ui, nullptr);
  EXPECT_EQ(m->hero, nullptr);
  EXPECT_EQ(m->coins, 12500);  // nothing read
  tree.step(0.0);
  EXPECT_EQ(games_made, 1);

  Menu* shown = open({"--shots2"});
  EXPECT_TRUE(shown->built);
  EXPECT_EQ(shown->coins, 1);
}

TEST_F(LobbyTest, DraggingTheMapRowScrollsItAndTheTapSelectsFirst) {
  Menu* m = open();
  const glm::vec2 p = centre_of(*m, "map_plains");
  eng::InputEvent down;
  down.type = eng::InputEvent::Type::MouseButton;
  down.button = 1;
  down.pressed = true;
  // Input events carry window positions while zone centres are in screen pixels, so both events
  // are converted.
  down.position = eng::screen_to_window(p);
  tree.dispatch_input(down);
  // The card is chosen on the press itself, which rebuilds the map panel; the drag that follows
  // must still move the new row.
  EXPECT_EQ(m->map_sel, "plains");
  eng::InputEvent drag;
  drag.type = eng::InputEvent::Type::MouseMotion;
  // Dragging 800 pixels to the left is far enough to bring the last card into view.
  drag.position = eng::screen_to_window(p - glm::vec2(800.0f, 0.0f));
  tree.dispatch_input(drag);
  EXPECT_GT(m->map_row->scroll, 0.0f);
  EXPECT_EQ(m->zone_at(centre_of(*m, "map_ocean")), "map_ocean");
}

TEST_F(LobbyTest, ACapturedTileIsFoundUnderTheCaptureBase) {
  const char* before = std::getenv("JAZIRA_WORKSPACE");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string kept = before ? before : "";
  setenv("JAZIRA_WORKSPACE", dir_.c_str(), 1);
  EXPECT_EQ(captured_tile("lobbytest"), std::nullopt);
  std::filesystem::create_directories(dir_ / "game" / "ui");
  const std::string p = (dir_ / "game" / "ui" / "cand_lobbytest_0.png").string();
  // The content is no real image: the lookup goes by the file's presence and does not decode it.
  std::ofstream(p) << "x";
  EXPECT_EQ(captured_tile("lobbytest"), p);
  // An unset variable is restored as unset, not as an empty string, because later tests share this
  // process.
  if (before)
    setenv("JAZIRA_WORKSPACE", kept.c_str(), 1);
  else
    unsetenv("JAZIRA_WORKSPACE");
}

TEST_F(LobbyTest, TheBackdropMeshesHaveTheirSizes) {
  eng::MeshArrays ground = lobby_ground_arrays();
  // A grid of 61 by 61 points gives 3721 vertices, and its 60 by 60 cells of two triangles give
  // 7200.
  EXPECT_EQ(ground.vertex_count(), 3721u);
  ASSERT_EQ(ground.indices.size(), 7200u * 3);
  for (size_t t = 0; t < ground.indices.size(); t += 3) {
    const glm::vec3 a = ground.positions[ground.indices[t]], b = ground.positions[ground.indices[t + 1]],
                    c = ground.positions[ground.indices[t + 2]];
    // A positive y in the cross product means the corners run counter-clockwise seen from above.
    // ASSERT stops at the first bad triangle instead of reporting thousands.
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
  }
  EXPECT_EQ(lobby_tuft_arrays().vertex_count(), 25200u * 3);
  // The tree shade lies around the table positions, not the placed trees.
  const LobbyTree& near = LOBBY_TREES[18];
  const glm::vec3 shaded = lobby_ground_colour(0, 0, near.x, near.z);
  const glm::vec3 open_ground = lobby_ground_colour(0, 0, 40, 40);
  EXPECT_LT(shaded.g, open_ground.g);
  EXPECT_NEAR(lobby_tree_position(near).x, -4.03f, 0.01f);
  EXPECT_NEAR(lobby_tree_position(near).z, -11.59f, 0.01f);
}

}  // namespace
}  // namespace jz
