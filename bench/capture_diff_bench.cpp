// Mean absolute pixel difference of the same-named PNG captures in two folders, as a
// percentage of full scale per channel, one line each, then the largest. Run by hand:
// build/bench/bench_capture_diff BEFORE_DIR AFTER_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image.h"

namespace {

// -1 when the pictures cannot be compared (missing, or of different sizes).
double mean_abs_diff_pct(const std::string& a_path, const std::string& b_path) {
  auto a = eng::Image::load(a_path), b = eng::Image::load(b_path);
  if (!a || !b || a->width() != b->width() || a->height() != b->height()) return -1.0;
  double sum = 0.0;
  for (int y = 0; y < a->height(); ++y)
    for (int x = 0; x < a->width(); ++x) {
      const glm::vec4 p = a->get_pixel(x, y), q = b->get_pixel(x, y);
      sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
    }
  return 100.0 * sum / (3.0 * a->width() * a->height());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BEFORE_DIR AFTER_DIR\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(argv[1], ec))
    if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
  if (ec || names.empty()) {
    std::fprintf(stderr, "DIFF no captures in %s\n", argv[1]);
    return 2;
  }
  std::sort(names.begin(), names.end());
  double worst = 0.0;
  std::string worst_name;
  int failed = 0;
  for (const std::string& n : names) {
    const double d = mean_abs_diff_pct(std::string(argv[1]) + "/" + n, std::string(argv[2]) + "/" + n);
    if (d < 0) {
      std::printf("DIFF %s missing_or_resized\n", n.c_str());
      ++failed;
      continue;
    }
    std::printf("DIFF %s mean_abs_pct=%.3f\n", n.c_str(), d);
    if (d > worst) worst = d, worst_name = n;
  }
  std::printf("DIFF_MAX %s mean_abs_pct=%.3f compared=%zu unmatched=%d\n", worst_name.c_str(), worst,
              names.size() - failed, failed);
  return failed ? 1 : 0;
}
