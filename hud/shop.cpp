// Resource counters, prices and recipes, selling, buying, crafting and the small dialogs.
#include "engine/core/log.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

// Wood needed to craft each weapon. A weapon has to be listed here or in tool_price to survive a
// restart, because the save code drops other keys; an entry in price alone is not enough.
const std::map<std::string, int> HUD::recipe = {{"spear", 6}, {"sword", 5}, {"pickaxe", 7}};
const std::map<std::string, int> HUD::price = {{"spear", 30}, {"sword", 25}, {"pickaxe", 35}};
const std::map<std::string, int> HUD::tool_price = {
    {"sword_w", 25}, {"sword_s", 60}, {"spear_w", 30}, {"spear_s", 70}, {"axe_w", 35},
    {"axe_s", 80},   {"knife", 40},   {"mace", 90},    {"bow", 120},
};

namespace {
// A key that is absent and a key stored as false both count as not owned.
bool is_owned(const std::map<std::string, bool>& owned, const std::string& k) {
  auto it = owned.find(k);
  return it != owned.end() && it->second;
}
}  // namespace

void HUD::add_wood(int n) {
  wood += n;
  _refresh_slots();
  // Comes after the change because mark_progress may write the file at once, and it would then
  // store the old count.
  mark_progress();
}

void HUD::add_stone(int n) {
  stone += n;
  _refresh_slots();
  mark_progress();
}

void HUD::set_wood(int n) {
  wood = n;
  _refresh_slots();
  mark_progress();
}

void HUD::set_stone(int n) {
  stone = n;
  _refresh_slots();
  mark_progress();
}

void HUD::add_money(int n) {
  money += n;
  _update_money();
  mark_progress();
}

// An icon and its number are hidden at zero or below, while the wood labels go on showing the
// figure. Both places that display wood are set here, so call this after each change to wood or
// stone.
void HUD::_refresh_slots() {
  const int counts[2] = {wood, stone};
  for (int i = 0; i < 2; ++i) {
    const bool show = counts[i] > 0;
    slot_icons[i]->visible = show;
    slot_counts[i]->visible = show;
    slot_counts[i]->text = std::to_string(counts[i]);
  }
  lbl_wood->text = std::to_string(wood);
  shop_wood->text = lbl_wood->text;
}

void HUD::_update_money() {
  lbl_money->text = "$" + std::to_string(money);
  shop_money->text = lbl_money->text;
}

// Craftable weapons are looked up first, then tools, then the default: spear costs 30, mace 90 and
// a key in neither table DEFAULT_WEAPON_PRICE.
int HUD::_price_of(const std::string& k) const {
  if (auto it = price.find(k); it != price.end()) return it->second;
  if (auto it = tool_price.find(k); it != tool_price.end()) return it->second;
  return DEFAULT_WEAPON_PRICE;
}

// Sells one piece per call, and with no wood it changes nothing.
void HUD::_sell_wood() {
  if (wood <= 0) {
    show_toast("t_need");
    return;
  }
  wood -= 1;
  money += WOOD_SELL_PRICE;
  _refresh_slots();
  _update_money();
  mark_progress();
  show_toast("t_sell");
}

void HUD::_buy(const std::string& k) {
  if (is_owned(owned, k)) {
    show_toast("t_owned");
    return;
  }
  const int cost = _price_of(k);
  // The exact amount is enough: with 60 in hand sword_s can be bought and leaves 0.
  if (money < cost) {
    show_toast("t_money");
    return;
  }
  money -= cost;
  // Ownership is recorded before _hold, whose mark_progress may save straight away; that call also
  // covers the money spent.
  owned[k] = true;
  _update_money();
  _hold(k);
  show_toast("t_ok");
}

void HUD::_buy_animal(const std::string& kind) {
  if (money < ANIMAL_PRICE) {
    show_toast("t_money");
    return;
  }
  money -= ANIMAL_PRICE;
  _update_money();
  mark_progress();
  if (world)
    world->spawn_animal_near(kind);
  else
    eng::log("HUD bought animal=", kind, " no world linked, nothing placed");
  show_toast("t_ok");
}

void HUD::_buy_car() {
  if (money < CAR_PRICE) {
    show_toast("t_money");
    return;
  }
  money -= CAR_PRICE;
  _update_money();
  mark_progress();
  if (world)
    world->spawn_car_near();
  else
    eng::log("HUD bought car, no world linked, nothing placed");
  show_toast("t_ok");
}

void HUD::craft_weapon(const std::string& k) {
  auto need = recipe.find(k);
  if (need == recipe.end()) {
    eng::log("HUD craft unknown weapon=", k);
    return;
  }
  if (is_owned(owned, k)) {
    show_toast("t_owned");
    return;
  }
  // A spear needs 6 wood, so 5 is refused and 6 leaves none. Nothing is taken until this check has
  // passed.
  if (wood < need->second) {
    show_toast("t_need");
    return;
  }
  wood -= need->second;
  owned[k] = true;
  _refresh_slots();
  _hold(k);
  // The pickaxe has a shortened message key, made_pick; the others are built from the weapon key,
  // such as made_spear.
  show_toast(k == "pickaxe" ? "made_pick" : "made_" + k);
}

// The empty string puts the weapon away and needs no ownership. _buy and craft_weapon go straight
// to _hold, having just set the owned entry.
void HUD::equip(const std::string& w) {
  if (!w.empty() && !is_owned(owned, w)) {
    show_toast("t_no");
    return;
  }
  _hold(w);
}

void HUD::_hold(const std::string& w) {
  weapon_equipped = w;
  // The player must change weapon before mark_progress: once the saved weapon has been restored,
  // save_state copies player->weapon back, and the old one would replace the new choice. With no
  // player linked the key waits in weapon_equipped for _restore_weapon.
  if (player) player->equip(w);
  mark_progress();
}

void HUD::_say(const std::string& id) {
  const std::string key = id == "say2" ? "chat2" : id == "say3" ? "chat3" : "chat1";
  _close_all();
  show_toast(key);
}

void HUD::_show_tab(const std::string& k) {
  // An unknown key leaves the current page up; going on would hide every page.
  if (!shop_pages.count(k)) return;
  shop_tab = k;
  for (auto& [key, page] : shop_pages) page->visible = key == k;
  for (auto& [key, tab] : shop_tabs) {
    const bool on = key == k;
    tab->fill = on ? TAB_ACTIVE_FILL : TAB_FILL;
    tab->border_color = on ? TAB_ACTIVE_BORDER : TAB_BORDER;
    tab->border_width = on ? 3.0f : 2.0f;
  }
}

void HUD::hit_feedback(bool alive) {
  if (!alive) show_toast("t_fell");
}

}  // namespace jz
