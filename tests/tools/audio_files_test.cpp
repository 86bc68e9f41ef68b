// The synthesised sounds and music: format, lengths, levels, seamless loops,
// the character of each sound, and identical bytes from every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/makedata/audio_dsp.h"
#include "tools/makedata/audio_sounds.h"

namespace {

using makedata::audio::SoundFile;

// Reads a WAV file the way the game does: RIFF/WAVE, a "fmt " chunk of at
// least 16 bytes, then the "data" chunk anywhere inside the RIFF chunk.
struct WavInfo {
  uint16_t format = 0, channels = 0, block_align = 0, bits = 0;
  uint32_t rate = 0, bytes_per_second = 0;
  std::vector<int16_t> samples;
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

std::optional<WavInfo> ParseWav(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  const size_t riff_end = std::min(b.size(), size_t{8} + Le32(b, 4));
  WavInfo info;
  bool have_fmt = false, have_data = false;
  for (size_t at = 12; at + 8 <= riff_end;) {
    const uint32_t size = Le32(b, at + 4);
    if (at + 8 + size > riff_end) return std::nullopt;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      if (size < 16) return std::nullopt;
      info.format = Le16(b, at + 8);
      info.channels = Le16(b, at + 10);
      info.rate = Le32(b, at + 12);
      info.bytes_per_second = Le32(b, at + 16);
      info.block_align = Le16(b, at + 20);
      info.bits = Le16(b, at + 22);
      have_fmt = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      for (size_t i = 0; i + 1 < size; i += 2)
        info.samples.push_back(static_cast<int16_t>(Le16(b, at + 8 + i)));
      have_data = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!have_fmt || !have_data) return std::nullopt;
  return info;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

struct Expected {
  const char* path;
  bool loop;
  int min_ms, max_ms;
};

// The game's load order, with the lengths that make sense for each use.
const Expected kExpected[] = {
    {"Audio/whistle1.wav", false, 250, 1200},       {"Audio/whistle2.wav", false, 250, 1200},
    {"Audio/finalwhistle1.wav", false, 1500, 4500}, {"Audio/kick1.wav", false, 100, 500},
    {"Audio/kick2.wav", false, 100, 600},           {"Audio/bounce1.wav", false, 80, 500},
    {"Audio/mu1x.wav", true, 4000, 12000},          {"Audio/mu2x.wav", true, 4000, 12000},
    {"Audio/gl1_Lc.wav", true, 4000, 12000},        {"Audio/gl1_Rc.wav", true, 4000, 12000},
    {"Audio/oh1_mono.wav", false, 1200, 4000},      {"Audio/bo1_mono.wav", false, 1200, 4500},
    {"Audio/menu_L.wav", false, 30, 400},           {"Audio/menu_R.wav", false, 30, 400},
    {"Audio/post1.wav", false, 600, 3000},
};

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  to = std::min(to, s.size());
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

int Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(int{v}));
  return peak;
}

// Dominant frequency of a stretch, from its rate of zero crossings.
double CrossingHz(const std::vector<int16_t>& s, size_t from, size_t to) {
  to = std::min(to, s.size());
  if (to <= from + 1) return 0;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings * 22050.0 / 2.0 / static_cast<double>(to - from);
}

size_t At(int ms) { return static_cast<size_t>(ms) * 22050 / 1000; }

// The files the build wrote into the game folder, read once per process.
class AudioFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sounds_ = new std::vector<SoundFile>;
    for (const Expected& e : kExpected) sounds_->push_back({e.path, {}, e.loop});
    sounds_->push_back({"Audio/music.wav", {}, false});
    for (SoundFile& f : *sounds_) {
      const auto wav = ParseWav(ReadBytes(std::string(GV_GAME_DIR) + "/" + f.path));
      if (wav) f.samples = wav->samples;
    }
  }
  static void TearDownTestSuite() {
    delete sounds_;
    sounds_ = nullptr;
  }
  static const SoundFile& Get(const std::string& path) {
    for (const SoundFile& f : *sounds_)
      if (f.path == path) return f;
    static const SoundFile none;
    ADD_FAILURE() << "no sound " << path;
    return none;
  }
  static std::vector<SoundFile>* sounds_;
};
std::vector<SoundFile>* AudioFiles::sounds_ = nullptr;

TEST_F(AudioFiles, SynthesisIsDeterministicAndInLoadOrder) {
  // The build ran the builder in its own process; synthesising again here
  // must give the same bytes, file by file, in the game's load order.
  const std::vector<SoundFile> again = makedata::audio::SynthesiseSounds();
  ASSERT_EQ(again.size(), std::size(kExpected));
  for (size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(kExpected[i].path);
    EXPECT_EQ(again[i].path, kExpected[i].path);
    EXPECT_EQ(again[i].loop, kExpected[i].loop);
    EXPECT_TRUE(ReadBytes(std::string(GV_GAME_DIR) + "/" + again[i].path) ==
                makedata::audio::EncodeWav(again[i].samples));
  }
}

TEST_F(AudioFiles, MusicSynthesisIsDeterministic) {
  const SoundFile music = makedata::audio::SynthesiseMusic();
  EXPECT_EQ(music.path, "Audio/music.wav");
  EXPECT_TRUE(ReadBytes(std::string(GV_GAME_DIR) + "/Audio/music.wav") ==
              makedata::audio::EncodeWav(music.samples));
}

