// Contents of the shop, settings and body picker dialogs, in build (and zone) order.
#include "hud/hud.h"

namespace jz {

namespace {

struct TabDef {
  const char* page;
  const char* image;
};
constexpr TabDef SHOP_TABS[] = {
    {"weapons", "tab_weapons"}, {"animals", "tab_animals"}, {"cars", "tab_cars"},
    {"chars", "tab_chars"},     {"clothes", "tab_clothes"}, {"dances", "tab_dances"},
};

struct RowDef {
  float y;
  const char *icon, *label, *button, *action;
  int col;
};
constexpr RowDef WEAPON_ROWS[] = {
    {0, "i_knife", "r_knife", "t_buy", "buy_knife", 0},
    {0, "i_spear_w", "r_spear", "t_buy", "buy_spear_w", 1},
    {62, "i_mace", "r_mace", "t_buy", "buy_mace", 0},
    {62, "i_spear_s", "r_spear_s", "t_buy", "buy_spear_s", 1},
    {124, "i_bow", "r_bow", "t_buy", "buy_bow", 0},
    {124, "i_axe_w", "r_axe", "t_buy", "buy_axe_w", 1},
    {186, "i_sword_w", "r_sword", "t_buy", "buy_sword_w", 0},
    {186, "i_axe_s", "r_axe_s", "t_buy", "buy_axe_s", 1},
    {248, "i_sword_s", "r_sword_s", "t_buy", "buy_sword_s", 0},
    {248, "wood", "t_sell", "t_sell", "sell_wood", 1},
};
constexpr const char* ANIMAL_KINDS[] = {"sheep", "goat", "cow", "chicken", "camel"};
constexpr RowDef DANCE_ROWS[] = {
    {0, "", "d_dance", "t_ok", "emote0", 0},
    {62, "", "d_wave", "t_ok", "emote1", 0},
    {124, "", "d_clap", "t_ok", "emote2", 0},
};

}  // namespace

void HUD::_build_shop() {
  eng::Panel* shop = _make_panel("shop", "t_shop", 0, 0);
  for (int i = 0; i < 6; ++i) {
    eng::Panel* tab = _panel(shop, {0.16f, 0.18f, 0.22f, 0.95f}, 8.0f, {1, 1, 1, 0.12f});
    _place(tab, 0, 0, 0, 0, 12 + 99.0f * i, 54, 105 + 99.0f * i, 94);
    _place(_img(tab, SHOP_TABS[i].image, {1, 1, 1, 0.9f}), 0, 0, 1, 1, 4, 3, -4, -3);
    _zone(tab, std::string("tab_") + SHOP_TABS[i].page);
  }
  for (const TabDef& t : SHOP_TABS) shop_pages[t.page] = _group(shop);

  for (const RowDef& r : WEAPON_ROWS) _row(shop_pages["weapons"], r.y, r.icon, r.label, r.button, r.action, r.col);
  for (int k = 0; k < 5; ++k)
    _row(shop_pages["animals"], 62.0f * k, "ic_shop", std::string("an_") + ANIMAL_KINDS[k], "t_buy",
         std::string("animal_") + ANIMAL_KINDS[k], 0);
  _row(shop_pages["cars"], 0, "ic_shop", "car1", "t_buy", "buy_car", 0);
  skin_group = shop_pages["chars"];
  _place(_img(shop_pages["clothes"], "soon", {0.9f, 0.9f, 0.9f, 0.85f}), 0, 0.35f, 1, 0.65f, 20, 0, -20, 0);
  for (const RowDef& r : DANCE_ROWS) _row(shop_pages["dances"], r.y, r.icon, r.label, r.button, r.action, r.col);

  _build_skins();
  _show_tab("weapons");
}

void HUD::_build_settings() {
  eng::Panel* p = _make_panel("settings", "t_settings", 0, 0);
  _row(p, 66, "ic_coin", "t_money", "t_ok", "noop", 0);
  _row(p, 140, "ic_shop", "t_shop", "t_ok", "noop", 0);
  _row(p, 214, "", "t_body", "t_body_next", "cast_open", 0);
}

void HUD::_build_cast_panel() { cast_panel = _make_panel("cast", "t_body", 0, 0); }

}  // namespace jz
