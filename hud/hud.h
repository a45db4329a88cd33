#pragma once
// The on-screen layer over the game: fixed widgets, dialogs, touch zones, the resource
// counters and the shop, skins and the body picker, and the saved state they keep.
// Built entirely in the constructor; the game root links player and world afterwards,
// and every operation tolerates either link being missing. The HUD calls the player and
// the world directly; what happens below it (drops collected, hurts, landed hits) reaches
// it through the world's event queue, drained first thing every frame.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_layer.h"
#include "hud/sound_cues.h"

namespace eng {
class ConfigFile;
class Font;
class Texture;
}  // namespace eng

namespace jz {

class World;
class Player;
enum class Emote;

// Layout and widgets.
inline constexpr int HUD_LAYER = 10;
inline constexpr int SLOT_COUNT = 12;
inline constexpr int HUD_FONT_SIZE = 18;
inline constexpr int DIST_FONT_SIZE = 26;
inline constexpr float TOAST_SECONDS = 2.4f;
inline constexpr float FLASH_START = 0.42f;
inline constexpr float FLASH_SECONDS = 0.5f;
inline constexpr float TOAST_PLAY_AT = 0.115f;   // toast top, as a part of the screen height
inline constexpr float TOAST_DIALOG_AT = 0.84f;  // below the rows of any dialog
inline constexpr float ROW_LABEL_RIGHT = -130.0f;
inline constexpr float PRICE_W = 84.0f;
inline constexpr float SETTINGS_TOP = 64.0f;  // the settings rows start below the title bar
inline constexpr const char* HUD_FONT_PATH = "ui/IBMPlexSansArabic-Bold.ttf";

// Touch input.
inline constexpr int NO = -99;
inline constexpr int MOUSE_POINTER = -2;
inline constexpr int TWIN_MS = 45;
inline constexpr float TWIN_PX = 8.0f;
inline constexpr float JOY_SIZE = 200.0f;
inline constexpr float KNOB_SIZE = 68.0f;
inline constexpr float JOY_MARGIN = 28.0f;
inline constexpr float KNOB_TRAVEL = 0.7f;
inline constexpr float LOOK_RAD_PER_PX = 0.0035f;  // the look drag at 100 % sensitivity
inline constexpr std::array<int, 5> LOOK_STEPS = {50, 75, 100, 125, 150};  // sensitivity, percent
inline constexpr std::array<int, 5> VOLUME_STEPS = {0, 25, 50, 75, 100};   // sound volume, percent
// The 3D view's render scale, percent of the window; 0 is the automatic scale.
inline constexpr std::array<int, 4> SCALE_STEPS = {100, 75, 50, 0};

// Saved state: at most one progress write per this many milliseconds.
inline constexpr int64_t SAVE_COALESCE_MS = 1000;
inline constexpr int PAD_POINTER = -3;  // presses a gamepad makes on a focused control
inline constexpr float PAD_DEAD_ZONE = 0.2f;
inline constexpr double PAD_LOOK_RAD_PER_S = 2.6;  // right stick held fully over

// Shop.
inline constexpr int WOOD_SELL_PRICE = 5;
inline constexpr int ANIMAL_PRICE = 150;
inline constexpr int CAR_PRICE = 500;
inline constexpr int DEFAULT_WEAPON_PRICE = 50;
inline constexpr glm::vec4 TAB_FILL{0.16f, 0.18f, 0.22f, 0.95f};
inline constexpr glm::vec4 TAB_BORDER{1, 1, 1, 0.12f};
inline constexpr glm::vec4 TAB_ACTIVE_FILL{0.2f, 0.42f, 0.26f, 0.98f};  // the page shown
inline constexpr glm::vec4 TAB_ACTIVE_BORDER{1.0f, 0.84f, 0.35f, 0.95f};

// Skins.
inline constexpr int SKIN_COUNT = 6;
inline constexpr std::array<const char*, SKIN_COUNT> SKIN_KEYS = {"olive", "blue",  "red",
                                                                  "tan",   "black", "white"};
inline constexpr std::array<int, SKIN_COUNT> skin_prices = {0, 250, 400, 600, 900, 1200};
struct SkinColours {
  glm::vec3 c1, c2;  // upper body, legs
};
inline constexpr std::array<SkinColours, SKIN_COUNT> SKIN_COLS = {{
    {{0.44f, 0.47f, 0.4f}, {0.46f, 0.4f, 0.3f}},
    {{0.3f, 0.34f, 0.48f}, {0.22f, 0.25f, 0.34f}},
    {{0.52f, 0.29f, 0.26f}, {0.38f, 0.22f, 0.19f}},
    {{0.58f, 0.52f, 0.36f}, {0.42f, 0.36f, 0.24f}},
    {{0.26f, 0.3f, 0.28f}, {0.17f, 0.19f, 0.18f}},
    {{0.68f, 0.68f, 0.64f}, {0.5f, 0.5f, 0.46f}},
}};
inline constexpr glm::vec3 DOLL_SKIN_TONE{0.7f, 0.52f, 0.38f};
inline constexpr const char* CAST_DIR = "assets/cast";

// When a zone's action runs: with no dialog open, only while one is open, or either way.
enum class ZoneWhen { play, dialog, always };
// What a press on a zone does, given the press position and the pointer.
using ZoneAction = std::function<void(glm::vec2 pos, int pointer)>;

// A tappable control, its id (modes and tests look zones up by it) and its action. A zone
// without an action (a slot) acts as empty screen.
struct Zone {
  eng::Handle<eng::Control> node;
  std::string id;
  ZoneWhen when = ZoneWhen::play;
  ZoneAction action;

