/*
 * Numbers the fingers that are down by their place in a vector of optional slots. down() fills the
 * first empty slot, while up() and drop_missing() empty one in place, so the other fingers keep
 * their numbers.
 */
#include "engine/input/fingers.h"

#include <algorithm>

namespace eng {

int FingerTracker::down(FingerKey k) {
  if (std::optional<int> i = find(k)) return *i;
  // With slots 0 and 2 held, the search stops at 1 and the new finger becomes 1.
  auto free = std::find(slots_.begin(), slots_.end(), std::nullopt);
  // Growing may move the slots to new storage, so the iterator that insert returns must replace
  // the old one.
  if (free == slots_.end()) free = slots_.insert(slots_.end(), std::nullopt);
  *free = k;
  return static_cast<int>(free - slots_.begin());
}

std::optional<int> FingerTracker::find(FingerKey k) const {
  auto it = std::find(slots_.begin(), slots_.end(), std::optional<FingerKey>(k));
  if (it == slots_.end()) return std::nullopt;
  return static_cast<int>(it - slots_.begin());
}

std::optional<int> FingerTracker::up(FingerKey k) {
  std::optional<int> i = find(k);
  if (i) slots_[*i].reset();
  return i;
}

std::vector<int> FingerTracker::drop_missing(int64_t device, const std::vector<int64_t>& still_down) {
  std::vector<int> lost;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const std::optional<FingerKey>& s = slots_[i];
    if (!s || s->device != device) continue;
    if (std::find(still_down.begin(), still_down.end(), s->finger) != still_down.end()) continue;
    slots_[i].reset();
    lost.push_back(static_cast<int>(i));
  }
  return lost;
}

std::vector<int> FingerTracker::drop_all() {
  std::vector<int> all;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]) all.push_back(static_cast<int>(i));
  slots_.clear();
  return all;
}

int FingerTracker::held() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return s.has_value(); }));
}

}  // namespace eng
