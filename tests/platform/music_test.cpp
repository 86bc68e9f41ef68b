// Wave music: open by game name, play once, stop, close, on a generated file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Music.h"

namespace fs = std::filesystem;

namespace {

using namespace plat;

// A 16-bit mono PCM wave file holding the given samples.
std::vector<char> WaveBytes(const std::vector<int16_t>& samples, uint32_t rate) {
  std::vector<char> b;
  // Writes the low n bytes of v, least significant first, which is the byte order RIFF files use
  // for their numbers.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto id = [&](const char* s) { b.insert(b.end(), s, s + 4); };
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  id("RIFF");
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk with its
  // header, 8 for the data header, then the samples. Four samples make 4 + 24 + 8 + 8 = 44.
  put(4 + 24 + 8 + data_bytes, 4);
  id("WAVE");
  id("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  // Bytes per second is the rate times the two bytes of a mono 16-bit frame, so 22050 gives 44100.
  // It has to agree with the block size of 2 written next.
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  id("data");
  put(data_bytes, 4);
  for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
  return b;
}

// Each test gets its own data folder with one four-sample wave in it. Output is set to kNone, so
// the tests pull the samples through Render and can compare them exactly.
class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test runs that overlap out of each other's folders.
    root_ = fs::temp_directory_path() / ("gv_music_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Audio");
    SetDataFolder(root_);
    SetDefaultSoundOutput(SoundOutput::kNone);
    const auto bytes = WaveBytes({1000, 2000, 3000, 4000}, 22050);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test opens it.
    std::ofstream(root_ / "Audio/music.wav", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    // Devices are closed first, while the output setting and folder they were opened with still
    // stand.
    MciCloseAll();
    SetDefaultSoundOutput(SoundOutput::kSdl);
    SetDataFolder({});
    fs::remove_all(root_);
  }
  std::vector<int16_t> Render(MCIDEVICEID id, uint32_t frames) {
    // Filled with -1 so that a frame the output leaves untouched can't pass for silence, which is
    // 0.
    std::vector<int16_t> out(frames, -1);
    MciOutput(id)->Render(out.data(), frames);  // the output takes the wave's mono 16-bit format
    return out;
  }
  fs::path root_;
};

TEST_F(MusicTest, OpensPlaysOnceStopsAndCloses) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(MciOpen("WaveAudio", "audio\\music.wav", &id), MCIERR_NONE);
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(MciIsPlaying(id)) << "opening does not start it";
  EXPECT_EQ(Render(id, 2), (std::vector<int16_t>{0, 0}));

  ASSERT_EQ(MciPlay(id), MCIERR_NONE);
  EXPECT_TRUE(MciIsPlaying(id));
  // Six frames are asked of a four-sample wave: the tail is zeros, and running off the end clears
  // the playing state without a stop.
  EXPECT_EQ(Render(id, 6), (std::vector<int16_t>{1000, 2000, 3000, 4000, 0, 0})) << "once, no loop";
  EXPECT_FALSE(MciIsPlaying(id));

  // Playing again after the natural end needs no seek; the first sample comes out again.
  ASSERT_EQ(MciPlay(id), MCIERR_NONE);
  EXPECT_EQ(Render(id, 2), (std::vector<int16_t>{1000, 2000}));
  ASSERT_EQ(MciStop(id), MCIERR_NONE);
  EXPECT_FALSE(MciIsPlaying(id));
  EXPECT_EQ(Render(id, 1), (std::vector<int16_t>{0}));
  ASSERT_EQ(MciPlay(id), MCIERR_NONE);
  EXPECT_EQ(Render(id, 1), (std::vector<int16_t>{1000})) << "a stopped device starts again from the top";

  ASSERT_EQ(MciClose(id), MCIERR_NONE);
  // After closing, the id is dead: it has no output, and play, stop and a second close each return
  // a code.
  EXPECT_EQ(MciOutput(id), nullptr);
  EXPECT_EQ(MciPlay(id), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(MciStop(id), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(MciClose(id), MCIERR_INVALID_DEVICE_ID);
  EXPECT_FALSE(MciIsPlaying(id));
}

TEST_F(MusicTest, OpeningFailsWithACodeAndNoDevice) {
  // This file exists but has no RIFF header, which separates the invalid-file code from the
  // not-found one.
  std::ofstream(root_ / "Audio/noise.wav") << "not a wave at all";
  struct Case {
    const char* type;
    const char* element;
    MCIERROR expected;
  } cases[] = {
      {"WaveAudio", "audio\\missing.wav", MCIERR_FILE_NOT_FOUND},
      {"WaveAudio", "..\\music.wav", MCIERR_FILE_NOT_FOUND},
      {"WaveAudio", "audio\\noise.wav", MCIERR_INVALID_FILE},
      {"Sequencer", "audio\\music.wav", MCIERR_INVALID_DEVICE_NAME},
  };
  for (const Case& c : cases) {
    // Starts at 99 so that the check below proves a failed open writes 0 to the id.
    MCIDEVICEID id = 99;
    EXPECT_EQ(MciOpen(c.type, c.element, &id), c.expected) << c.element;
    EXPECT_EQ(id, 0u) << c.element;
  }
  EXPECT_EQ(MciOpen("WaveAudio", "audio\\music.wav", nullptr), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(MciPlay(0), MCIERR_INVALID_DEVICE_ID);
}

// SDL's dummy driver has one output only, as some real ones do: a device is
// closed before the next opens, as the game does with its effects device.
TEST_F(MusicTest, PlaysThroughSdlAndGivesTheOutputBackOnClose) {
  SetDefaultSoundOutput(SoundOutput::kSdl);
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the text getenv points to. The pointer itself is later
  // used just to tell unset from set.
  const std::string keep = driver ? driver : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  MCIDEVICEID a = 0, b = 0;
  ASSERT_EQ(MciOpen("waveaudio", "Audio\\MUSIC.WAV", &a), MCIERR_NONE);
  EXPECT_EQ(MciPlay(a), MCIERR_NONE);
  EXPECT_EQ(MciClose(a), MCIERR_NONE);
  ASSERT_EQ(MciOpen("WAVEAUDIO", "audio/music.wav", &b), MCIERR_NONE);
  // The second device gets a new id although the first is already closed, so a stale id can't
  // reach it.
  EXPECT_NE(a, b);
  EXPECT_EQ(MciClose(b), MCIERR_NONE);
  if (driver)
    ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
