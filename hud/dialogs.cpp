// Contents of the shop, settings and body picker dialogs, in build (and zone) order.
#include <iterator>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "player/player.h"

namespace jz {

namespace {

// The page key ties a tab together: it names the entry in shop_tabs and in shop_pages, and the
// tab's zone is "tab_" followed by it.
struct TabDef {
  const char* page;
  const char* image;
};
// Array order is the order on screen, left to right.
constexpr TabDef SHOP_TABS[] = {
    {"weapons", "tab_weapons"}, {"animals", "tab_animals"}, {"cars", "tab_cars"},   {"chars", "tab_chars"},
    {"clothes", "tab_clothes"}, {"dances", "tab_dances"},   {"craft", "tab_craft"},
};

// A weapon row's button buys the weapon; its zone is "buy_" followed by the key.
struct WeaponRow {
  // Offset down the page; two rows may share it when their col differs.
  float y;
  const char *icon, *label, *key;
  int col;
};
// Rows step by 62, two to a line. Column 1 at 248 is left free here because _build_shop() puts the
// wood sale there.
constexpr WeaponRow WEAPON_ROWS[] = {
    {0, "i_knife", "r_knife", "knife", 0},
    {0, "i_spear_w", "r_spear", "spear_w", 1},
    {62, "i_mace", "r_mace", "mace", 0},
    {62, "i_spear_s", "r_spear_s", "spear_s", 1},
    {124, "i_bow", "r_bow", "bow", 0},
    {124, "i_axe_w", "r_axe", "axe_w", 1},
    {186, "i_sword_w", "r_sword", "sword_w", 0},
    {186, "i_axe_s", "r_axe_s", "axe_s", 1},
    {248, "i_sword_s", "r_sword_s", "sword_s", 0},
};
// The loop in _build_shop() counts to a literal 5, so a change in length must be made there too.
constexpr const char* ANIMAL_KINDS[] = {"sheep", "goat", "cow", "chicken", "camel"};
// A recipe row's button crafts the weapon from wood; its zone is "craft_" followed by the key.
struct CraftRow {
  // The key must exist in HUD::recipe, since the build reads the cost with at(), which throws on a
  // missing key.
  const char *icon, *label, *key;
};
constexpr CraftRow CRAFT_ROWS[] = {{"i_sword_w", "r_sword", "sword"},
                                   {"i_spear_w", "r_spear", "spear"},
                                   {"ic_pickaxe", "r_pickaxe", "pickaxe"}};
constexpr const char* DANCE_LABELS[] = {"d_dance", "d_wave", "d_clap"};

}  // namespace

void HUD::_build_shop() {
  eng::Panel* shop = _make_panel("shop", "t_shop", 0, 0);
  for (int i = 0; i < int(std::size(SHOP_TABS)); ++i) {
    eng::Panel* tab = _panel(shop, TAB_FILL, 8.0f, TAB_BORDER);
    // Each tab is 93 wide on a step of 99, which leaves a gap of 6: tab 0 spans 12 to 105 and tab
    // 6 spans 606 to 699.
    _place(tab, 0, 0, 0, 0, 12 + 99.0f * i, 54, 105 + 99.0f * i, 94);
    _place(_img(tab, SHOP_TABS[i].image, {1, 1, 1, 0.9f}), 0, 0, 1, 1, 4, 3, -4, -3);
    // A string of its own, captured by value, because the action runs long after this loop has
    // ended.
    const std::string page = SHOP_TABS[i].page;
    _zone(tab, "tab_" + page, ZoneWhen::dialog, [this, page] { _show_tab(page); });
    shop_tabs[page] = tab;
  }
  // Every page is created before any row is added: shop_pages[...] with an unknown key would
  // quietly insert a null parent.
  for (const TabDef& t : SHOP_TABS) shop_pages[t.page] = _group(shop);
  _build_shop_purse(shop);

  eng::Control* weapons = shop_pages["weapons"];
  for (const WeaponRow& r : WEAPON_ROWS) {
    const std::string key = r.key;
    _price_tag(_row(weapons, r.y, r.icon, r.label, "t_buy", "buy_" + key, r.col, [this, key] { _buy(key); }),
               "$" + std::to_string(_price_of(key)));
  }
  _price_tag(_row(weapons, 248, "wood", "t_sell", "t_sell", "sell_wood", 1, [this] { _sell_wood(); }),
             "+$" + std::to_string(WOOD_SELL_PRICE));
  for (int k = 0; k < 5; ++k) {
    const std::string kind = ANIMAL_KINDS[k];
    _price_tag(_row(shop_pages["animals"], 62.0f * k, "ic_shop", "an_" + kind, "t_buy", "animal_" + kind, 0,
                    [this, kind] { _buy_animal(kind); }),
               "$" + std::to_string(ANIMAL_PRICE));
  }
  _price_tag(_row(shop_pages["cars"], 0, "car1", "r_car", "t_buy", "buy_car", 0, [this] { _buy_car(); }),
             "$" + std::to_string(CAR_PRICE));
  for (int i = 0; i < int(std::size(CRAFT_ROWS)); ++i) {
    const CraftRow& r = CRAFT_ROWS[i];
    const std::string key = r.key;
    eng::Panel* row = _row(shop_pages["craft"], 62.0f * i, r.icon, r.label, "t_craft", "craft_" + key, 0,
                           [this, key] { craft_weapon(key); });
    _price_tag(row, std::to_string(recipe.at(key)));
    // Must follow _price_tag(), which adds the label moved here. Its right edge goes from -126 to
    // -176, clear of the icon that spans -170 to -132.
    row->find_first<eng::Label>()->offset_right = -176.0f;  // the cost, then its wood icon
    _place(_img(row, "wood"), 1, 0, 1, 1, -170, 10, -132, -10);
  }
  skin_group = shop_pages["chars"];
  _place(_img(shop_pages["clothes"], "soon", {0.9f, 0.9f, 0.9f, 0.85f}), 0, 0.35f, 1, 0.65f, 20, 0, -20, 0);
  // The index is cast straight to Emote, so the order of DANCE_LABELS has to match the enum's
  // values 0 to 2.
  for (int i = 0; i < 3; ++i)
    _row(shop_pages["dances"], 62.0f * i, "", DANCE_LABELS[i], "t_ok", "emote" + std::to_string(i), 0,
         [this, i] { _play_emote(Emote(i)); });

  _build_skins();
  _show_tab("weapons");
}

// What the player has to spend, at the top right of the shop beside its close button (the
// money pill and the slots lie under the shop).
void HUD::_build_shop_purse(eng::Panel* shop) {
  eng::Control* purse = shop->add(std::make_unique<eng::Control>());
  purse->mouse_filter = eng::Control::MouseFilter::Ignore;
  _place(purse, 1, 0, 1, 0, -292, 8, -64, 46);
  _place(_img(purse, "ic_coin"), 0, 0, 0, 1, 0, 2, 34, -2);
  shop_money = _label(purse, "$0");
  _place(shop_money, 0, 0, 0, 1, 38, 0, 128, 0);
  shop_money->color = {1.0f, 0.9f, 0.45f, 1.0f};
  _place(_img(purse, "wood"), 0, 0, 0, 1, 136, 2, 170, -2);
  shop_wood = _label(purse, "0");
  _place(shop_wood, 0, 0, 1, 1, 174, 0, 0, 0);
}

// A price (or cost) beside a row's button, the row's label making room for it.
void HUD::_price_tag(eng::Panel* row, const std::string& text) {
  // The row's label picture is recognised by its right offset alone. The exact float comparison
  // holds as long as the row was placed with the same constant; with another value nothing shrinks
  // and the price overlaps the label. Once moved to -214 it no longer matches, so a second call
  // does not shrink it again.
  for (const auto& c : row->children())
    if (auto* im = dynamic_cast<eng::ImageRect*>(c.get()); im && im->offset_right == ROW_LABEL_RIGHT)
      im->offset_right = ROW_LABEL_RIGHT - PRICE_W;
  eng::Label* p = _label(row, text);
  // Spans -214 to -126 from the row's right edge, with the text aligned to the end, next to the
  // button.
  _place(p, 1, 0, 1, 1, ROW_LABEL_RIGHT - PRICE_W, 0, ROW_LABEL_RIGHT + 4, 0);
  p->h_align = eng::Align::End;
  p->color = {1.0f, 0.9f, 0.45f, 1.0f};
}

void HUD::_build_settings() {
  eng::Panel* p = _make_panel("settings", "t_settings", 0, 0);
  eng::Control* g = _group(p);  // below the title bar and its buttons
  g->offset_top = SETTINGS_TOP;
  eng::Panel* sound = _row(g, 0, "", "s_sound", "t_ok", "set_volume", 0, [this] { _cycle_volume(); });
  // The empty tag reserves a place for the setting's current value, in the same spot where shop
  // rows show a price.
  _price_tag(sound, "");
  // The tag has to be the row's last child at this point. The cast is unchecked, so a widget added
  // after it would be taken for a label.
  lbl_volume = static_cast<eng::Label*>(sound->child(sound->child_count() - 1));
  eng::Panel* look = _row(g, 62, "", "s_look", "t_ok", "set_look", 0, [this] { _cycle_look(); });
  _price_tag(look, "");
  lbl_look = static_cast<eng::Label*>(look->child(look->child_count() - 1));
  eng::Panel* fps = _row(g, 124, "", "s_fps", "t_ok", "set_fps", 0, [this] { _toggle_fps(); });
  _price_tag(fps, "");
  lbl_fps_on = static_cast<eng::Label*>(fps->child(fps->child_count() - 1));
  eng::Panel* scale = _row(g, 186, "", "s_scale", "t_ok", "set_scale", 0, [this] { _cycle_scale(); });
  _price_tag(scale, "");
  lbl_scale = static_cast<eng::Label*>(scale->child(scale->child_count() - 1));
  eng::Panel* body =
      _row(g, 248, "", "t_body", "t_body_next", "cast_open", 0, [this] { _open_only("cast"); });
  // Ties the right edge of each row to that of the group, so the rows follow its width instead of
  // keeping a column's.
  for (eng::Panel* r : {sound, look, fps, scale, body}) r->anchor_right = 1.0f;
}

void HUD::_build_pause() {
  eng::Panel* p = _make_panel("pause", "t_pause", 560, 330);
  _row(p, 66, "", "t_resume", "t_ok", "pause_resume", 0, [this] { _close_all(); });
  _row(p, 136, "ic_gear", "t_settings", "t_ok", "pause_settings", 0, [this] { _open_only("settings"); });
  _row(p, 206, "ic_exit", "t_exit", "t_ok", "pause_quit", 0, [this] {
    eng::log("HUD quit from the pause panel");
    if (eng::SceneTree* t = tree()) t->quit(0);
  });
  // Picks the three rows just added, counting back from the end past the panel's own children. A
  // fourth row, or another widget added after them, needs the 3 changed.
  for (size_t i = p->child_count() - 3; i < p->child_count(); ++i)
    static_cast<eng::Control*>(p->child(i))->anchor_right = 1.0f;
}

// Makes the frame alone and keeps its pointer; the settings row "cast_open" opens it by the id
// "cast".
void HUD::_build_cast_panel() { cast_panel = _make_panel("cast", "t_body", 0, 0); }

}  // namespace jz