  bool acts(bool dialog_open) const {
    return action && (when == ZoneWhen::always || (when == ZoneWhen::dialog) == dialog_open);
  }
};

class HUD : public eng::UiLayer {
 public:
  HUD();
  ~HUD() override;

  Player* player = nullptr;
  World* world = nullptr;

  // Layout (widgets of the fixed layer and the dialogs).
  eng::Control* root = nullptr;
  std::vector<Zone> zones;
  std::map<std::string, eng::Panel*> panels;
  std::vector<eng::Control*> hud_widgets;
  eng::Label* lbl_money = nullptr;
  eng::Label* lbl_wood = nullptr;
  std::array<eng::ImageRect*, SLOT_COUNT> slot_icons{};
  std::array<eng::Label*, SLOT_COUNT> slot_counts{};
  eng::Panel* run_panel = nullptr;
  eng::ImageRect* run_label = nullptr;
  eng::Panel* joy = nullptr;
  eng::ImageRect* toast_img = nullptr;
  float toast_t = 0.0f;
  eng::Panel* flash = nullptr;
  eng::ImageRect* biome_img = nullptr;
  std::string biome_cache;
  eng::Label* lbl_dist = nullptr;
  eng::ImageRect* dist_unit = nullptr;
  double dist_override = -1.0;
  SoundCues sound;
  // Target marks: the ring on what the next swing strikes, the health bar of a struck target,
  // the chips a hit sheds and the cue of a swing that struck nothing.
  eng::Panel* target_ring = nullptr;
  eng::Panel* target_bar = nullptr;
  eng::Panel* target_fill = nullptr;
  eng::Panel* miss_ring = nullptr;
  std::string target_kind;  // what the ring marks: "wood", "stone", "animal" or "" for nothing
  float hit_flash_t = 0.0f;
  float bar_t = 0.0f;  // seconds the health bar stays up
  float bar_frac = 1.0f;
  glm::vec3 bar_point{0.0f};
  float miss_t = 0.0f;
  glm::vec3 miss_point{0.0f};
  struct Chip {
    eng::Panel* panel = nullptr;
    glm::vec3 pos{0.0f}, vel{0.0f};
    float t = 0.0f;
  };
  std::vector<Chip> chips;
  // Key of the last toast asked for (shown only when its image loads), for modes and tests.
  std::string last_toast;

