#pragma once
// Statistics of a grid of biome codes: inscribed radii and value percentiles.
#include <algorithm>
#include <deque>
#include <vector>

namespace jz::biomemap {

// Largest side-step distance of a cell of code b from any cell of another code, in steps.
// 0 when b is absent or covers the whole grid (nothing to measure from).
inline int inscribed_steps(const std::vector<int>& codes, int w, int h, int b) {
  std::vector<int> dist(codes.size(), -1);
  std::deque<int> open;
  for (int k = 0; k < w * h; ++k)
    if (codes[size_t(k)] != b) {
      dist[size_t(k)] = 0;
      open.push_back(k);
    }
  if (open.empty()) return 0;
  int best = 0;
  const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
  while (!open.empty()) {
    int k = open.front();
    open.pop_front();
    int x = k % w, y = k / w;
    for (int d = 0; d < 4; ++d) {
      int nx = x + dx[d], ny = y + dy[d];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      int n = ny * w + nx;
      if (dist[size_t(n)] >= 0) continue;
      dist[size_t(n)] = dist[size_t(k)] + 1;
      best = std::max(best, dist[size_t(n)]);
      open.push_back(n);
    }
  }
  return best;
}

// The value at position floor(n * q) of the sorted list.
inline double at_fraction(const std::vector<double>& sorted, double q) {
  size_t i = size_t(double(sorted.size()) * q);
  return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace jz::biomemap
