// The HUD's widgets: builders, the fixed layout in build order, dialogs, overlay, font,
// and the per-frame update (health, biome, distance, toasts, hiding controls under dialogs).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/font.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr glm::vec4 DARK{0.08f, 0.1f, 0.13f, 0.78f};
constexpr glm::vec4 DIALOG{0.1f, 0.12f, 0.16f, 0.96f};
constexpr glm::vec4 FAINT_BORDER{1.0f, 1.0f, 1.0f, 0.15f};
constexpr glm::vec4 GREEN{0.2f, 0.62f, 0.3f, 0.95f};
constexpr glm::vec4 RED_FILL{0.86f, 0.18f, 0.16f, 1.0f};
constexpr glm::vec4 FLASH_COLOUR{0.75f, 0.08f, 0.08f, 1.0f};
constexpr float ROW_H = 54.0f;
constexpr float ACTION_SIZE = 100.0f;
constexpr float ATTACK_SIZE = 136.0f;
// Distance from the attack button's centre to each neighbour's. The radii are 68 and 50, so 128
// leaves a gap of 10 between the circles; enlarging either button means raising this too.
constexpr float ACTION_SPREAD = 128.0f;
constexpr float UNIT_H = 26.0f;
// Stands in for the unit column's width when either unit image failed to load, so the distance
// number still starts clear of it.
constexpr float UNIT_W_FALLBACK = 34.0f;

}  // namespace

// Optional replacement for the file loads in _image and _label_tex. It receives the bare key,
// without the "ui/" folder or ".png", and label keys arrive with "labels/" in front. While it is
// empty the textures come from disk.
std::function<std::shared_ptr<eng::Texture>(const std::string&)> HUD::image_loader;

std::shared_ptr<eng::Texture> HUD::_image(const std::string& key) const {
  if (image_loader) return image_loader(key);
  return eng::load_texture("ui/" + key + ".png", {.mipmaps = true, .filter = true, .repeat = false});
}

std::shared_ptr<eng::Texture> HUD::_label_tex(const std::string& key) {
  if (image_loader) return image_loader("labels/" + key);
  return eng::load_texture("ui/labels/" + key + ".png", {.mipmaps = true, .filter = true, .repeat = false});
}

// ---- builders ----

void HUD::_place(eng::Control* c, float al, float at, float ar, float ab, float l, float t, float r,
                 float b) {
  // The first four numbers are anchors, as fractions of the parent, and the last four are pixel
  // offsets from them. For example 1, 0, 1, 0 with -300, 12, -88, 68 pins a box 212 wide and 56
  // high to the top right corner.
  c->place(al, at, ar, ab, l, t, r, b);
}

// The parent owns the new panel and the returned pointer only borrows it. It fills the parent
// until the caller places it, and it ignores the mouse because presses are handled through the
// zones list instead.
eng::Panel* HUD::_panel(eng::Control* parent, glm::vec4 colour, float radius, glm::vec4 border) {
  auto* p = parent->add(std::make_unique<eng::Panel>());
  p->fill = colour;
  p->corner_radius = radius;
  p->border_width = 2.0f;
  p->border_color = border;
  p->mouse_filter = eng::Control::MouseFilter::Ignore;
  p->fill_parent();
  return p;
}

eng::ImageRect* HUD::_img(eng::Control* parent, const std::string& key, glm::vec4 tint) {
  auto* im = parent->add(std::make_unique<eng::ImageRect>());
  im->texture = _image(key);
  im->fit = eng::ImageFit::Fit;
  im->modulate = tint;
  im->mouse_filter = eng::Control::MouseFilter::Ignore;
  im->fill_parent();
  return im;
}

eng::Label* HUD::_label(eng::Control* parent, const std::string& text, int size) {
  auto* l = parent->add(std::make_unique<eng::Label>());
  l->text = text;
  l->font_size = size;
  l->mouse_filter = eng::Control::MouseFilter::Ignore;
  l->fill_parent();
  return l;
}