TEST_F(AudioFiles, EveryFileIsPcm16MonoAt22050WithItsLength) {
  for (const SoundFile& f : *sounds_) {
    SCOPED_TRACE(f.path);
    const auto wav = ParseWav(ReadBytes(std::string(GV_GAME_DIR) + "/" + f.path));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 22050u);
    EXPECT_EQ(wav->bytes_per_second, 44100u);
    EXPECT_EQ(wav->block_align, 2);
    EXPECT_EQ(wav->bits, 16);
    int min_ms = 50000, max_ms = 75000;  // the title music: about a minute
    for (const Expected& e : kExpected)
      if (f.path == e.path) min_ms = e.min_ms, max_ms = e.max_ms;
    EXPECT_GE(f.samples.size(), At(min_ms));
    EXPECT_LE(f.samples.size(), At(max_ms));
  }
}

TEST_F(AudioFiles, LevelsAreHealthyAndNothingClips) {
  for (const SoundFile& f : *sounds_) {
    SCOPED_TRACE(f.path);
    const int peak = Peak(f.samples);
    EXPECT_LT(peak, 32000);  // headroom: never at full scale
    EXPECT_GT(peak, 12000);  // and not buried
    EXPECT_GT(Rms(f.samples, 0, f.samples.size()), 1000.0);
  }
}

TEST_F(AudioFiles, OneShotsStartAndEndInSilence) {
  for (const SoundFile& f : *sounds_) {
    if (f.loop) continue;
    SCOPED_TRACE(f.path);
    ASSERT_FALSE(f.samples.empty());
    EXPECT_LE(std::abs(int{f.samples.front()}), 200);
    EXPECT_LE(std::abs(int{f.samples.back()}), 50);
  }
}

TEST_F(AudioFiles, LoopsJoinWithoutAJump) {
  for (const SoundFile& f : *sounds_) {
    if (!f.loop) continue;
    SCOPED_TRACE(f.path);
    ASSERT_GT(f.samples.size(), At(1000));
    // The join must look like any other step of the sound, not a click.
    std::vector<int> steps;
    for (size_t i = 1; i < f.samples.size(); ++i) steps.push_back(std::abs(f.samples[i] - f.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int typical_large = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(f.samples.front() - f.samples.back()), typical_large);
    // No swell or gap at the seam: the level either side matches the rest.
    const double whole = Rms(f.samples, 0, f.samples.size());
    const size_t n = f.samples.size();
    EXPECT_GT(Rms(f.samples, 0, At(300)), whole * 0.5);
    EXPECT_GT(Rms(f.samples, n - At(300), n), whole * 0.5);
    EXPECT_LT(Rms(f.samples, 0, At(300)), whole * 2.0);
  }
}

TEST_F(AudioFiles, PairsAreDifferentSounds) {
  for (const auto& [a, b] :
       {std::pair{"Audio/mu1x.wav", "Audio/mu2x.wav"}, std::pair{"Audio/gl1_Lc.wav", "Audio/gl1_Rc.wav"},
        std::pair{"Audio/whistle1.wav", "Audio/whistle2.wav"},
        std::pair{"Audio/kick1.wav", "Audio/kick2.wav"}, std::pair{"Audio/menu_L.wav", "Audio/menu_R.wav"}}) {
    SCOPED_TRACE(a);
    EXPECT_NE(Get(a).samples, Get(b).samples);
  }
}

TEST_F(AudioFiles, WhistlesSingNearThreeKilohertz) {
  for (const char* path : {"Audio/whistle1.wav", "Audio/whistle2.wav", "Audio/finalwhistle1.wav"}) {
    SCOPED_TRACE(path);
    const auto& s = Get(path).samples;
    const double hz = CrossingHz(s, At(30), At(150));
    EXPECT_GT(hz, 2500.0);
    EXPECT_LT(hz, 4000.0);
  }
  // Full time is the long one, and it ends on its longest blast.
  EXPECT_GT(Get("Audio/finalwhistle1.wav").samples.size(), 2 * Get("Audio/whistle1.wav").samples.size());
  const auto& final = Get("Audio/finalwhistle1.wav").samples;
  EXPECT_GT(Rms(final, At(1800), At(2400)), Rms(final, 0, final.size()) * 0.7);
}

TEST_F(AudioFiles, BallSoundsAreLowAndShort) {
  for (const char* path : {"Audio/kick1.wav", "Audio/kick2.wav", "Audio/bounce1.wav"}) {
    SCOPED_TRACE(path);
    const auto& s = Get(path).samples;
    EXPECT_LT(CrossingHz(s, 0, s.size()), 900.0);
    // Most of the energy in the first tenth of a second.
    EXPECT_GT(Rms(s, 0, At(60)), 4 * Rms(s, At(100), s.size()));
  }
  // The hard kick is the brighter and the fuller; the bounce the duller.
  const auto& kick = Get("Audio/kick1.wav").samples;
  const auto& hard = Get("Audio/kick2.wav").samples;
  const auto& bounce = Get("Audio/bounce1.wav").samples;
  EXPECT_GT(CrossingHz(hard, 0, At(40)), CrossingHz(bounce, 0, At(40)));
  EXPECT_GT(hard.size(), kick.size());
}

TEST_F(AudioFiles, PostRingsOn) {
  const auto& s = Get("Audio/post1.wav").samples;
  // A clang keeps sounding well after the strike.
  EXPECT_GT(Rms(s, At(500), At(900)), Rms(s, 0, At(100)) * 0.1);
}

TEST_F(AudioFiles, MusicPlaysThroughout) {
  const auto& s = Get("Audio/music.wav").samples;
  const double whole = Rms(s, 0, s.size());
  for (int second = 0; second + 5 <= 58; second += 5) {
    SCOPED_TRACE(second);
    EXPECT_GT(Rms(s, At(second * 1000), At((second + 5) * 1000)), whole * 0.5);
  }
}

}  // namespace
