// Contents of the shop, settings and body picker dialogs, in build (and zone) order.
#include "hud/hud.h"
#include "player/player.h"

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

// A weapon row's button buys the weapon; its zone is "buy_" followed by the key.
struct WeaponRow {
  float y;
  const char *icon, *label, *key;
  int col;
};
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
constexpr const char* ANIMAL_KINDS[] = {"sheep", "goat", "cow", "chicken", "camel"};
constexpr const char* DANCE_LABELS[] = {"d_dance", "d_wave", "d_clap"};

}  // namespace

void HUD::_build_shop() {
  eng::Panel* shop = _make_panel("shop", "t_shop", 0, 0);
  for (int i = 0; i < 6; ++i) {
    eng::Panel* tab = _panel(shop, {0.16f, 0.18f, 0.22f, 0.95f}, 8.0f, {1, 1, 1, 0.12f});
    _place(tab, 0, 0, 0, 0, 12 + 99.0f * i, 54, 105 + 99.0f * i, 94);
    _place(_img(tab, SHOP_TABS[i].image, {1, 1, 1, 0.9f}), 0, 0, 1, 1, 4, 3, -4, -3);
    const std::string page = SHOP_TABS[i].page;
    _zone(tab, "tab_" + page, ZoneWhen::dialog, [this, page] { _show_tab(page); });
  }
  for (const TabDef& t : SHOP_TABS) shop_pages[t.page] = _group(shop);

  eng::Control* weapons = shop_pages["weapons"];
  for (const WeaponRow& r : WEAPON_ROWS) {
    const std::string key = r.key;
    _row(weapons, r.y, r.icon, r.label, "t_buy", "buy_" + key, r.col, [this, key] { _buy(key); });
  }
  _row(weapons, 248, "wood", "t_sell", "t_sell", "sell_wood", 1, [this] { _sell_wood(); });
  for (int k = 0; k < 5; ++k) {
    const std::string kind = ANIMAL_KINDS[k];
    _row(shop_pages["animals"], 62.0f * k, "ic_shop", "an_" + kind, "t_buy", "animal_" + kind, 0,
         [this, kind] { _buy_animal(kind); });
  }
  _row(shop_pages["cars"], 0, "ic_shop", "car1", "t_buy", "buy_car", 0, [this] { _buy_car(); });
  skin_group = shop_pages["chars"];
  _place(_img(shop_pages["clothes"], "soon", {0.9f, 0.9f, 0.9f, 0.85f}), 0, 0.35f, 1, 0.65f, 20, 0, -20, 0);
  for (int i = 0; i < 3; ++i)
    _row(shop_pages["dances"], 62.0f * i, "", DANCE_LABELS[i], "t_ok", "emote" + std::to_string(i), 0,
         [this, i] { _play_emote(Emote(i)); });

  _build_skins();
  _show_tab("weapons");
}

void HUD::_build_settings() {
  eng::Panel* p = _make_panel("settings", "t_settings", 0, 0);
  _row(p, 66, "ic_coin", "t_money", "t_ok", "noop", 0, [] {});
  _row(p, 140, "ic_shop", "t_shop", "t_ok", "noop", 0, [] {});
  _row(p, 214, "", "t_body", "t_body_next", "cast_open", 0, [this] { _open_only("cast"); });
}

void HUD::_build_cast_panel() { cast_panel = _make_panel("cast", "t_body", 0, 0); }

}  // namespace jz
