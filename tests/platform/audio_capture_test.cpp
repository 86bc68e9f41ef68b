// The capture of everything the sound devices mix: one timeline, paced by
// presented frames under the virtual clock, written as a 16-bit stereo WAV.
#include "platform/AudioCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/DisplayHost.h"
#include "platform/SoundDevice.h"
#include "tests/shell/TempFolder.h"

namespace {

using namespace plat;

// Reads four bytes, lowest first. Only the top byte is widened to unsigned before its shift: the
// others fit in an int, while a top byte of 128 or more shifted by 24 would not. The index isn't
// checked, so at + 3 must lie inside b.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                               (static_cast<uint32_t>(b[at + 3]) << 24));
}

// A capture file's frames as (left, right) pairs, after checking its header.
std::vector<int16_t> ReadCapture(const std::vector<uint8_t>& file) {
  EXPECT_GE(file.size(), 44u);
  // EXPECT notes a failure but carries on, and ASSERT can't be used in a function that returns a
  // value, so a short file leaves here before the fixed offsets are read.
  if (file.size() < 44) return {};
  EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
  // A RIFF size leaves out the id and the size field itself, 8 bytes together.
  EXPECT_EQ(Le32(file, 4), file.size() - 8);
  EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
  // Two 16-bit fields are read as one word here: the format tag in the low half, the channel count
  // in the high half.
  EXPECT_EQ(Le32(file, 20) & 0xFFFF, 1u) << "PCM";
  EXPECT_EQ(Le32(file, 20) >> 16, 2u) << "stereo";
  EXPECT_EQ(Le32(file, 24), 22050u);
  // Bytes per second: 22050 frames of 4 bytes.
  EXPECT_EQ(Le32(file, 28), 88200u);
  // The low half is the 4 bytes of a stereo frame, the high half the 16 bits of a sample.
  EXPECT_EQ(Le32(file, 32), 4u | (16u << 16));
  EXPECT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);
  EXPECT_EQ(Le32(file, 40), file.size() - 44);
  // Left and right alternate, so the result has two values for each frame and frame i starts at 2
  // * i.
  std::vector<int16_t> samples((file.size() - 44) / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint16_t>(file[44 + 2 * i] | (file[45 + 2 * i] << 8)));
  return samples;
}

class AudioCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatform();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Kept apart from the text, so that TearDown can tell a variable set to nothing from one that
    // was not set. The text is copied because setenv may invalidate the pointer from getenv.
    had_driver_ = driver != nullptr;
    driver_ = driver ? driver : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    ResetPlatform();
    if (had_driver_)
      ::setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
    else
      ::unsetenv("SDL_AUDIODRIVER");
  }

  // Members are destroyed last to first, so both buffers go before the device that made them.
  struct Device {
    std::unique_ptr<SoundDevice> device;
    std::unique_ptr<SoundBuffer> primary;
    std::unique_ptr<SoundBuffer> sound;
  };
  // A device at 22,050 Hz 16-bit stereo with one full-volume mono sound of
  // `frames` samples of `value`.
  static Device Make(SoundOutput output, int16_t value, uint32_t frames) {
    Device d;
    EXPECT_EQ(DirectSoundCreate(d.device, output), DS_OK);
    if (!d.device) return d;
    d.device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    SoundBufferDesc primary;
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
    d.device->CreateSoundBuffer(primary, d.primary);
    WaveFormatEx out{};
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = 2;
    out.nSamplesPerSec = 22050;
    out.wBitsPerSample = 16;
    out.nBlockAlign = 4;
    EXPECT_EQ(d.primary->SetFormat(&out), DS_OK);
    WaveFormatEx mono = out;
    mono.nChannels = 1;
    mono.nBlockAlign = 2;
    SoundBufferDesc desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
    // Mono 16-bit samples take two bytes each.
    desc.dwBufferBytes = frames * 2;
    desc.lpwfxFormat = &mono;
    EXPECT_EQ(d.device->CreateSoundBuffer(desc, d.sound), DS_OK);
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    d.sound->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
    // The lock covers the buffer from its start, so nothing wraps round and the first part holds
    // all of it.
    const std::vector<int16_t> samples(frames, value);
    std::memcpy(p1, samples.data(), n1);
    d.sound->Unlock(p1, n1, p2, n2);
    return d;
  }
  // The picture doesn't matter; under the virtual clock the call itself moves the sound on by one
  // frame's share.
  static void Present() {
    const uint32_t pixels[4] = {};
    DisplayHost()->present(nullptr, pixels, 2, 2, true);
  }
  // The left samples of frames [first, first + count) hold value; the right
  // ones equal them.
  static void ExpectRun(const std::vector<int16_t>& s, size_t first, size_t count, int16_t value) {
    // Keeps the loop's indexes inside s. A failed ASSERT leaves only this helper, and the test
    // goes on with its next check.
    ASSERT_LE(2 * (first + count), s.size());
    for (size_t i = first; i < first + count; ++i) {
      ASSERT_EQ(s[2 * i], value) << "frame " << i;
      ASSERT_EQ(s[2 * i + 1], value) << "frame " << i;
    }
  }

  TempFolder folder_{"audio_capture"};
  bool had_driver_ = false;
  std::string driver_;
};