// Registers a control as pressable. The zone keeps a handle rather than a raw pointer, and the
// order of registration matters because _zone_node searches from the newest entry back.
void HUD::_zone(eng::Control* c, const std::string& id, ZoneWhen when, ZoneAction action) {
  zones.push_back({c->handle<eng::Control>(), id, when, std::move(action)});
}

// Adapts an action that needs neither press position nor pointer number. An empty action stays
// empty instead of being wrapped, since the wrapper would look callable and then throw when run.
void HUD::_zone(eng::Control* c, const std::string& id, ZoneWhen when, std::function<void()> action) {
  ZoneAction run;
  if (action) run = [action = std::move(action)](glm::vec2, int) { action(); };
  _zone(c, id, when, std::move(run));
}

// The icon takes a strip ic_w wide at the left and the label gets the rest. With a width of 284
// and ic_w 56, the icon spans 6 to 50 and the label 58 to 276. An empty icon or label key leaves
// that part out.
eng::Panel* HUD::_btn(const std::string& id, const std::string& icon, const std::string& label_key,
                      glm::vec4 colour, glm::vec4 anchors, glm::vec4 offsets, float ic_w,
                      std::function<void()> action, ZoneWhen when) {
  eng::Panel* b = _panel(root, colour, 14.0f, FAINT_BORDER);
  _place(b, anchors.x, anchors.y, anchors.z, anchors.w, offsets.x, offsets.y, offsets.z, offsets.w);
  if (!icon.empty()) _place(_img(b, icon), 0, 0, 0, 1, 6, 6, ic_w - 6, -6);
  if (!label_key.empty()) {
    eng::ImageRect* lb = _img(b, label_key);
    _place(lb, 0, 0, 1, 1, ic_w + 2, 8, -8, -8);
  }
  _zone(b, id, when, std::move(action));
  return b;
}

// A round button with its icon above its label, centred on a point of the screen.
eng::Panel* HUD::_round_btn(const std::string& id, const std::string& icon, const std::string& label_key,
                            glm::vec2 centre, float size, std::function<void()> action) {
  // A corner radius of half the size turns the square into a circle. The icon must be added before
  // the label, because _build_actions fetches the run button's label as child 1. Both are placed
  // by fractions, so they scale with the size.
  eng::Panel* b = _panel(root, DARK, size * 0.5f, glm::vec4(1, 1, 1, 0.3f));
  const float h = size * 0.5f;
  _place(b, 0, 0, 0, 0, centre.x - h, centre.y - h, centre.x + h, centre.y + h);
  _place(_img(b, icon), 0.2f, 0.12f, 0.8f, 0.62f, 0, 0, 0, 0);
  _place(_img(b, label_key), 0.12f, 0.62f, 0.88f, 0.86f, 0, 0, 0, 0);
  _zone(b, id, ZoneWhen::play, std::move(action));
  return b;
}

// An invisible container for a dialog's contents. Its top inset of 108 keeps it below the title
// and close button, which end at 50.
eng::Control* HUD::_group(eng::Control* parent) {
  auto* g = parent->add(std::make_unique<eng::Control>());
  g->mouse_filter = eng::Control::MouseFilter::Ignore;
  _place(g, 0, 0, 1, 1, 12, 108, -12, -12);
  return g;
}

// Column 0 takes the left half of the parent and any other value the right half; y is the row's
// top edge in pixels from the parent's top. Only the button at the right end is pressable, through
// a zone that carries the given id.
eng::Panel* HUD::_row(eng::Control* parent, float y, const std::string& icon, const std::string& label_key,
                      const std::string& btn_key, const std::string& id, int col,
                      std::function<void()> action) {
  eng::Panel* row = _panel(parent, glm::vec4(1, 1, 1, 0.06f), 10.0f, glm::vec4(1, 1, 1, 0.1f));
  const float a0 = col == 0 ? 0.0f : 0.5f;
  _place(row, a0, 0, a0 + 0.5f, 0, 8, y, -8, y + ROW_H);
  // Left edge of the label: 8 without an icon, 60 with one, as the icon takes 46 and a gap of 6
  // follows.
  float x = 8;
  if (!icon.empty()) {
    _place(_img(row, icon), 0, 0, 0, 1, x, 4, x + 46, -4);
    x += 52;
  }
  eng::ImageRect* lb = _img(row, label_key);
  _place(lb, 0, 0, 1, 1, x, 8, ROW_LABEL_RIGHT, -8);
  eng::Panel* b = _panel(row, GREEN, 10.0f, glm::vec4(1, 1, 1, 0.2f));
  _place(b, 1, 0, 1, 1, -120, 6, -8, -6);
  _place(_img(b, btn_key), 0, 0, 1, 1, 6, 4, -6, -4);
  _zone(b, id, ZoneWhen::dialog, std::move(action));
  return row;
}

