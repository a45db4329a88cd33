#pragma once
// Fingers tracked by their device and id from down to up. The game numbers fingers from 0
// in the order they went down, reusing the lowest free number.
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

struct FingerKey {
  int64_t device = 0;
  int64_t finger = 0;
  bool operator==(const FingerKey&) const = default;
};

class FingerTracker {
 public:
  // The finger's index; a finger already down keeps its index.
  int down(FingerKey k);
  // The index of a finger that is down, or nothing.
  std::optional<int> find(FingerKey k) const;
  // Frees the finger's index and returns it; nothing for a finger never seen going down.
  std::optional<int> up(FingerKey k);
  // Frees and returns the indices of the device's fingers that are not in still_down
  // (their finger-up was lost).
  std::vector<int> drop_missing(int64_t device, const std::vector<int64_t>& still_down);
  // Frees every finger and returns their indices.
  std::vector<int> drop_all();
  int held() const;

 private:
  std::vector<std::optional<FingerKey>> slots_;  // slot i holds the finger with index i
};

}  // namespace eng