TEST_F(AudioCaptureTest, UnderTheVirtualClockEachPresentedFrameMixesItsShareOfASixtieth) {
  EnableVirtualClock(true);
  const std::string path = (folder_.path() / "run.wav").string();
  ASSERT_EQ(StartAudioCapture(path), std::nullopt);
  EXPECT_TRUE(AudioCapturing());
  Present();  // frame 1: nothing open, silence
  {
    Device effects = Make(SoundOutput::kSdl, 1000, 500);
    ASSERT_TRUE(effects.sound);
    // The 500 samples start at 367, where frame 1 ended. Frame 2 takes 368 of them and frame 3 the
    // last 132, so the sound ends at 867 and silence follows.
    effects.sound->Play(0, 0, 0);  // while frame 2 is made
    Present();
    Present();
    uint32_t play = 0;
    effects.sound->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u) << "played to its end and rewound: 367 + 368 frames passed";
  }
  Present();  // frame 4: the device is gone, the timeline goes on
  {
    // Made again, as around the title music: it starts where the timeline stands.
    Device again = Make(SoundOutput::kSdl, -2000, 10);
    again.sound->Play(0, 0, 0);
    Present();  // frame 5
  }
  StopAudioCapture();
  EXPECT_FALSE(AudioCapturing());
  const auto s = ReadCapture(folder_.Get("run.wav"));
  // PacedAudioFrames gives the running total after so many presented frames, not one frame's
  // share: 367, then 735, as 22050 / 60 is 367.5.
  ASSERT_EQ(s.size(), 2 * PacedAudioFrames(5));
  EXPECT_EQ(PacedAudioFrames(1), 367u);
  EXPECT_EQ(PacedAudioFrames(2), 735u);
  ExpectRun(s, 0, 367, 0);
  ExpectRun(s, 367, 500, 1000);
  ExpectRun(s, 867, PacedAudioFrames(4) - 867, 0);
  ExpectRun(s, PacedAudioFrames(4), 10, -2000);
  ExpectRun(s, PacedAudioFrames(4) + 10, PacedAudioFrames(5) - PacedAudioFrames(4) - 10, 0);
}

TEST_F(AudioCaptureTest, DevicesMixingAtOnceAddUpAndClip) {
  EnableVirtualClock(true);
  ASSERT_EQ(StartAudioCapture((folder_.path() / "sum.wav").string()), std::nullopt);
  Device a = Make(SoundOutput::kNone, 20000, 100);
  Device b = Make(SoundOutput::kNone, 15000, 50);
  a.sound->Play(0, 0, 0);
  b.sound->Play(0, 0, 0);
  std::vector<int16_t> out(2 * 100);
  // Nothing is presented here; the two Render calls alone fill the capture. Both blocks land on
  // the same 100 frames: the first 50 add up to 35000 and clip to 32767, the rest hold 20000
  // alone.
  a.device->Render(out.data(), 100);
  b.device->Render(out.data(), 100);
  EXPECT_EQ(out[0], 15000) << "each device's own output is its own mix";
  StopAudioCapture();
  const auto s = ReadCapture(folder_.Get("sum.wav"));
  ASSERT_EQ(s.size(), 2u * 100);
  ExpectRun(s, 0, 50, 32767);
  ExpectRun(s, 50, 50, 20000);
}

TEST_F(AudioCaptureTest, WithoutTheVirtualClockTheSdlThreadsMixIsKept) {
  ASSERT_EQ(StartAudioCapture((folder_.path() / "live.wav").string()), std::nullopt);
  {
    // A tenth of a second of sound, looped so that it lasts however long the wait below takes.
    Device live = Make(SoundOutput::kSdl, 1234, 2205);
    ASSERT_TRUE(live.sound);
    live.sound->Play(0, 0, DSBPLAY_LOOPING);
    AdvanceAudio(1000);  // no effect on a device mixed by SDL's thread
    uint32_t play = 0;
    // Waits at most about three seconds for the play position to move.
    for (int tries = 0; tries < 300 && play == 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      live.sound->GetCurrentPosition(&play, nullptr);
    }
    ASSERT_NE(play, 0u) << "SDL's dummy output never asked for sound";
  }
  StopAudioCapture();
  const auto s = ReadCapture(folder_.Get("live.wav"));
  size_t sounding = 0;
  // The thread's timing decides where the sound starts, so the test checks which values occur and
  // how many, not their places.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    EXPECT_TRUE(s[i] == 0 || s[i] == 1234) << i / 2;
    if (s[i] == 1234) ++sounding;
  }
  EXPECT_GE(sounding, 512u) << "at least one block of the mix";
}

TEST_F(AudioCaptureTest, ACaptureThatCannotBeWrittenSaysSo) {
  // The path names an existing folder, which can't be opened as a file to write.
  const auto error = StartAudioCapture(folder_.path().string());
  // Must stop the test on failure, since the next line reads the text inside.
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("cannot write audio capture"), std::string::npos) << *error;
  EXPECT_FALSE(AudioCapturing());
}

}  // namespace
