// The game recorded through SDL's disk audio driver: silent up to a chop, the chop at its hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "tests/support/run_game.h"

namespace {

uint64_t logged_at(const jztest::GameRun& run, const std::string& prefix) {
  const std::vector<std::string> lines = run.with_prefix(prefix);
  if (lines.empty()) return 0;
  return std::stoull(lines.front().substr(lines.front().find("at=") + 3));
}

TEST(ChopSound, TheRecordingIsSilentBeforeTheHitAndCarriesTheChop) {
  const auto dir = jztest::scratch_dir("chop_sound");
  const std::string raw = (dir / "out.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  const jztest::GameRun run = jztest::run_game("--chopsound", dir, 240);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  ASSERT_TRUE(run.has_line("CHOPSOUND_DONE")) << run.out;
  ASSERT_FALSE(run.with_prefix("AUDIO open driver=disk").empty()) << run.out;
  const uint64_t quiet = logged_at(run, "CHOPSOUND quiet"), hit = logged_at(run, "SOUND chop");
  ASSERT_GT(hit, quiet + eng::MIX_RATE * 2) << run.out;

  std::ifstream f(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<float> frames(bytes.size() / sizeof(float));
  std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
  const size_t n = frames.size() / 2;
  auto level = [&](size_t i) { return std::max(std::fabs(frames[2 * i]), std::fabs(frames[2 * i + 1])); };
  // The device plays silence while the game is slow to feed it (loading, a loaded machine),
  // which only moves sounds later in the recording: the chop starts at or after its mixed
  // position, by however long the game stalled.
  size_t onset = size_t(hit);
  while (onset < n && level(onset) < 1e-3f) ++onset;
  ASSERT_LT(onset, n) << "no sound after the hit, frames=" << n;
  float peak = 0.0f;
  for (size_t i = onset; i < std::min(n, onset + eng::MIX_RATE / 10); ++i) peak = std::max(peak, level(i));
  EXPECT_GT(peak, 0.3f) << "the chop is loud at its hit";
  // Everything mixed between the quiet mark and the hit is silence.
  const size_t span = size_t(double(hit - quiet) * 0.9);
  float before = 0.0f;
  for (size_t i = onset - std::min(onset, span); i < onset; ++i) before = std::max(before, level(i));
  EXPECT_LT(before, 1e-4f) << "sound in the " << span << " frames before the chop";
}

}  // namespace
