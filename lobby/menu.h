#pragma once
// The lobby scene's root: a small 3D backdrop (the hero before the shop among trees) under a
// portrait screen of panels and buttons, the map choice, the mode highlight, toasts and the
// loading splash. Taps are tested against the lobby's own zone list; "start" hands over to
// the game scene that the program gives the lobby.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/args.h"
#include "engine/scene/object3d.h"
#include "engine/ui/image_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_row.h"
#include "engine/ui/ui_layer.h"

namespace eng {
class Camera;
class Font;
class Texture;
}  // namespace eng

namespace jz {

class Player;

inline constexpr int LOBBY_COINS = 12500;
inline constexpr int LOBBY_GEMS = 850;
inline constexpr const char* LOBBY_MAP = "forest";
inline constexpr int LOBBY_FONT_SIZE = 18;
inline constexpr const char* LOBBY_FONT_PATH = "ui/IBMPlexSansArabic-Bold.ttf";
// The lobby's design is 720 units across, drawn scaled to the 960-pixel screen.
inline constexpr float LOBBY_SCALE = 4.0f / 3.0f;
inline constexpr int LOBBY_LAYER = 5;
inline constexpr int SPLASH_LAYER = 6;
inline constexpr float TOAST_TIME = 1.8f;
inline constexpr double SPLASH_FILL_SECONDS = 2.4;
inline constexpr double SPLASH_FADE_START = 2.45;
inline constexpr double SPLASH_END = 2.95;
inline constexpr double SPLASH_SHOT_AT = 1.3;
inline constexpr float SPLASH_BAR_W = 340.0f;
inline constexpr float HERO_TURN_DEG = -12.0f;
inline constexpr float HERO_SWAY_DEG = 7.0f;

// The map cards in order: key, tile picture, name label.
struct MapCard {
  const char* key;
  const char* tile;
  const char* label;
};
inline constexpr MapCard MAP_CARDS[5] = {{"forest", "tile_forest", "t_map1"},
                                         {"desert", "tile_desert", "t_map2"},
                                         {"plains", "tile_plains", "t_map3"},
                                         {"snow", "tile_snow", "t_map4"},
                                         {"ocean", "tile_ocean", "t_map5"}};

// A tappable panel and its action id; kept when the panel is freed (then skipped).
struct LobbyZone {
  eng::Handle<eng::Control> node;
  std::string id;
};

// A map tile made by the tiles capture mode, when one exists: the project's ui folder first,
// then the capture base's game/ui. Without one the card shows the generated tile.
std::optional<std::string> captured_tile(const std::string& key);

// The toast picture shown for an action id (m_tasks when the id has none of its own).
std::string toast_picture(const std::string& id);

class Menu : public eng::Object3D {
 public:
  // What the lobby needs from the program: the game scene it starts, the flags that skip
  // it, and the lobby capture flags' runner (null when the program has none).
  struct Wiring {
    std::function<std::unique_ptr<eng::Node>()> make_game;
    std::vector<std::string> skip_flags;
    std::function<void(Menu&)> start_captures;
    std::function<void(Menu&)> splash_shot;
  };

  Menu(eng::Args args, Wiring wiring);
  ~Menu() override;

  int coins = LOBBY_COINS;
  int gems = LOBBY_GEMS;
  int skin_sel = 0;
  std::string map_sel = LOBBY_MAP;
  int mode_sel = 0;
  eng::UiLayer* ui = nullptr;
  eng::Control* root = nullptr;
  std::vector<LobbyZone> zones;
  std::vector<eng::Handle<eng::Control>> map_cards;
  eng::ScrollRow* map_row = nullptr;
  eng::ImageRect* toast_img = nullptr;
  float toast_t = 0.0f;
  Player* hero = nullptr;
  double hero_t = 0.0;
  eng::Camera* lobby_cam = nullptr;
  std::shared_ptr<eng::Font> arabic_font;
  eng::UiLayer* splash = nullptr;
  eng::Panel* splash_fill = nullptr;
  double splash_t = 0.0;
  bool splash_shot_done = false;
  // True once start-up passed the skip check and built the lobby.
  bool built = false;
  // The action ids run so far, oldest first, for the capture modes and tests.
  std::vector<std::string> actions_run;

  // Pictures: replaced by tests; by default ui/<key>.png and ui/labels/<name>.png.
  static std::function<std::shared_ptr<eng::Texture>(const std::string& key)> image_loader;

  const eng::Args& args() const { return args_; }

  void _load();
  void _build_3d();
  void _build_ui();
  void _build_maps();
  void _pick_map(const std::string& key);
  void _build_splash();
  // Screen point (logical pixels) of a press: runs the newest visible zone holding it.
  void _press(glm::vec2 pos);
  void _action(const std::string& id);
  void show_toast(const std::string& id);
  void _go_game();
  // The newest zone with this id whose panel still exists, or null.
  eng::Control* zone_node(const std::string& id) const;
  // The id of the zone a press at pos would run ("" for none).
  std::string zone_at(glm::vec2 pos) const;
  // The frame step (hero sway, splash, toast), also run by tests with their own clock.
  void step(double dt);

 protected:
  void ready() override;
  void process(double dt) override;
  void input(eng::InputEvent& ev) override;

 private:
  // Widget builders; each adds its control as the last child of parent.
  void _place(eng::Control* c, glm::vec4 anchors, glm::vec4 margins);
  eng::Panel* _panel(eng::Control* parent, glm::vec4 colour, float radius, glm::vec4 border);
  eng::ImageRect* _img(eng::Control* parent, const std::string& key, glm::vec4 tint = glm::vec4(1.0f));
  std::shared_ptr<eng::Texture> _img_tex(const std::string& name);
  eng::Label* _label(eng::Control* parent, const std::string& text, glm::vec4 colour);
  eng::Panel* _button(eng::Control* parent, const std::string& id, glm::vec4 anchors, glm::vec4 margins,
                      glm::vec4 colour, const std::string& icon, const std::string& label);
  void _zone(eng::Control* c, const std::string& id);

  void _load_font();
  void _apply_font_tree();
  void _build_top_bar();
  void _build_menu_row();
  void _build_feature_grid();
  void _build_modes();
  void _build_lower();
  void _step_splash(double dt);

  // Backdrop.
  void _lobby_ground();
  void _lobby_trees();
  void _build_hero(glm::vec3 pos);

  eng::Args args_;
  Wiring wiring_;
  bool dragging_ = false;
  glm::vec2 drag_last_{0.0f};
};

// The hit test's rule for one zone: its panel exists, is visible, holds the point and is not
// cut off there by a clipping ancestor (the scrolled map row).
bool zone_holds(const eng::Control* c, glm::vec2 pos);

}  // namespace jz
