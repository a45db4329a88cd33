// The lobby's start-up, its screen in build order, the zone hit test, the actions and toasts,
// the input routing and the frame step.
#include "lobby/menu.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input_event.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/font.h"
#include "engine/ui/screen.h"
#include "hud/saved_state.h"
#include "player/player.h"

namespace jz {

namespace {

constexpr glm::vec4 BAND{0.06f, 0.08f, 0.11f, 0.82f};
constexpr glm::vec4 PLAIN{0.1f, 0.13f, 0.18f, 0.86f};
constexpr glm::vec4 FAINT{1.0f, 1.0f, 1.0f, 0.16f};
constexpr glm::vec4 GOLD{0.98f, 0.76f, 0.2f, 1.0f};
constexpr glm::vec4 GREEN{0.18f, 0.6f, 0.3f, 0.95f};
constexpr glm::vec4 RED{0.62f, 0.18f, 0.16f, 0.9f};
constexpr glm::vec4 WHITE{1.0f};
// Anchors that span the whole parent, so the margins act as insets: {10, 8, -10, -8} leaves 10
// units at the sides and 8 above and below.
constexpr glm::vec4 FILL{0, 0, 1, 1};
constexpr float DESIGN_W = 720.0f;
constexpr float PROGRESS_FRACTION = 0.62f;

// icon and label are picture names, not text; label is looked up under ui/labels. id becomes the
// zone's action id.
struct Button {
  const char* icon;
  const char* label;
  const char* id;
};
constexpr Button MENU_ROW[5] = {{"ic_coin", "t_daily", "daily"},
                                {"ic_list", "t_tasks", "tasks"},
                                {"ic_spear", "t_ach", "ach"},
                                {"ic_gear", "t_settings", "settings"},
                                {"ic_exit", "t_exit", "exit"}};
constexpr Button FEATURE_GRID[6] = {
    {"ic_shop", "t_shop2", "shop"},      {"ic_sword", "t_knives", "knives"},
    {"ic_run", "t_dances", "dances"},    {"ic_pickaxe", "t_inventory", "inventory"},
    {"ic_hand", "t_friends", "friends"}, {"ic_list", "t_stats", "stats"}};
// The position in this list is the value of mode_sel. _action maps the same ids to 0, 1 and 2 by
// hand, so a change of order must be made in both places.
constexpr const char* MODE_IDS[3] = {"mode_solo", "mode_duo", "mode_multi"};
constexpr const char* MODE_LABELS[3] = {"t_solo", "t_duo", "t_multi"};
constexpr Button EVENTS[4] = {{"", "t_event", "event"},
                              {"", "t_tourn", "tourn"},
                              {"", "t_daily_tasks", "daily_tasks"},
                              {"", "t_offers", "offers"}};

struct Toast {
  const char* id;
  const char* picture;
};
constexpr Toast TOASTS[] = {{"rewards", "m_rewards"},  {"tasks", "m_tasks"},       {"btasks", "m_tasks"},
                            {"rank", "m_rank"},        {"settings", "m_settings"}, {"custom", "m_settings"},
                            {"ads", "m_ads"},          {"friends", "m_friends"},   {"money", "m_money"},
                            {"coins_plus", "m_money"}, {"gems_plus", "m_money"},   {"inv", "m_inv"},
                            {"cars", "m_cars"}};

}  // namespace

std::function<std::shared_ptr<eng::Texture>(const std::string&)> Menu::image_loader;

// "coins_plus" gives m_money, while "shop" or "energy_plus" is not in the table and gets the
// default.
std::string toast_picture(const std::string& id) {
  for (const Toast& t : TOASTS)
    if (id == t.id) return t.picture;
  return "m_tasks";
}

bool zone_holds(const eng::Control* c, glm::vec2 pos) {
  // The null check covers zones whose panel has been freed: their handle gives null and the zone
  // is skipped.
  if (!c || !c->is_visible_in_tree() || !c->has_point(pos)) return false;
  // A card scrolled out of the row keeps its own rectangle, so has_point alone would still accept
  // taps beside the row. Parents that are not controls, such as the layer and the menu, fail the
  // cast and are passed over.
  for (const eng::Node* n = c->parent(); n; n = n->parent())
    if (auto* clip = dynamic_cast<const eng::Control*>(n);
        clip && clip->clip_children && !clip->has_point(pos))
      return false;
  return true;
}

Menu::Menu(eng::Args args, Wiring wiring)
    : eng::Object3D("Menu"), args_(std::move(args)), wiring_(std::move(wiring)) {}

Menu::~Menu() = default;

// ---- start-up ----

void Menu::ready() {
  // Comes before any building because _label copies arabic_font into each label it makes.
  _load_font();
  for (const std::string& f : wiring_.skip_flags) {
    if (!args_.has(f)) continue;
    // Captures a handle instead of this, so the call does nothing if the menu is gone by the time
    // it runs. built stays false on this path, which keeps input and step idle.
    tree()->call_deferred([h = handle<Menu>()] {
      if (Menu* m = h.get()) m->_go_game();
    });
    return;
  }
  const double t0 = eng::now_seconds();
  // Must come before _build_ui: the top bar turns coins and gems into text and the map cards
  // compare against map_sel as they are built.
  _load();
  _build_3d();
  _build_ui();
  built = true;
  eng::log("LOBBY built ms=", eng::fixed((eng::now_seconds() - t0) * 1000.0, 1));
  // Runs after built is set, so a capture that calls step gets a working lobby.
  if (wiring_.start_captures) wiring_.start_captures(*this);
}

void Menu::_load_font() {
  const std::string path = eng::asset_path(LOBBY_FONT_PATH);
  // On failure arabic_font stays null and the later walk over the tree is not queued; start-up
  // still goes on.
  arabic_font = eng::Font::load(path);
  if (!arabic_font) {
    eng::log("FONTFAIL IBMPlexSansArabic-Bold.ttf did not load");
    return;
  }
  eng::log("FONTOK data=", path, " w_arabic=", arabic_font->text_width("\u0627", LOBBY_FONT_SIZE),
           " w_digit=", arabic_font->text_width("5", LOBBY_FONT_SIZE),
           " w_latin=", arabic_font->text_width("A", LOBBY_FONT_SIZE));
  // Deferred because no lobby label exists yet at this point; the walk has to run after ready has
  // built the screen.
  tree()->call_deferred([h = handle<Menu>()] {
    if (Menu* m = h.get()) m->_apply_font_tree();
  });
}

// Starts from the tree's root, so it also replaces the font of labels outside the lobby. It covers
// the labels present at that moment; lobby labels built later get the font from _label.
void Menu::_apply_font_tree() {
  tree()->root()->walk([&](eng::Node* n) {
    if (auto* l = dynamic_cast<eng::Label*>(n)) l->font = arabic_font;
  });
}

void Menu::_load() {
  eng::ConfigFile cfg;
  // Without a readable save the members keep their starting values from the header. The same
  // constants are the defaults below, so a save that lacks one key gives the same result for that
  // key.
  if (!read_save(cfg)) return;
  coins = static_cast<int>(cfg.get_int("player", "coins", LOBBY_COINS));
  gems = static_cast<int>(cfg.get_int("player", "gems", LOBBY_GEMS));
  skin_sel = static_cast<int>(cfg.get_int("player", "skin", 0));
  map_sel = cfg.get_string("world", "map", LOBBY_MAP);
}

// ---- widget builders ----

void Menu::_place(eng::Control* c, glm::vec4 a, glm::vec4 m) {
  // Both vectors run left, top, right, bottom: anchors are fractions of the parent, margins are
  // offsets from the anchored edges. A right or bottom margin at anchor 1 is therefore negative to
  // stay inside.
  c->place(a.x, a.y, a.z, a.w, m.x, m.y, m.z, m.w);
}

// The new panel fills its parent until _place narrows it. Its mouse filter is Ignore because taps
// are matched against zones. The parent owns the panel, so the returned pointer lasts as long as
// the parent keeps it.
eng::Panel* Menu::_panel(eng::Control* parent, glm::vec4 colour, float radius, glm::vec4 border) {
  auto* p = parent->add(std::make_unique<eng::Panel>());
  p->fill = colour;
  p->corner_radius = radius;
  p->border_width = 2.0f;
  p->border_color = border;
  p->mouse_filter = eng::Control::MouseFilter::Ignore;
  p->fill_parent();
  return p;
}

// Tries image_loader, then the engine's texture loader, then a direct image load for a file that
// exists but gave no texture. That last texture has no mipmaps or filtering. May return null.
std::shared_ptr<eng::Texture> Menu::_img_tex(const std::string& name) {
  if (image_loader) return image_loader("labels/" + name);
  const std::string rel = "ui/labels/" + name + ".png";
  if (auto t = eng::load_texture(rel, {.mipmaps = true, .filter = true, .repeat = false})) return t;
  std::error_code ec;
  if (!std::filesystem::exists(eng::asset_path(rel), ec)) return nullptr;  // already said once
  if (auto img = eng::Image::load(eng::asset_path(rel)))
    return eng::Texture::from_image(*img, {.mipmaps = false, .filter = false, .repeat = false});
  return nullptr;
}

// The "lab:" prefix selects the labels folder: "lab:t_name" loads ui/labels/t_name.png and
// "ic_coin" loads ui/ic_coin.png. The control is returned even when its texture is null, so
// callers can place it unchecked.
eng::ImageRect* Menu::_img(eng::Control* parent, const std::string& key, glm::vec4 tint) {
  auto* im = parent->add(std::make_unique<eng::ImageRect>());
  if (key.rfind("lab:", 0) == 0)
    im->texture = _img_tex(key.substr(4));
  else if (image_loader)
    im->texture = image_loader(key);
  else
    im->texture = eng::load_texture("ui/" + key + ".png", {.mipmaps = true, .filter = true, .repeat = false});
  im->modulate = tint;
  im->mouse_filter = eng::Control::MouseFilter::Ignore;
  im->fill_parent();
  return im;
}

eng::Label* Menu::_label(eng::Control* parent, const std::string& text, glm::vec4 colour) {
  auto* l = parent->add(std::make_unique<eng::Label>());
  l->text = text;
  l->font = arabic_font;
  l->font_size = LOBBY_FONT_SIZE;
  l->color = colour;
  l->outline_size = 2;
  l->outline_color = {0.05f, 0.05f, 0.07f, 0.9f};
  l->h_align = eng::Align::Centre;
  l->mouse_filter = eng::Control::MouseFilter::Ignore;
  l->fill_parent();
  return l;
}

// Order matters: zone_at searches from the back, so where zones overlap the one registered last
// takes the tap.
void Menu::_zone(eng::Control* c, const std::string& id) { zones.push_back({c->handle<eng::Control>(), id}); }

// An icon at the left and a label beside it; a lone icon or label fills the panel.
eng::Panel* Menu::_button(eng::Control* parent, const std::string& id, glm::vec4 anchors, glm::vec4 margins,
                          glm::vec4 colour, const std::string& icon, const std::string& label) {
  eng::Panel* b = _panel(parent, colour, 12.0f, FAINT);
  _place(b, anchors, margins);
  // With both pictures the icon takes x from 6 to 50 and the label starts at 54. With neither, the
  // button is a bare panel that still gets its zone.
  if (!icon.empty() && !label.empty()) {
    _place(_img(b, icon), {0, 0, 0, 1}, {6, 6, 50, -6});
    _place(_img(b, "lab:" + label), FILL, {54, 8, -8, -8});
  } else if (!icon.empty()) {
    _place(_img(b, icon), FILL, {6, 6, -6, -6});
  } else if (!label.empty()) {
    _place(_img(b, "lab:" + label), FILL, {10, 8, -10, -8});
  }
  _zone(b, id);
  return b;
}

// ---- the screen ----

void Menu::_build_ui() {
  // The layer is made once and survives a mode change, which replaces just the root below it. The
  // caller must have dropped the old root, zones and card handles first, as _action does.
  if (!ui) {
    auto layer = std::make_unique<eng::UiLayer>("LobbyUI");
    layer->layer = LOBBY_LAYER;
    layer->scale = LOBBY_SCALE;
    ui = add(std::move(layer));
  }
  root = ui->add(std::make_unique<eng::Control>("root"));
  root->mouse_filter = eng::Control::MouseFilter::Ignore;
  // The root spans the design's 720 units; the layer's scale makes that the screen's width.
  root->place(0, 0, 0, 0, 0, 0, DESIGN_W, eng::SCREEN_H / LOBBY_SCALE);

  _build_top_bar();
  _build_menu_row();
  _build_feature_grid();
  _build_maps();
  _build_modes();
  _build_lower();

  // Added after the panels so that it draws over them. It stays in place with alpha 0 and
  // show_toast merely swaps its texture and alpha.
  toast_img = root->add(std::make_unique<eng::ImageRect>("Toast"));
  toast_img->mouse_filter = eng::Control::MouseFilter::Ignore;
  _place(toast_img, {0, 0, 1, 0}, {130, 188, -130, 248});
  toast_img->modulate.a = 0.0f;

  _build_splash();
}

void Menu::_build_top_bar() {
  _place(_panel(root, BAND, 0.0f, glm::vec4(0.0f)), {0, 0, 1, 0}, {0, 0, 0, 88});

  eng::Panel* badge = _panel(root, GOLD, 30.0f, WHITE);
  _place(badge, {0, 0, 0, 0}, {12, 14, 72, 74});
  _label(badge, "\u0628", glm::vec4(0.15f, 0.1f, 0.02f, 1.0f))->font_size = 26;

  _place(_img(root, "lab:t_name"), {0, 0, 0, 0}, {80, 10, 236, 42});
  _place(_img(root, "lab:t_level"), {0, 0, 0, 0}, {80, 44, 150, 66});
  _place(_label(root, "12", GOLD), {0, 0, 0, 0}, {152, 44, 178, 66});
  eng::Panel* bar = _panel(root, glm::vec4(0, 0, 0, 0.5f), 5.0f, FAINT);
  _place(bar, {0, 0, 0, 0}, {80, 70, 236, 80});
  // The right anchor is the progress: 0.62 of the 156-unit bar gives a fill about 97 units wide.
  _place(_panel(bar, GREEN, 5.0f, glm::vec4(0.0f)), {0, 0, PROGRESS_FRACTION, 1}, {0, 0, 0, 0});

  const char* icons[3] = {"ic_coin", "ic_gem", "ic_bolt"};
  // The numbers become text here, so a later change to coins or gems shows after the next
  // _build_ui. The third value is fixed text.
  const std::string values[3] = {std::to_string(coins), std::to_string(gems), "40/40"};
  const char* plus_ids[3] = {"coins_plus", "gems_plus", "energy_plus"};
  for (int i = 0; i < 3; ++i) {
    // The pills start at 248, 406 and 564; the last ends at 714, just inside the 720-unit design.
    const float x = 248.0f + i * 158.0f;
    eng::Panel* pill = _panel(root, glm::vec4(0, 0, 0, 0.55f), 18.0f, FAINT);
    _place(pill, {0, 0, 0, 0}, {x, 26, x + 150, 62});
    _place(_img(pill, icons[i]), {0, 0, 0, 1}, {4, 3, 34, -3});
    _place(_label(pill, values[i], WHITE), FILL, {34, 0, -34, 0});
    eng::Panel* plus = _panel(pill, GREEN, 14.0f, FAINT);
    // Pinned to the pill's right end: in a pill of 150 by 36 this is a 28-unit square, which the
    // radius of 14 rounds to a circle.
    _place(plus, {1, 0, 1, 1}, {-32, 4, -4, -4});
    _place(_img(plus, "ic_plus"), FILL, {3, 3, -3, -3});
    _zone(plus, plus_ids[i]);
  }
}

// Icon above label, five across under the top bar.
void Menu::_build_menu_row() {
  for (int i = 0; i < 5; ++i) {
    const float x = 12.0f + i * 140.0f;
    // Index 4 is the exit entry of MENU_ROW, so moving that entry means changing this test too.
    eng::Panel* b = _panel(root, i == 4 ? RED : PLAIN, 12.0f, FAINT);
    _place(b, {0, 0, 0, 0}, {x, 98, x + 132, 170});
    _place(_img(b, MENU_ROW[i].icon), {0, 0, 1, 0}, {0, 4, 0, 40});
    _place(_img(b, "lab:" + std::string(MENU_ROW[i].label)), {0, 0, 1, 1}, {6, 42, -6, -4});
    _zone(b, MENU_ROW[i].id);
  }
}

// Three columns, two rows, below the hero's place on the screen.
void Menu::_build_feature_grid() {
  for (int i = 0; i < 6; ++i) {
    // Entry 4 falls in column 1, row 1, at x = 248, y = 590. The second row ends at 646, above the
    // map panel at 660.
    const float x = 12.0f + (i % 3) * 236.0f, y = 526.0f + (i / 3) * 64.0f;
    _button(root, FEATURE_GRID[i].id, {0, 0, 0, 0}, {x, y, x + 224, y + 56}, PLAIN, FEATURE_GRID[i].icon,
            FEATURE_GRID[i].label);
  }
}

void Menu::_build_modes() {
  for (int i = 0; i < 3; ++i) {
    const float x = 12.0f + i * 236.0f;
    const bool on = i == mode_sel;
    eng::Panel* b = _button(root, MODE_IDS[i], {0, 0, 0, 0}, {x, 912, x + 224, 962}, on ? GREEN : PLAIN, "",
                            MODE_LABELS[i]);
    // _button has already set the faint border, so the highlight has to be applied after it.
    if (on) {
      b->border_color = GOLD;
      b->border_width = 3.0f;
    }
  }
}

// Options bar, event cards, chat bar and the start button.
void Menu::_build_lower() {
  _button(root, "more_opts", {0, 0, 1, 0}, {12, 970, -12, 1010}, PLAIN, "", "t_more");
  for (int i = 0; i < 4; ++i) {
    const float x = 12.0f + i * 176.0f;
    // None of these four ids has an entry in TOASTS, so each card shows the default toast picture.
    _button(root, EVENTS[i].id, {0, 0, 0, 0}, {x, 1018, x + 168, 1088}, glm::vec4(0.2f, 0.16f, 0.32f, 0.9f),
            "", EVENTS[i].label);
  }
  eng::Panel* chat = _button(root, "chat", {0, 0, 1, 0}, {12, 1096, -12, 1140}, glm::vec4(0, 0, 0, 0.55f),
                             "ic_chat", "t_chat_ph");
  chat->corner_radius = 20.0f;
  eng::Panel* start = _button(root, "start", {0, 0, 1, 0}, {120, 1150, -120, 1262}, GOLD, "", "t_start");
  start->corner_radius = 26.0f;
  start->border_color = glm::vec4(1.0f, 0.95f, 0.7f, 1.0f);
  start->border_width = 3.0f;
}

// ---- zones and actions ----

std::string Menu::zone_at(glm::vec2 pos) const {
  for (auto it = zones.rbegin(); it != zones.rend(); ++it)
    if (zone_holds(it->node.get(), pos)) return it->id;
  return "";
}

// Unlike zone_at, this does not test visibility, so it can return a card that is scrolled out of
// view. Searching from the back finds the rebuilt panel before an old one with the same id.
eng::Control* Menu::zone_node(const std::string& id) const {
  for (auto it = zones.rbegin(); it != zones.rend(); ++it)
    if (it->id == id && it->node.get()) return it->node.get();
  return nullptr;
}

void Menu::_press(glm::vec2 pos) {
  const std::string id = zone_at(pos);  // the action may rebuild the zone list
  if (!id.empty()) _action(id);
}

void Menu::_action(const std::string& id) {
  // Recorded before the action runs, so ids that leave the lobby or have no branch of their own
  // are listed too.
  actions_run.push_back(id);
  if (id == "start") {
    _go_game();
  } else if (id == "exit") {
    eng::log("LOBBY exit");
    if (tree()) tree()->quit(0);
  } else if (id.rfind("map_", 0) == 0) {
    _pick_map(id.substr(4));
  } else if (id == "mode_solo" || id == "mode_duo" || id == "mode_multi") {
    mode_sel = id == "mode_solo" ? 0 : id == "mode_duo" ? 1 : 2;
    // The whole screen is rebuilt to move the highlight. Root, zones, card handles and map_row all
    // refer to the old controls, so they are cleared before _build_ui fills them again. That call
    // also restarts the splash.
    root->visible = false;
    root->queue_free();
    root = nullptr;
    zones.clear();
    map_cards.clear();
    map_row = nullptr;
    _build_ui();
  } else if (id == "more_opts") {
    show_toast("settings");
  } else if (id == "chat") {
    show_toast("friends");
  } else {
    show_toast(id);
  }
}

// Needs toast_img, so _build_ui must have run. A toast that is still showing is replaced and its
// time starts again.
void Menu::show_toast(const std::string& id) {
  const std::string pic = toast_picture(id);
  toast_img->texture = image_loader ? image_loader(pic)
                                    : eng::load_texture("ui/" + pic + ".png",
                                                        {.mipmaps = true, .filter = true, .repeat = false});
  toast_t = TOAST_TIME;
  toast_img->modulate.a = 1.0f;
}

void Menu::_go_game() {
  if (!tree()) return;
  if (!wiring_.make_game) {
    eng::log("LOBBY no game scene to start");
    return;
  }
  // make_game takes no arguments, so the map is not handed over here; _pick_map has stored it in
  // the save. When a skip flag led here _load has not run, and the log shows the default map.
  eng::log("LOBBY start map=", map_sel);
  tree()->change_scene(wiring_.make_game());
}

// ---- input and the frame step ----

void Menu::input(eng::InputEvent& ev) {
  if (!built) return;
  using T = eng::InputEvent::Type;
  const glm::vec2 pos = eng::window_to_screen(ev.position);
  // Touch and mouse button 1 are treated alike. The action runs on the press, not on the release.
  const bool down = ev.type == T::TouchPress || (ev.type == T::MouseButton && ev.button == 1 && ev.pressed);
  const bool up = ev.type == T::TouchRelease || (ev.type == T::MouseButton && ev.button == 1 && !ev.pressed);
  if (down) {
    // Read before _press, which may replace map_row. A press on a card therefore both picks it and
    // begins a drag, and the drag goes on with the new row.
    dragging_ = map_row && map_row->has_point(pos);
    drag_last_ = pos;
    _press(pos);
  } else if (up) {
    dragging_ = false;
  } else if (dragging_ && (ev.type == T::TouchDrag || ev.type == T::MouseMotion) && map_row) {
    // Screen pixels are turned into design units: moving 40 pixels to the left scrolls by 40 /
    // (4/3) = 30.
    map_row->scroll_by((drag_last_.x - pos.x) / LOBBY_SCALE);
    drag_last_ = pos;
  }
}

void Menu::process(double dt) { step(dt); }

void Menu::step(double dt) {
  if (!built) return;
  if (hero) {
    hero->_animate(dt);
    hero_t += dt;
    // Sways 7 degrees either side of -12, so between -19 and -5, with one full swing in about 12.6
    // seconds.
    const double turn = HERO_TURN_DEG + HERO_SWAY_DEG * std::sin(0.5 * hero_t);
    hero->set_rotation({0.0f, glm::radians(float(turn)), 0.0f});
  }
  _step_splash(dt);
  if (toast_t > 0.0f) {
    toast_t -= static_cast<float>(dt);
    // toast_t starts at 1.8, so the clamp keeps the toast fully opaque for 0.8 seconds and then
    // fades it over the last second.
    toast_img->modulate.a = std::clamp(toast_t, 0.0f, 1.0f);
  }
}

}  // namespace jz
