/*
 * Carries the HUD's progress between memory and the save file. Changes to resources and weapons
 * pass through mark_progress, which spaces out the writes made by save_state, and exit_tree writes
 * whatever is still waiting. Skins and the chosen body have keys of their own and are written
 * separately. Loading a weapon takes two stages: load_state only remembers its key, and
 * _restore_weapon equips it when a player exists.
 */
#include "hud/saved_state.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "hud/hud.h"
#include "player/player.h"

namespace jz {

bool read_save(eng::ConfigFile& cfg) { return eng::load_shared(eng::save_file_path(), cfg); }

void write_save(const std::function<void(eng::ConfigFile&)>& change) {
  eng::rewrite(eng::save_file_path(), change);  // a failed write leaves the values in memory only
}

// The shared filter for writing and reading the weapon list; the empty string is in neither table,
// so it fails as well.
bool weapon_for_sale(const std::string& k) { return HUD::recipe.count(k) || HUD::tool_price.count(k); }

// Keys come out in map order and entries set to false are left out: axe_w true, bow false and
// sword true give "axe_w,sword".
std::string weapons_text(const std::map<std::string, bool>& owned) {
  std::string text;
  for (const auto& [k, has] : owned)
    if (has && weapon_for_sale(k)) text += (text.empty() ? "" : ",") + k;
  return text;
}

std::vector<std::string> parse_weapons(const std::string& text) {
  std::vector<std::string> keys;
  size_t start = 0;
  // The last piece ends at text.size(), which puts start one past it and ends the loop. A start
  // equal to the size is still valid for substr and gives an empty piece, so empty text or a
  // trailing comma adds nothing.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string piece = text.substr(start, end - start);
    if (weapon_for_sale(piece))
      keys.push_back(piece);
    else if (!piece.empty())
      eng::log("SAVE unknown weapon=", piece, " ignored");
    start = end + 1;
  }
  return keys;
}

void HUD::save_state() {
  // Before _restore_weapon has run, the player does not yet hold the loaded weapon, and copying
  // its value then would overwrite the saved choice.
  if (player && _weapon_restored) weapon_equipped = player->weapon;  // modes may equip directly
  write_save([&](eng::ConfigFile& cfg) {
    cfg.set_value("player", "wood", int64_t(wood));
    cfg.set_value("player", "stone", int64_t(stone));
    cfg.set_value("player", "money", int64_t(money));
    cfg.set_value("player", "weapons", weapons_text(owned));
    cfg.set_value("player", "weapon", weapon_equipped);
  });
  _save_due = false;
  _saved_once = true;
  _last_save_ms = _now_ms();
  ++save_writes;
}

// The first change after a quiet second is written at once; later ones wait for the second
// to pass, so a killed run loses at most the last second.
void HUD::mark_progress() {
  _save_due = true;
  _save_tick();
}

void HUD::_save_tick() {
  // The first save does not wait, as there is no earlier write to measure from. A change held back
  // here is written only by a later tick, a later mark_progress or flush_save, so the tick has to
  // keep being called.
  if (_save_due && (!_saved_once || _now_ms() - _last_save_ms >= SAVE_COALESCE_MS)) save_state();
}

void HUD::flush_save() {
  if (_save_due) save_state();
}

void HUD::exit_tree() {
  flush_save();
  eng::UiLayer::exit_tree();
}

// Sets the members directly instead of using add_wood and its like, so loading does not mark
// progress and cause a write. The slot and money labels must exist by now.
void HUD::load_state() {
  eng::ConfigFile cfg;
  if (!read_save(cfg)) return;
  wood = static_cast<int>(cfg.get_int_in("player", "wood", 0, 0, INT32_MAX));
  stone = static_cast<int>(cfg.get_int_in("player", "stone", 0, 0, INT32_MAX));
  money = static_cast<int>(cfg.get_int_in("player", "money", 0, 0, INT32_MAX));
  _load_weapons(cfg);
  _refresh_slots();
  _update_money();
}

void HUD::_load_weapons(const eng::ConfigFile& cfg) {
  // The owned list is filled first because the equipped weapon is checked against it below; an
  // empty key means bare hands and needs no owner.
  for (const std::string& k : parse_weapons(cfg.get_string("player", "weapons", ""))) owned[k] = true;
  const std::string w = cfg.get_string("player", "weapon", "");
  auto it = owned.find(w);
  if (w.empty() || (it != owned.end() && it->second))
    weapon_equipped = w;
  else
    eng::log("SAVE weapon=", w, " not owned, bare hands");
}

// The saved weapon goes into the player's hand once the player is linked.
void HUD::_restore_weapon() {
  if (_weapon_restored || !player) return;
  // Set even when there is nothing to equip, since from here on save_state takes the weapon from
  // the player.
  _weapon_restored = true;
  if (!weapon_equipped.empty()) player->equip(weapon_equipped);
}

void HUD::load_skins() {
  eng::ConfigFile cfg;
  if (!read_save(cfg)) return;
  skins_owned = parse_owned(cfg.get_string("player", "owned", "0"));
  const int64_t e = cfg.get_int("player", "skin", 0);
  // The range test comes before the index, and a skin that is not owned leaves skin_equipped as it
  // was.
  if (e >= 0 && e < SKIN_COUNT && skins_owned[e]) skin_equipped = static_cast<int>(e);
}

void HUD::_save_skins() {
  write_save([&](eng::ConfigFile& cfg) {
    cfg.set_value("player", "owned", owned_text(skins_owned));
    cfg.set_value("player", "skin", int64_t(skin_equipped));
  });
}

void HUD::_read_saved_body() {
  eng::ConfigFile cfg;
  // -1 means no choice. The index is not compared with body_list here; _body_path does that and
  // falls back to the default body.
  body_sel = read_save(cfg) ? static_cast<int>(cfg.get_int_in("player", "body", -1, -1, INT32_MAX)) : -1;
  eng::log("BODY restored sel=", body_sel, " of ", body_list.size());
}

}  // namespace jz
