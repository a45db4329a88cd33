#include "engine/ui/draw_batches.h"

#include <algorithm>

namespace eng {

void DrawBatches::reset() { batches_.clear(); }

int DrawBatches::add(glm::vec2 lo, glm::vec2 hi, int kind) {
  auto overlaps = [&](const Box& b) {
    return lo.x < b.hi.x && b.lo.x < hi.x && lo.y < b.hi.y && b.lo.y < hi.y;
  };
  // The latest batch holding a quad this one overlaps bounds it; earlier ones bound it less.
  int first = 0;
  for (int b = int(batches_.size()) - 1; b >= 0; --b)
    if (std::any_of(batches_[size_t(b)].begin(), batches_[size_t(b)].end(), overlaps)) {
      first = b + (b % KINDS == kind ? 0 : 1);
      break;
    }
  const int batch = first + (kind - first % KINDS + KINDS) % KINDS;
  if (batches_.size() <= size_t(batch)) batches_.resize(size_t(batch) + 1);
  batches_[size_t(batch)].push_back({lo, hi});
  return batch;
}

}  // namespace eng