// Builds a hidden dialog with its title and close button and enters it in panels, which is what
// dialog_open looks through. The ids listed as full cover the whole screen, so w and h have no
// effect for them; the others are centred at w by h.
eng::Panel* HUD::_make_panel(const std::string& id, const std::string& title_key, float w, float h) {
  const bool full = id == "shop" || id == "settings" || id == "cast" || id == "map";
  eng::Panel* p = _panel(root, DIALOG, full ? 0.0f : 18.0f, glm::vec4(1, 1, 1, 0.18f));
  if (full)
    _place(p, 0, 0, 1, 1, 0, 0, 0, 0);
  else
    _place(p, 0.5f, 0.5f, 0.5f, 0.5f, -w / 2, -h / 2, w / 2, h / 2);
  p->visible = false;
  panels[id] = p;
  _place(_img(p, title_key), 0, 0, 1, 0, 110, 6, -110, 50);
  // Leaving the body picker returns to the settings dialog; every other dialog just closes.
  std::function<void()> close_action = [p] { p->visible = false; };
  if (id == "cast") close_action = [this] { _open_only("settings"); };
  if (full) {
    eng::Panel* back = _panel(p, DARK, 10.0f, FAINT_BORDER);
    _place(back, 0, 0, 0, 0, 8, 6, 100, 48);
    _place(_img(back, "t_back"), 0, 0, 1, 1, 6, 4, -6, -4);
    // A full-screen dialog gets two zones with the same id, this one and the cross below. Both run
    // the same action, and _zone_node returns the cross because it is registered later.
    _zone(back, "close_" + id, ZoneWhen::dialog, close_action);
  }
  eng::Panel* close = _panel(p, glm::vec4(0.6f, 0.16f, 0.14f, 0.9f), 10.0f, FAINT_BORDER);
  _place(close, 1, 0, 1, 0, -56, 6, -8, 48);
  _place(_img(close, "close"), 0, 0, 1, 1, 6, 6, -6, -6);
  _zone(close, "close_" + id, ZoneWhen::dialog, close_action);
  return p;
}

// ---- set-up ----

HUD::HUD() : eng::UiLayer("HUD") {
  layer = HUD_LAYER;
  pausable = false;  // the menus work over a held game
  root = add(std::make_unique<eng::Control>("root"));
  root->mouse_filter = eng::Control::MouseFilter::Ignore;
  root->fill_parent();

  load_skins();

  _build_top_left();
  _build_top_right();
  _build_actions();
  _build_bottom_bar();
  _build_joystick();
  _build_emotes();
  _build_stats();
  _build_target_marks();
  _build_map();
  _build_dialogs();
  // Built after the dialogs so that the damage flash and the toast come after them among the
  // root's children.
  _build_overlay();

  load_state();
  _load_settings();

  _scan_bodies();
  _build_cast_grid();
  _read_saved_body();
}

HUD::~HUD() { flush_save(); }

void HUD::_build_top_left() {
  _btn("menu", "ic_menu", "", DARK, {0, 0, 0, 0}, {12, 12, 76, 76}, 64, [this] { _open_only("settings"); });
  _btn("tasks", "ic_list", "", DARK, {0, 0, 0, 0}, {84, 12, 148, 76}, 64, [this] { _open_only("tasks"); });
  _btn("chat", "ic_chat", "", DARK, {0, 0, 0, 0}, {156, 12, 220, 76}, 64, [this] { _open_only("chat"); });
}