  // The island map: a small round one at the top (a tap opens it full screen), drawn once
  // from the world's height and biome functions when the world is first linked.
  struct MapView {
    eng::ImageRect* image = nullptr;
    eng::Panel* me = nullptr;         // the player
    eng::Panel* ahead = nullptr;      // a dot ahead of the player: the way it faces
    std::vector<eng::Panel*> places;  // the shop first, then the houses
  };
  MapView mini_map, full_map;
  std::shared_ptr<eng::Texture> map_texture;
  double map_build_ms = -1.0;

  // Settings (saved in the "settings" section) and the pause panel.
  int look_percent = 100;
  bool show_fps = false;
  int scale_percent = 100;
  eng::Label* lbl_look = nullptr;
  eng::Label* lbl_volume = nullptr;
  eng::Label* lbl_scale = nullptr;
  eng::Label* lbl_fps_on = nullptr;
  eng::Label* lbl_fps = nullptr;
  bool holding = false;  // the pause panel holds the game until every dialog is closed

  // Touch input.
  int joy_id = NO;
  int look_id = NO;
  int run_band = 0;
  bool run_on = false;
  bool sprint_on = false;
  // Clock of the twin filter, in milliseconds; tests replace it.
  int64_t (*clock_ms)() = nullptr;
  // Gamepad: the last value of each axis and the control the D-pad has reached in a dialog.
  std::array<float, 6> pad_axes{};
  eng::Handle<eng::Control> pad_focus;
  eng::Panel* pad_ring = nullptr;

  // Resources and shop.
  int wood = 0;
  int stone = 0;
  int money = 0;
  std::map<std::string, bool> owned = {{"spear", false}, {"sword", false}, {"pickaxe", false}};
  std::string weapon_equipped;  // "" bare hands; restored on the player once it is linked
  static const std::map<std::string, int> recipe;
  static const std::map<std::string, int> price;
  static const std::map<std::string, int> tool_price;
  std::map<std::string, eng::Control*> shop_pages;
  std::map<std::string, eng::Panel*> shop_tabs;
  std::string shop_tab;              // the page shown
  eng::Label* shop_money = nullptr;  // the money and wood, shown in the shop's title bar
  eng::Label* shop_wood = nullptr;

  // Skins and bodies.
  std::array<bool, SKIN_COUNT> skins_owned = {true, false, false, false, false, false};
  int skin_equipped = 0;  // read from the saved state during set-up
  std::vector<eng::Control*> skin_rows;
  std::vector<std::string> body_list;
  int body_sel = -1;
  std::vector<eng::Panel*> cast_cells;

  // Picture loader used instead of ui/<key>.png when set (tests give their own pictures).
  static std::function<std::shared_ptr<eng::Texture>(const std::string& key)> image_loader;

  // Layout and widgets.
  void show_toast(const std::string& key);
  void flash_damage();
  // True when any dialog panel is visible.
  bool dialog_open() const;
  // Shows the play controls exactly when no dialog is visible (run every frame).
  void sync_widgets_under_dialogs();
  // The control of the newest zone with this id, or null.
  eng::Control* _zone_node(const std::string& id) const;

  // Touch input.
  std::string _zone_at(glm::vec2 pos) const;
  void _press(glm::vec2 pos, int pointer);
  void _drag(glm::vec2 pos, int pointer);
  void _release(int pointer);
  void _cycle_band();
  void _close_all();
  // Escape or the back gesture: closes the open dialog, or with none opens the pause panel.
  void back();
  void _cycle_look();
  // The next volume step up from the mixer's volume, wrapping to silence after full.
  void _cycle_volume();
  void _toggle_fps();
  void _cycle_scale();
  // Hands the render scale to the renderer (capture modes hold it at full size).
  void _apply_scale() const;
  void _save_settings();
  void _show_panel(const std::string& id);

