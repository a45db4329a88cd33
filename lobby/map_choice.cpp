// The map panel and its cards, the stored map choice, and the loading splash.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/screen.h"
#include "hud/saved_state.h"
#include "lobby/menu.h"

namespace jz {

namespace {

constexpr glm::vec4 CARD_GOLD{0.98f, 0.78f, 0.22f, 1.0f};
constexpr glm::vec4 CARD_FAINT{1.0f, 1.0f, 1.0f, 0.14f};
constexpr glm::vec4 SPLASH_GREEN{0.05f, 0.16f, 0.1f, 1.0f};
constexpr glm::vec4 SPLASH_GOLD{0.98f, 0.76f, 0.2f, 1.0f};
constexpr float CARD_W = 214.0f;
constexpr float CARD_STEP = 228.0f;
// Equals three steps of CARD_STEP (3 * 228), so three cards show at once; all five need 5 * 214 +
// 4 * 14 = 1126 units, hence the scrolling.
constexpr float ROW_W = 684.0f;
constexpr float BAR_H = 22.0f;

// Hiding makes zone_holds refuse the control at once, so it takes no taps while its queued free is
// pending.
void remove_control(eng::Control* c) {
  c->visible = false;
  c->queue_free();
}

}  // namespace

// Key "snow" looks for cand_snow_0.png. The error_code form of exists turns a file system error
// into a plain miss instead of an exception.
std::optional<std::string> captured_tile(const std::string& key) {
  const std::string cand = "cand_" + key + "_0.png";
  std::error_code ec;
  for (const std::string& dir : {eng::asset_path("ui"), eng::workspace_dir() + "/game/ui"})
    if (std::filesystem::exists(dir + "/" + cand, ec)) return dir + "/" + cand;
  return std::nullopt;
}

// Also runs after each pick. The old cards' entries stay in zones, but their controls are hidden
// or gone, so zone_at passes over them to the new ones.
void Menu::_build_maps() {
  for (const auto& h : map_cards)
    if (eng::Control* c = h.get()) remove_control(c);
  map_cards.clear();

  eng::Panel* back = _panel(root, glm::vec4(0.08f, 0.1f, 0.14f, 0.84f), 16.0f, CARD_FAINT);
  _place(back, {0, 0, 0, 0}, {12, 660, 708, 904});
  map_cards.push_back(back->handle<eng::Control>());
  _place(_img(back, "lab:t_map_pick"), {0, 0, 1, 0}, {160, 6, -160, 36});

  auto row = std::make_unique<eng::ScrollRow>("MapRow");
  row->item_width = CARD_W;
  row->spacing = CARD_STEP - CARD_W;
  row->mouse_filter = eng::Control::MouseFilter::Pass;
  map_row = back->add(std::move(row));
  _place(map_row, {0, 0, 0, 0}, {6, 42, 6 + ROW_W, 238});

  for (const MapCard& m : MAP_CARDS) {
    // A stored map that matches no key leaves all the cards faint.
    const bool on = map_sel == m.key;
    eng::Panel* card =
        _panel(map_row, glm::vec4(0.12f, 0.14f, 0.18f, 1.0f), 12.0f, on ? CARD_GOLD : CARD_FAINT);
    card->border_width = on ? 4.0f : 2.0f;
    eng::ImageRect* tile = _img(card, m.tile);
    // With image_loader set, the disk is not searched. If a captured file fails to load, the tile
    // keeps the texture _img gave it.
    if (const auto cand = image_loader ? std::nullopt : captured_tile(m.key))
      if (auto img = eng::Image::load(*cand))
        tile->texture = eng::Texture::from_image(*img, {.mipmaps = true, .filter = true, .repeat = false});
    tile->fit = eng::ImageFit::Cover;
    _place(tile, {0, 0, 1, 1}, {5, 5, -5, -38});
    _place(_img(card, "lab:" + std::string(m.label)), {0, 1, 1, 1}, {10, -34, -10, -6});
    _zone(card, "map_" + std::string(m.key));
    map_cards.push_back(card->handle<eng::Control>());
  }
}

// map_sel must change before _build_maps, which reads it to choose the gold border. The save uses
// the section and key that _load reads.
void Menu::_pick_map(const std::string& key) {
  map_sel = key;
  write_save([&](eng::ConfigFile& cfg) { cfg.set_value("world", "map", key); });
  eng::log("LOBBY map=", key);
  _build_maps();
}

void Menu::_build_splash() {
  if (splash) {
    splash->visible = false;
    splash->queue_free();
  }
  auto layer = std::make_unique<eng::UiLayer>("Splash");
  layer->layer = SPLASH_LAYER;
  splash = add(std::move(layer));

  auto r = std::make_unique<eng::Control>("SplashRoot");
  r->mouse_filter = eng::Control::MouseFilter::Stop;
  // _step_splash gets this control back through find_first and fades the whole splash by its
  // alpha, so everything else is added beneath it.
  eng::Control* sroot = splash->add(std::move(r));
  sroot->fill_parent();
  sroot->place(0, 0, 0, 0, 0, 0, eng::SCREEN_W, eng::SCREEN_H);

  _panel(sroot, SPLASH_GREEN, 0.0f, glm::vec4(0.0f))->border_width = 0.0f;
  eng::Panel* band = _panel(sroot, glm::vec4(0.1f, 0.24f, 0.15f, 1.0f), 28.0f, glm::vec4(1, 1, 1, 0.2f));
  _place(band, {0.5f, 0.5f, 0.5f, 0.5f}, {-430, -520, 430, -20});
  _place(_img(band, "splash_photo"), {0, 0, 1, 1}, {10, 10, -10, -10});
  _place(_img(sroot, "splash_title"), {0.5f, 0.5f, 0.5f, 0.5f}, {-400, 10, 400, 170});
  _place(_img(sroot, "splash_loading"), {0.5f, 0.5f, 0.5f, 0.5f}, {-200, 190, 200, 250});
  eng::Panel* bar = _panel(sroot, glm::vec4(0, 0, 0, 0.5f), 10.0f, glm::vec4(1, 1, 1, 0.3f));
  _place(bar, {0.5f, 0.5f, 0.5f, 0.5f}, {-SPLASH_BAR_W / 2, 280, SPLASH_BAR_W / 2, 280 + BAR_H});
  splash_fill = _panel(bar, SPLASH_GOLD, 8.0f, glm::vec4(0.0f));
  splash_fill->border_width = 0.0f;
  // Left and right both start at 2, giving zero width; _step_splash moves the right edge.
  _place(splash_fill, {0, 0, 0, 1}, {2, 2, 2, -2});
  splash_t = 0.0;
}

void Menu::_step_splash(double dt) {
  if (!splash) return;
  splash_t += dt;
  const double p = std::clamp(splash_t / SPLASH_FILL_SECONDS, 0.0, 1.0);
  // Half way through, at 1.2 s, the right edge is at 2 + 166 = 168; when full it is at 334 in the
  // 340-unit bar.
  splash_fill->offset_right = 2.0f + 332.0f * float(p);
  eng::Control* sroot = splash->find_first<eng::Control>();
  if (splash_t > SPLASH_END) {
    splash->queue_free();
    splash->visible = false;
    // splash_fill belongs to the freed layer, so both pointers are cleared together; later steps
    // then stop at the first check.
    splash = nullptr;
    splash_fill = nullptr;
  } else if (splash_t > SPLASH_FADE_START && sroot) {
    // At 2.7 s the alpha is 1 - 0.25 / 0.5 = 0.5, and it reaches 0 at SPLASH_END.
    sroot->modulate.a = std::clamp(float(1.0 - (splash_t - SPLASH_FADE_START) / 0.5), 0.0f, 1.0f);
  }
  if (args_.has("--splash-shot") && !splash_shot_done && splash_t > SPLASH_SHOT_AT) {
    // Set before the callback and not reset by _build_splash, so a replayed splash takes no second
    // shot.
    splash_shot_done = true;
    if (wiring_.splash_shot) {
      wiring_.splash_shot(*this);
    } else {
      eng::log("MODE_NOT_BUILT --splash-shot");
      if (tree()) tree()->quit(3);
    }
  }
}

}  // namespace jz