void HUD::_build_top_right() {
  eng::Panel* pill = _panel(root, DARK, 26.0f, FAINT_BORDER);
  _place(pill, 1, 0, 1, 0, -300, 12, -88, 68);
  _place(_img(pill, "ic_coin"), 0, 0, 0, 1, 8, 6, 52, -6);
  lbl_money = _label(pill, "$0");
  _place(lbl_money, 0, 0, 1, 1, 58, 0, -12, 0);
  lbl_money->h_align = eng::Align::End;
  lbl_money->color = {1.0f, 0.9f, 0.45f, 1.0f};
  _btn("plus", "ic_plus", "", GREEN, {1, 0, 1, 0}, {-80, 12, -16, 68}, 64, [this] { show_toast("t_money"); });
  _btn("settings", "ic_gear", "t_settings", DARK, {1, 0, 1, 0}, {-300, 80, -16, 136}, 56,
       [this] { _open_only("settings"); });
  _btn("exit", "ic_exit", "t_exit", DARK, {1, 0, 1, 0}, {-300, 148, -16, 204}, 56, [this] {
    eng::log("HUD exit pressed");
    // The HUD may not be in a tree, so the pointer is tested before asking it to quit.
    if (eng::SceneTree* t = tree()) t->quit(0);
  });
}

void HUD::_build_actions() {
  // Centre of a cross of five buttons, in absolute screen coordinates because _round_btn anchors
  // to the top left. The sleep button is the outermost: its centre lies 62 from the right edge and
  // its rim 12.
  const glm::vec2 c{eng::SCREEN_W - 190.0f, eng::SCREEN_H - 400.0f};
  hud_widgets.push_back(_round_btn("attack", "ic_fist", "b_attack", c, ATTACK_SIZE, [this] {
    // The player is looked up when the button is pressed, not when it is built, so the layout can
    // exist before there is a player.
    if (player) player->attack();
  }));
  hud_widgets.push_back(
      _round_btn("jump", "ic_up", "b_jump", c + glm::vec2(0, -ACTION_SPREAD), ACTION_SIZE, [this] {
        if (player) player->jump();
      }));
  hud_widgets.push_back(
      _round_btn("sit", "ic_crouch", "b_sit", c + glm::vec2(0, ACTION_SPREAD), ACTION_SIZE, [this] {
        if (player) player->set_stance(Stance::seated);
      }));
  run_panel = _round_btn("run", "ic_run", "b_run", c + glm::vec2(-ACTION_SPREAD, 0), ACTION_SIZE,
                         [this] { _cycle_band(); });
  // Child 1 is the label image, relying on the order in which _round_btn adds its children. The
  // cast is unchecked, so a change there must be matched here.
  run_label = static_cast<eng::ImageRect*>(run_panel->child(1));
  hud_widgets.push_back(run_panel);
  hud_widgets.push_back(
      _round_btn("sleep", "ic_lie", "b_sleep", c + glm::vec2(ACTION_SPREAD, 0), ACTION_SIZE, [this] {
        if (player) player->set_stance(Stance::lying);
      }));
  // Band 0 colours until the first cycle.
  run_label->modulate = {0.86f, 0.93f, 1.0f, 0.95f};
  run_panel->border_color = {1.0f, 0.85f, 0.45f, 0.55f};
}