  // Resources, shop and crafting.
  void add_wood(int n);
  void add_stone(int n);
  void set_wood(int n);
  void set_stone(int n);
  void add_money(int n);
  // Writes the resources and weapons now.
  void save_state();
  // Notes a change of the resources or weapons; written at most once a second (process).
  void mark_progress();
  // Writes a noted change at once (quit, window close, focus loss, scene change).
  void flush_save();
  int save_writes = 0;  // writes by save_state, for modes and tests
  void _sell_wood();
  void _buy(const std::string& k);
  void _buy_animal(const std::string& kind);
  void _buy_car();
  void craft_weapon(const std::string& k);
  void equip(const std::string& w);
  // Puts an owned weapon (or bare hands) in the player's hand and notes it for the save.
  void _hold(const std::string& w);
  void _say(const std::string& id);
  void _show_tab(const std::string& k);
  void hit_feedback(bool alive);
  void show_hit(glm::vec3 pos, float hp_frac, const std::string& kind);
  void show_miss(glm::vec3 pos);

  // Skins and the body picker.
  void _skin_tap(int i);
  std::string _body_path() const;
  void apply_body(int i);
  void _build_cast_grid();

 protected:
  void process(double dt) override;
  void input(eng::InputEvent& ev) override;
  void exit_tree() override;

 private:
  // Widget builders; each zone is registered beside its widget, with its action.
  void _place(eng::Control* c, float al, float at, float ar, float ab, float l, float t, float r, float b);
  eng::Panel* _panel(eng::Control* parent, glm::vec4 colour, float radius, glm::vec4 border);
  eng::ImageRect* _img(eng::Control* parent, const std::string& key, glm::vec4 tint = glm::vec4(1.0f));
  eng::Label* _label(eng::Control* parent, const std::string& text, int size = HUD_FONT_SIZE);
  eng::Panel* _btn(const std::string& id, const std::string& icon, const std::string& label_key,
                   glm::vec4 colour, glm::vec4 anchors, glm::vec4 offsets, float ic_w,
                   std::function<void()> action, ZoneWhen when = ZoneWhen::play);
  eng::Panel* _round_btn(const std::string& id, const std::string& icon, const std::string& label_key,
                         glm::vec2 centre, float size, std::function<void()> action);
  eng::Control* _group(eng::Control* parent);
  // A dialog row whose button runs action.
  eng::Panel* _row(eng::Control* parent, float y, const std::string& icon, const std::string& label_key,
                   const std::string& btn_key, const std::string& id, int col, std::function<void()> action);
  void _price_tag(eng::Panel* row, const std::string& text);
  eng::Panel* _make_panel(const std::string& id, const std::string& title_key, float w, float h);
  void _zone(eng::Control* c, const std::string& id, ZoneWhen when, ZoneAction action);
  void _zone(eng::Control* c, const std::string& id, ZoneWhen when, std::function<void()> action);
  std::shared_ptr<eng::Texture> _image(const std::string& key) const;
  std::shared_ptr<eng::Texture> _label_tex(const std::string& key);
  void _apply_font_tree(eng::Node* n);

  // Set-up steps in build order.
  void _build_top_left();
  void _build_top_right();
  void _build_actions();
  void _build_bottom_bar();
  void _build_joystick();
  void _build_emotes();
  void _build_stats();
  void _build_dialogs();
  void _build_shop();
  void _build_shop_purse(eng::Panel* shop);
  void _build_settings();
  void _build_pause();
  void _build_map();
  MapView _map_view(eng::Control* frame);
  void _draw_map_image();
  void _update_map(MapView& v);
  void _load_settings();
  void _hold_game();
  void _update_fps(double dt);
  float _fps_t = 0.0f;
  int _fps_frames = 0;
  void _build_cast_panel();
  void _build_tasks();
  void _build_chat();
  void _build_overlay();
  void _build_target_marks();

