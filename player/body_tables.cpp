/*
 * Finds a weapon key's stance row: the key is cut to its base, the table scanned, and the default
 * row returned without a match.
 */
#include "player/body_tables.h"

namespace jz {

std::string_view weapon_base(std::string_view key) {
  size_t cut = key.find('_');
  return cut == std::string_view::npos || cut == 0 ? key : key.substr(0, cut);
}

const WeaponStance& weapon_stance(std::string_view key) {
  std::string_view base = weapon_base(key);
  for (const WeaponStance& w : WEAPON_STANCES)
    if (w.base == base) return w;
  return DEFAULT_STANCE;
}

}  // namespace jz