void HUD::_build_bottom_bar() {
  _btn("shop", "ic_shop", "t_shop", GREEN, {0, 1, 0, 1}, {12, -100, 136, -16}, 52,
       [this] { _open_only("shop"); });
  constexpr float SLOT_W = 52, GAP = 4;
  // The row is centred on the screen: n slots have n - 1 gaps. Two slots, for instance, would make
  // 108, with left edges at -54 and 2.
  const float row_w = SLOT_COUNT * SLOT_W + (SLOT_COUNT - 1) * GAP;
  for (int i = 0; i < SLOT_COUNT; ++i) {
    const float x = -row_w / 2 + i * (SLOT_W + GAP);
    eng::Panel* slot = _panel(root, DARK, 8.0f, FAINT_BORDER);
    _place(slot, 0.5f, 1, 0.5f, 1, x, -84, x + SLOT_W, -16);
    // The first two slots are for wood and stone at full strength. The rest show the wood image at
    // 30% as a faint placeholder.
    eng::ImageRect* icon = _img(slot, "tex_wood", i < 2 ? glm::vec4(1) : glm::vec4(1, 1, 1, 0.3f));
    if (i == 1) icon->texture = _image("tex_stone");
    _place(icon, 0, 0, 1, 0, 5, 4, -5, 44);
    // The wood and stone icons start hidden, as do all the counts, while the placeholders show
    // from the start.
    icon->visible = i >= 2;
    eng::Label* count = _label(slot, "0");
    _place(count, 0, 1, 1, 1, 0, -24, 0, -2);
    count->h_align = eng::Align::Centre;
    count->outline_size = 2;
    count->visible = false;
    slot_icons[i] = icon;
    slot_counts[i] = count;
    _zone(slot, "slot" + std::to_string(i), ZoneWhen::play, ZoneAction());  // a press starts a look drag
  }
}

void HUD::_build_joystick() {
  joy = _panel(root, glm::vec4(0.08f, 0.1f, 0.13f, 0.45f), JOY_SIZE / 2, glm::vec4(1, 1, 1, 0.25f));
  joy->set_name("Joy");
  // Anchored to the bottom left corner, with the top edge 500 above the bottom of the screen
  // whatever JOY_SIZE is.
  _place(joy, 0, 1, 0, 1, 50, -500, 50 + JOY_SIZE, -500 + JOY_SIZE);
  _place(_img(joy, "ic_up", glm::vec4(1, 1, 1, 0.7f)), 0.5f, 0, 0.5f, 0, -18, 8, 18, 44);
  _place(_img(joy, "ic_left", glm::vec4(1, 1, 1, 0.7f)), 0, 0.5f, 0, 0.5f, 8, -18, 44, 18);
  _place(_img(joy, "ic_right", glm::vec4(1, 1, 1, 0.7f)), 1, 0.5f, 1, 0.5f, -44, -18, -8, 18);
  eng::Panel* knob =
      _panel(joy, glm::vec4(0.92f, 0.95f, 1.0f, 0.8f), KNOB_SIZE / 2, glm::vec4(1, 1, 1, 0.5f));
  knob->set_name("Knob");
  _place(knob, 0.5f, 0.5f, 0.5f, 0.5f, -KNOB_SIZE / 2, -KNOB_SIZE / 2, KNOB_SIZE / 2, KNOB_SIZE / 2);
  // Uses the two-argument form of the action because the grab needs to know where the press landed
  // and which pointer made it.
  _zone(joy, "joy", ZoneWhen::always, [this](glm::vec2 pos, int pointer) { _grab_joystick(pos, pointer); });
  hud_widgets.push_back(joy);
}

void HUD::_build_emotes() {
  const char* labels[] = {"d_dance", "d_wave", "d_clap"};
  for (int i = 0; i < 3; ++i) {
    // Tops at 560, 640 and 720; each button is 68 high, which leaves 12 between them.
    const float y = 560 + 80.0f * i;
    hud_widgets.push_back(_btn(
        "emote" + std::to_string(i), "", labels[i], DARK, {1, 0, 1, 0}, {-150, y, -16, y + 68}, 0,
        [this, i] { _play_emote(Emote(i)); }, ZoneWhen::always));
  }
}