  // Per-frame steps.
  void _take_events();
  void _first_tick();
  void _update_health();
  void _update_biome();
  void _update_distance();
  void _update_toast(double dt);
  void _place_toast();
  void _update_target_marks(double dt);
  // Screen point of a world point and its depth in front of the camera (<= 0: behind).
  glm::vec3 _screen_of(glm::vec3 p) const;
  void _mark_at(eng::Control* c, glm::vec3 screen, float half_w, float half_h, float lift = 0.0f);

  // Touch input.
  int64_t _now_ms() const;
  // The newest visible zone under pos, or null.
  const Zone* _zone_hit(glm::vec2 pos) const;
  void _grab_joystick(glm::vec2 pos, int pointer);
  void _play_emote(Emote e);
  void _open_only(const std::string& id);
  void _move_knob(glm::vec4 offsets);
  void _pad_axis(int axis, float value);
  void _pad_button(int button);
  void _pad_look(double dt);
  std::vector<eng::Control*> _pad_targets() const;
  eng::Control* _pad_focus_node() const;
  void _pad_focus_step(int step);
  void _run_zone_at(glm::vec2 pos, int pointer);
  eng::Rect joy_rect;
  glm::vec2 joy_center{0.0f};
  glm::vec2 look_last{0.0f};
  int64_t last_press_ms = -1000;
  glm::vec2 last_press_pos{0.0f};

  // Counters.
  void _refresh_slots();
  void _update_money();
  int _price_of(const std::string& k) const;

  // Saved state, skins and bodies.
  void load_state();
  void _load_weapons(const eng::ConfigFile& cfg);
  void _save_tick();
  void _restore_weapon();
  bool _save_due = false;
  int64_t _last_save_ms = 0;
  bool _saved_once = false;
  bool _weapon_restored = false;
  void load_skins();
  void _save_skins();
  void _build_skins();
  void _doll(eng::Control* parent, int idx, float x, float y);
  void _scan_bodies();
  void _highlight_cast();
  void _read_saved_body();

  eng::Panel* health_bg = nullptr;
  eng::Panel* health_fill = nullptr;
  std::shared_ptr<eng::Texture> unit_m, unit_km;
  eng::Control* skin_group = nullptr;
  eng::Panel* cast_panel = nullptr;
  bool _body_applied = false;
  std::shared_ptr<eng::Font> _hud_font;
  bool _hud_font_tried = false;
};

// Distance readout text and whether it is in kilometres, for d metres.
struct DistanceText {
  std::string text;
  bool km = false;
};
DistanceText distance_text(double d);
// Right offset of the health fill for hp inside a background bg_width wide.
float health_fill_right(float hp, float bg_width);
// Knob travel and move input of the joystick for a pointer at pos.
struct JoyStep {
  glm::vec2 d{0.0f};         // unit-disc direction
  glm::vec4 knob_offsets{};  // left, top, right, bottom
};
JoyStep joystick_step(glm::vec2 pos, glm::vec2 centre, glm::vec2 pad_size);
// True when two presses lie closer than the twin radius, measured in window pixels.
bool is_twin_distance(glm::vec2 a, glm::vec2 b);
// A stick's direction with the dead zone cut out and the rest stretched back to 0..1.
glm::vec2 stick_with_dead_zone(glm::vec2 raw);
// Text of the owned skins ("0,2,5") and its reading.
std::string owned_text(const std::array<bool, SKIN_COUNT>& owned);
std::array<bool, SKIN_COUNT> parse_owned(const std::string& text);
// Text of the owned weapons ("spear,sword_w", in key order) and its reading; unknown keys
// are left out.
std::string weapons_text(const std::map<std::string, bool>& owned);
std::vector<std::string> parse_weapons(const std::string& text);
// True when the key names a weapon the shop sells or the crafting makes.
bool weapon_for_sale(const std::string& k);

}  // namespace jz
