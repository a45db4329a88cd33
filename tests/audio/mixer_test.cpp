// The mixer's voices, pan, loops, gain glides and limit, and the sound file reader.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

using namespace eng;

namespace {

// Equal samples make each output value a direct reading of the gains applied, whatever the
// position in the sound.
std::shared_ptr<const Sound> constant(float v, size_t n) {
  auto s = std::make_shared<Sound>();
  s->samples.assign(n, v);
  return s;
}

std::vector<float> mix(Mixer& m, int frames) {
  // Two floats a frame, left then right, so frame t is at 2t and 2t + 1. The 99 fill exposes
  // samples the mixer leaves unwritten or adds to.
  std::vector<float> out(2 * size_t(frames), 99.0f);
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, VoicesAddAndPanWithEqualPower) {
  struct Case {
    float pan, left, right;
  };
  // Two voices of 0.1 give 0.2 a side in the centre. Fully to one side the gain is the square root
  // of 2, about 0.2828, which keeps the power: 0.2² + 0.2² = 0.2828² = 0.08.
  const Case cases[] = {{0.0f, 0.2f, 0.2f}, {-1.0f, 0.2f * 1.41421f, 0.0f}, {1.0f, 0.0f, 0.2f * 1.41421f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    Mixer m;
    m.play(constant(0.1f, 100), 1.0f, c.pan);
    m.play(constant(0.1f, 100), 1.0f, c.pan);
    const std::vector<float> out = mix(m, 10);
    EXPECT_NEAR(out[0], c.left, 1e-4);
    EXPECT_NEAR(out[1], c.right, 1e-4);
  }
}

TEST(Mixer, OneShotsEndAndLoopsWrap) {
  Mixer m;
  const int once = m.play(constant(0.25f, 30));
  const int loop = m.play(constant(0.25f, 30), 1.0f, 0.0f, true);
  // 50 frames run past the 30 of the sound: at frame 20 both voices sound, and at frame 40 the
  // loop is 10 frames into its second pass.
  std::vector<float> out = mix(m, 50);
  EXPECT_NEAR(out[2 * 20], 0.5f, 1e-4);
  EXPECT_NEAR(out[2 * 40], 0.25f, 1e-4) << "past its end only the loop sounds";
  EXPECT_FALSE(m.is_playing(once));
  EXPECT_TRUE(m.is_playing(loop));
  m.stop(loop);
  out = mix(m, 10);
  EXPECT_EQ(out[0], 0.0f) << "the buffer is cleared, not added to";
  EXPECT_EQ(m.playing(), 0);
  // 50 + 10: frames count even when no voice is left to fill them.
  EXPECT_EQ(m.frames_mixed(), 60u);
}

TEST(Mixer, GainGlidesMasterScalesAndLoudSumsAreLimited) {
  Mixer m;
  const int v = m.play(constant(0.5f, 2000), 1.0f, 0.0f, true);
  m.set_gain(v, 0.0f);
  // The gain moves over the frames of a mix, so the first frame is still near the old level of 0.5
  // and the last has reached 0.
  std::vector<float> out = mix(m, 400);
  EXPECT_GT(out[0], 0.4f) << "no jump at once";
  EXPECT_EQ(out[2 * 399], 0.0f) << "silent within 5 ms";
  m.set_gain(v, 1.0f);
  m.volume = 0.5f;
  out = mix(m, 400);
  EXPECT_NEAR(out[2 * 399], 0.25f, 1e-4);
  m.volume = 1.0f;
  // The raw levels asked for add up to 0.5 + 10 * 0.9 = 9.5. The limit must hold that at full
  // scale without pushing it far below, hence both bounds.
  for (int i = 0; i < 10; ++i) m.play(constant(0.9f, 100));
  out = mix(m, 10);
  EXPECT_LE(out[0], 1.0f) << "nine voices at 0.9 never pass full scale";
  EXPECT_GT(out[0], 0.9f);
}

TEST(Mixer, FullVoicesDropTheOldestOneShotAndMissingSoundsPlayNothing) {
  Mixer m;
  // The loop is started before the one-shots, so it is the oldest voice. That it survives shows
  // loops are passed over when a voice has to give way.
  const int loop = m.play(constant(0.01f, 10), 1.0f, 0.0f, true);
  const int first = m.play(constant(0.01f, 10));
  for (int i = 2; i < Mixer::MAX_VOICES; ++i) m.play(constant(0.01f, 10));
  EXPECT_EQ(m.playing(), Mixer::MAX_VOICES);
  const int extra = m.play(constant(0.01f, 10));
  EXPECT_NE(extra, 0);
  EXPECT_FALSE(m.is_playing(first));
  EXPECT_TRUE(m.is_playing(loop));
  // 0 means that nothing was started, for a null sound as well as one without samples, so it can't
  // be the id of a voice.
  EXPECT_EQ(m.play(nullptr), 0);
  EXPECT_EQ(m.play(std::make_shared<Sound>()), 0);
}

// Writes the 44-byte header and then the samples as 16-bit data. The bits argument changes only
// what the header claims, not the data or the block sizes. Numbers go out in host byte order,
// which matches the format on little-endian machines.
void write_wav(const std::string& path, int channels, int rate, const std::vector<int16_t>& pcm,
               int bits = 16) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The size field leaves out itself and the tag before it: 44 - 8 = 36 bytes of header, plus the
  // data.
  u32(36 + uint32_t(pcm.size() * 2));
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(uint16_t(bits));
  f.write("data", 4);
  u32(uint32_t(pcm.size() * 2));
  f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
}

TEST(Wav, ReadsMonoAndMixesStereoDownAndRefusesOtherFormats) {
  const auto dir = std::filesystem::temp_directory_path() / ("wav_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string mono = (dir / "mono.wav").string(), stereo = (dir / "stereo.wav").string();
  write_wav(mono, 1, MIX_RATE, {16384, -16384, 0});
  // Samples divide by 32768 and the two channels are averaged: (0.5 + 0) / 2 = 0.25 and (-1 - 1) /
  // 2 = -1. These are exact in float, so the checks need no tolerance.
  write_wav(stereo, 2, MIX_RATE, {16384, 0, -32768, -32768});
  auto m = load_wav(mono);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->samples, (std::vector<float>{0.5f, -0.5f, 0.0f}));
  auto s = load_wav(stereo);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->samples, (std::vector<float>{0.25f, -1.0f}));

  const std::string slow = (dir / "slow.wav").string(), eight = (dir / "eight.wav").string(),
                    junk = (dir / "junk.wav").string(), cut = (dir / "cut.wav").string();
  // A rate other than the mixer's is refused, not resampled.
  write_wav(slow, 1, 22050, {1, 2});
  write_wav(eight, 1, MIX_RATE, {1, 2}, 8);
  std::ofstream(junk) << "not a sound";
  write_wav(cut, 1, MIX_RATE, std::vector<int16_t>(100, 5));
  // The whole file is 44 + 200 = 244 bytes. Cutting it to 60 leaves 16 bytes of data where the
  // header promises 200.
  std::filesystem::resize_file(cut, 60);  // the data chunk claims more than the file holds
  testing::internal::CaptureStdout();
  for (const std::string& bad : {slow, eight, junk, cut, (dir / "missing.wav").string()})
    EXPECT_FALSE(load_wav(bad)) << bad;
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("AUDIO bad_wav"), std::string::npos) << out;
  EXPECT_NE(out.find("AUDIO missing sound"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