void HUD::_build_stats() {
  eng::Panel* stats = _panel(root, DARK, 14.0f, FAINT_BORDER);
  _place(stats, 0, 0, 0, 0, 12, 88, 312, 232);
  health_bg = _panel(stats, glm::vec4(0.15f, 0.05f, 0.05f, 0.9f), 6.0f, glm::vec4(0));
  _place(health_bg, 0, 0, 1, 0, 12, 12, -12, 36);
  health_fill = _panel(health_bg, RED_FILL, 5.0f, glm::vec4(0));
  // The inset of 2 on each side is repeated in the arithmetic of health_fill_right, so the two
  // must change together.
  _place(health_fill, 0, 0, 1, 1, 2, 2, -2, -2);
  _place(_img(stats, "wood"), 0, 0, 0, 0, 12, 44, 56, 88);
  lbl_wood = _label(stats, "0");
  _place(lbl_wood, 0, 0, 1, 0, 64, 44, -12, 88);
  // Matches the image loaded on the next line, so _update_biome does not reload it if the player
  // starts in this biome.
  biome_cache = "biome_forest";
  biome_img = _img(stats, biome_cache);
  _place(biome_img, 0, 0, 1, 0, 12, 92, -12, 136);

  // Both unit images are kept from the start, so _update_distance can swap them each frame without
  // loading anything. The column is as wide as the wider one, which keeps the number from shifting
  // when the unit changes.
  unit_m = _image("unit_m");
  unit_km = _image("unit_km");
  const float uw =
      unit_m && unit_km ? static_cast<float>(std::max(unit_m->width(), unit_km->width())) : UNIT_W_FALLBACK;
  auto* readout = root->add(std::make_unique<eng::Control>());
  readout->mouse_filter = eng::Control::MouseFilter::Ignore;
  _place(readout, 0, 0, 0, 0, 12, 240, 312, 240 + UNIT_H + 10);
  dist_unit = _img(readout, "unit_m");
  _place(dist_unit, 0, 0, 0, 0, 4, 5, 4 + uw, 5 + UNIT_H);
  lbl_dist = _label(readout, "0");
  _place(lbl_dist, 0, 0, 1, 1, 12 + uw, 0, 0, 0);
  lbl_dist->shadow_offset = {2, 2};
  lbl_dist->shadow_color = {0, 0, 0, 0.55f};
}

void HUD::_build_dialogs() {
  _build_shop();
  _build_settings();
  _build_pause();
  {
    // The size is passed as 0 because the map is one of the full-screen dialogs.
    eng::Panel* p = _make_panel("map", "t_island_map", 0, 0);
    eng::Control* frame = p->add(std::make_unique<eng::Control>());
    frame->mouse_filter = eng::Control::MouseFilter::Ignore;
    _place(frame, 0.5f, 0.5f, 0.5f, 0.5f, -450, -450, 450, 450);
    full_map = _map_view(frame);
  }
  _build_cast_panel();
  _build_tasks();
  _build_chat();
}

void HUD::_build_tasks() {
  eng::Panel* p = _make_panel("tasks", "t_tasks", 520, 380);
  const float tops[] = {70, 140, 210};
  for (int i = 0; i < 3; ++i)
    _place(_img(p, "task" + std::to_string(i + 1), glm::vec4(1, 1, 1, 0.95f)), 0, 0, 1, 0, 24, tops[i], -24,
           tops[i] + 52);
}

void HUD::_build_chat() {
  eng::Panel* p = _make_panel("chat", "t_chat", 520, 340);
  // Each _row call adds one child to the dialog, so these three are its last children and the loop
  // below finds them by counting back. A control added after them, or a fourth row, would make it
  // widen the wrong ones.
  _row(p, 66, "", "chat1", "t_ok", "say1", 0, [this] { _say("say1"); });
  _row(p, 140, "", "chat2", "t_ok", "say2", 0, [this] { _say("say2"); });
  _row(p, 214, "", "chat3", "t_ok", "say3", 0, [this] { _say("say3"); });
  // Rows of a narrow dialog span its whole width.
  for (size_t i = p->child_count() - 3; i < p->child_count(); ++i)
    static_cast<eng::Control*>(p->child(i))->anchor_right = 1.0f;
}

void HUD::_build_overlay() {
  // The flash covers the whole screen but rests at zero alpha, so it stays in place unseen until
  // flash_damage raises it. It needs its border width cleared because _panel sets 2.
  flash = _panel(root, FLASH_COLOUR, 0.0f, glm::vec4(0));
  flash->border_width = 0.0f;
  flash->modulate.a = 0.0f;
  toast_img = root->add(std::make_unique<eng::ImageRect>("Toast"));
  toast_img->mouse_filter = eng::Control::MouseFilter::Ignore;
  toast_img->fit = eng::ImageFit::Fit;
  _place(toast_img, 0, TOAST_PLAY_AT, 1, TOAST_PLAY_AT, 0, 0, 0, 52);
  toast_img->visible = false;
}

