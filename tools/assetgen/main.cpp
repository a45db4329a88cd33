// jazira-assetgen: writes every generated file under ui/ and assets/ of the project.
//   jazira-assetgen --root <project root> [--only <path substring>] [--threads N]
// Output is the same bytes on every run; the work is spread over the machine's cores.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/makers.h"

using namespace jz::assetgen;

namespace {

struct Options {
  std::string root = ".";
  std::string only;
  // 0 means that no count was given, and main then uses the number of hardware threads.
  unsigned threads = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option standing last has no value to read, so it falls through to the error branch
    // instead of reading past the arguments.
    bool has_value = i + 1 < argc;
    if (a == "--root" && has_value) {
      o.root = argv[++i];
    } else if (a == "--only" && has_value) {
      o.only = argv[++i];
    } else if (a == "--threads" && has_value) {
      // atoi gives 0 for text that is not a number, and max raises that to 1. So "--threads 0"
      // means one thread, not the per-core default.
      o.threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      eng::log("ASSETGEN unknown argument ", a, " (use --root DIR, --only TEXT, --threads N)");
      return false;
    }
  }
  return true;
}

bool run_maker(const AssetSpec& a, const std::string& path) {
  // With no default case, a compiler that warns about unhandled enum values can point here when a
  // Maker is added.
  switch (a.maker) {
    case Maker::Sky:
      return make_sky(path);
    case Maker::Texture:
      return make_texture(a.item, path);
    case Maker::Label:
      return make_label(a.item, path);
    case Maker::Icon:
      return make_icon(a.item, path);
    case Maker::Picture:
      return make_picture(a.item, path);
    case Maker::Bust:
      return make_bust(a.item, path);
    case Maker::Body:
      return make_body(a.item, path);
    case Maker::BodyTex:
      return make_body_texture(a.item, path);
    case Maker::Clip:
      return make_clip(a.item, path);
    case Maker::Sound:
      return make_sound(a.item, path);
  }
  return false;
}

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  auto t0 = std::chrono::steady_clock::now();
  Options opt;
  // Exit code 2 means bad arguments; 1 means a missing font or at least one failed asset.
  if (!parse(argc, argv, opt)) return 2;
  std::filesystem::path root = std::filesystem::absolute(opt.root);

  // Label images cannot be made without the UI font, so stop before writing anything.
  std::filesystem::path font = root / FONT_PATH;
  if (!std::filesystem::is_regular_file(font)) {
    eng::log("ASSETGEN missing font ", font.string(),
             " - label images need it; scripts/install-deps copies it from the npm package"
             " @expo-google-fonts/ibm-plex-sans-arabic (700Bold/IBMPlexSansArabic_700Bold.ttf)");
    return 1;
  }
  // Has to happen before the threads start, because the label maker reads this path from them.
  set_font_file(font.string());

  // An --only text that matches no path leaves the list empty: no thread starts and the run ends
  // with files=0 and exit code 0.
  std::vector<AssetSpec> jobs;
  for (AssetSpec& a : all_assets())
    if (opt.only.empty() || a.path.find(opt.only) != std::string::npos) jobs.push_back(a);

  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
  unsigned threads = opt.threads ? opt.threads : std::max(1u, std::thread::hardware_concurrency());
  std::atomic<size_t> next{0};
  std::mutex failed_mutex;
  std::vector<std::string> failed;
  auto worker = [&] {
    // fetch_add hands an index to one worker only, so no job runs twice and a slow one does not
    // hold up the rest. The job list is no longer changed at this point and can be read without a
    // lock.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      const AssetSpec& a = jobs[i];
      if (!run_maker(a, (root / a.path).string())) {
        std::lock_guard lock(failed_mutex);
        failed.push_back(a.path);
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts no more threads than there are jobs: 3 jobs with 16 threads allowed start 3.
  for (unsigned t = 0; t < std::min<size_t>(threads, jobs.size()); ++t) pool.emplace_back(worker);
  // After the joins no worker can touch the failed list, so it is read below without the mutex.
  for (auto& t : pool) t.join();

  // Workers fail in no fixed order; sorting keeps the log the same from run to run.
  std::sort(failed.begin(), failed.end());
  for (const std::string& f : failed) eng::log("ASSETGEN failed ", f);
  eng::log("ASSETGEN done files=", jobs.size() - failed.size(), " failed=", failed.size(),
           " threads=", threads, " ms=", eng::fixed(ms_since(t0), 0));
  return failed.empty() ? 0 : 1;
}
