#include "hud/saved_state.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "hud/hud.h"

namespace jz {

bool read_save(eng::ConfigFile& cfg) { return cfg.load(eng::save_file_path()); }

void write_save(const std::function<void(eng::ConfigFile&)>& change) {
  eng::rewrite(eng::save_file_path(), change);  // a failed write leaves the values in memory only
}

void HUD::save_state() {
  write_save([&](eng::ConfigFile& cfg) {
    cfg.set_value("player", "wood", int64_t(wood));
    cfg.set_value("player", "stone", int64_t(stone));
    cfg.set_value("player", "money", int64_t(money));
  });
}

void HUD::load_state() {
  eng::ConfigFile cfg;
  if (!read_save(cfg)) return;
  wood = static_cast<int>(cfg.get_int_in("player", "wood", 0, 0, INT32_MAX));
  stone = static_cast<int>(cfg.get_int_in("player", "stone", 0, 0, INT32_MAX));
  money = static_cast<int>(cfg.get_int_in("player", "money", 0, 0, INT32_MAX));
  _refresh_slots();
  _update_money();
}

void HUD::load_skins() {
  eng::ConfigFile cfg;
  if (!read_save(cfg)) return;
  skins_owned = parse_owned(cfg.get_string("player", "owned", "0"));
  const int64_t e = cfg.get_int("player", "skin", 0);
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
  body_sel = read_save(cfg) ? static_cast<int>(cfg.get_int_in("player", "body", -1, -1, INT32_MAX)) : -1;
  eng::log("BODY restored sel=", body_sel, " of ", body_list.size());
}

}  // namespace jz