// ---- overlay operations ----

void HUD::show_toast(const std::string& key) {
  // The key is recorded and the sound played even if the image cannot be loaded. In that case the
  // return below leaves a toast already on screen to run out as it was; otherwise the new one
  // replaces it and restarts the timer.
  last_toast = key;
  sound.ui("toast");
  std::shared_ptr<eng::Texture> tex = _image(key);
  if (!tex) return;
  _place_toast();
  toast_img->texture = std::move(tex);
  toast_img->visible = true;
  toast_img->modulate.a = 1.0f;
  toast_t = TOAST_SECONDS;
}

// Over a dialog the toast sits low, below every row; in play near the top.
void HUD::_place_toast() {
  const float at = dialog_open() ? TOAST_DIALOG_AT : TOAST_PLAY_AT;
  _place(toast_img, 0, at, 1, at, 0, 0, 0, 52);
}

void HUD::flash_damage() {
  // Sets the alpha to FLASH_START and lets it fall to zero. The steps are taken as the tweens
  // advance in process.
  eng::tween_float(tweens, *flash, "flash", FLASH_START, 0.0f, FLASH_SECONDS,
                   [](eng::Node& n, float v) { static_cast<eng::Control&>(n).modulate.a = v; });
}

// Tries to load the font once; after a failure, later calls only log and leave the labels as they
// are. On success it overwrites the size of each label under n as well as the font, so a label
// needing its own size must be set afterwards.
void HUD::_apply_font_tree(eng::Node* n) {
  if (!_hud_font && !_hud_font_tried) {
    _hud_font_tried = true;
    _hud_font = eng::Font::load(eng::asset_path(HUD_FONT_PATH));
  }
  if (!_hud_font) {
    eng::log("HUDFONT load FAILED");
    return;
  }
  n->walk([&](eng::Node* c) {
    if (auto* l = dynamic_cast<eng::Label*>(c)) {
      l->font = _hud_font;
      l->font_size = HUD_FONT_SIZE;
    }
  });
}

bool HUD::dialog_open() const {
  return std::any_of(panels.begin(), panels.end(), [](const auto& p) { return p.second->visible; });
}

// Rewrites the visibility of the listed widgets on each call, so hiding one of them elsewhere
// lasts only until the next frame. A widget that should give way to dialogs has to be added to
// hud_widgets.
void HUD::sync_widgets_under_dialogs() {
  const bool dialog = dialog_open();
  for (eng::Control* w : hud_widgets) w->visible = !dialog;
}

eng::Control* HUD::_zone_node(const std::string& id) const {
  // Searches backwards so that the latest zone wins when an id is used twice. An unknown id gives
  // null.
  for (auto it = zones.rbegin(); it != zones.rend(); ++it)
    if (it->id == id) return it->node.get();
  return nullptr;
}

// ---- per frame ----

DistanceText distance_text(double d) {
  // Below 1000 the value is cut to whole metres, so 999.9 reads "999", and a negative one reads
  // "0". From 1000 on it is in kilometres with one decimal: 1234 gives "1.2" and sets the flag.
  if (d < 1000.0) return {std::to_string(static_cast<long long>(std::floor(std::max(d, 0.0)))), false};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", d / 1000.0);
  return {buf, true};
}

float health_fill_right(float hp, float bg_width) {
  // Returns the fill's right offset, measured from the bar's right edge. For a bar 276 wide the
  // fill has 272 to use: full health gives -2, 50 gives -138, and 0 gives -274, which meets the
  // left inset so nothing shows. Health outside 0 to 100 is clamped.
  const float f = std::clamp(hp / 100.0f, 0.0f, 1.0f);
  return -2.0f - (1.0f - f) * std::max(1.0f, bg_width - 4.0f);
}

void HUD::process(double dt) {
  _take_events();  // before the tweens step, as if the results had come in during the ticks
  eng::UiLayer::process(dt);
  _save_tick();
  _restore_weapon();
  _hold_game();
  _update_fps(dt);
  // Waits until there is both a player and a list of bodies, then runs once, as _first_tick sets
  // the flag.
  if (!_body_applied && player && !body_list.empty()) _first_tick();
  // Everything below dereferences both pointers. The steps above run without them, but a toast's
  // countdown stands still while either is missing.
  if (!player || !world) return;
  sync_widgets_under_dialogs();
  _pad_look(dt);
  sound.step(dt, *player, *world, money);
  _update_health();
  _update_biome();
  _update_distance();
  _update_toast(dt);
  _update_target_marks(dt);
  if (!map_texture) _draw_map_image();
  _update_map(mini_map);
  // The full map is refreshed only while open. The lookup would insert a null entry if "map" were
  // not registered, so _build_dialogs must have run first.
  if (panels["map"]->visible) _update_map(full_map);
}

// The results posted below the HUD since the last frame: drops collected, hurts, landed hits.
void HUD::_take_events() {
  if (!world) return;
  // The lambda is instantiated for each event type, and if constexpr drops the branches whose
  // fields that type lacks. The sound gets each event first, including types with no branch here.
  world->events.drain([this](const auto& e) {
    using E = std::decay_t<decltype(e)>;
    sound.on_event(e, player);
    if constexpr (std::is_same_v<E, Collected>) {
      if (e.kind == "wood")
        add_wood(e.amount);
      else if (e.kind == "stone")
        add_stone(e.amount);
      else
        eng::log("HUD collected unknown kind=", e.kind, " amount=", e.amount, " ignored");
    } else if constexpr (std::is_same_v<E, Hurt>) {
      flash_damage();
    } else if constexpr (std::is_same_v<E, HitLanded>) {
      hit_feedback(e.alive);
      show_hit(e.pos, e.hp_frac, e.kind);
    } else if constexpr (std::is_same_v<E, Missed>) {
      show_miss(e.pos);
    }
  });
}

void HUD::_first_tick() {
  _body_applied = true;
  player->set_body(_body_path());
  // Must come before the distance label's own size is set, because the walk resets all labels to
  // HUD_FONT_SIZE.
  _apply_font_tree(this);
  if (_hud_font) {
    lbl_dist->font = _hud_font;
    lbl_dist->font_size = DIST_FONT_SIZE;
    eng::log("HUDDIST font size 26");
  }
}

void HUD::_update_health() {
  // The bar's width is read from the layout each frame, so the fill follows a change of size as
  // well as of health.
  health_fill->offset_right = health_fill_right(player->hp, health_bg->layout_rect().size.x);
}

void HUD::_update_biome() {
  const glm::vec3 p = player->global_position();
  const std::string key = world->biome_key_ar(p.x, p.z);
  // Loads an image only when the biome changes, not on each frame.
  if (key == biome_cache) return;
  biome_cache = key;
  biome_img->texture = _image(key);
}

void HUD::_update_distance() {
  const glm::vec3 p = player->global_position();
  // Horizontal distance from the world's origin; height is left out. At x 3 and z 4 it is 5. An
  // override of zero or more replaces it, and a negative one means none is set.
  double d = std::sqrt(double(p.x) * p.x + double(p.z) * p.z);
  if (dist_override >= 0.0) d = dist_override;
  const DistanceText t = distance_text(d);
  lbl_dist->text = t.text;
  dist_unit->texture = t.km ? unit_km : unit_m;
}

void HUD::_update_toast(double dt) {
  if (toast_t <= 0.0f) return;
  toast_t -= static_cast<float>(dt);
  _place_toast();  // a dialog closed under the toast sends it back to the top
  // The alpha follows the seconds left, clamped to 1, so the toast stays solid until its last
  // second and then fades: with 0.4 left it is at 40%.
  toast_img->modulate.a = std::clamp(toast_t, 0.0f, 1.0f);
  if (toast_t <= 0.0f) toast_img->visible = false;
}

}  // namespace jz
