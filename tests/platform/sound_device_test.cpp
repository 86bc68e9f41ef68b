// The sound device stand-in: buffer calls and their result codes, and the
// mixer's arithmetic, rendered into memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/SoundDevice.h"

namespace {

using namespace plat;

// Derives block size and byte rate so that the fields agree, as the device refuses a format whose
// block size doesn't fit. For 22050 Hz, 2 channels and 16 bits they come to 4 and 88200.
WaveFormatEx Pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
  WaveFormatEx f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// A buffer can change volume, pan or frequency only if it asked for that control when created, so
// most buffers here ask for all three.
constexpr uint32_t kAllControls =
    DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Sets up a device with no real output and a 22050 Hz stereo 16-bit mix. Tests fill buffers
// through Make16, start them, and pull the mix through Render, which is also what moves the play
// cursors.
class SoundDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DirectSoundCreate(device_, SoundOutput::kNone), DS_OK);
    // The level comes first: without it the primary buffer can't be created, and below priority
    // its format can't be set.
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    SoundBufferDesc desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ASSERT_EQ(device_->CreateSoundBuffer(desc, primary_), DS_OK);
    // The same rate as Make16's default, so those samples pass through one to one and can be
    // compared without resampling.
    const WaveFormatEx out = Pcm(22050, 2, 16);
    ASSERT_EQ(primary_->SetFormat(&out), DS_OK);
  }

  // A static buffer holding the given 16-bit samples.
  std::unique_ptr<SoundBuffer> Make16(const std::vector<int16_t>& samples, uint32_t rate = 22050,
                                      uint16_t channels = 1, uint32_t flags = kAllControls) {
    const WaveFormatEx f = Pcm(rate, channels, 16);
    SoundBufferDesc desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = static_cast<uint32_t>(samples.size() * 2);
    desc.lpwfxFormat = &f;
    std::unique_ptr<SoundBuffer> b;
    EXPECT_EQ(device_->CreateSoundBuffer(desc, b), DS_OK);
    // EXPECT doesn't leave the function, and ASSERT can't be used in one that returns a value, so
    // a failed creation has to return here before the buffer is used.
    if (!b) return b;
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Locking the whole buffer from offset 0 never wraps, so the second part must come back empty.
    EXPECT_EQ(b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, desc.dwBufferBytes);
    EXPECT_EQ(n2, 0u);
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }

  // Renders stereo 16-bit frames; returns left/right interleaved.
  std::vector<int16_t> Render(uint32_t frames) {
    // The 12345 marks samples the mixer failed to write; even silence has to be written as zeros.
    std::vector<int16_t> out(frames * 2, 12345);
    device_->Render(out.data(), frames);
    return out;
  }
  std::vector<int16_t> Left(const std::vector<int16_t>& lr) {
    std::vector<int16_t> l;
    for (size_t i = 0; i < lr.size(); i += 2) l.push_back(lr[i]);
    return l;
  }

  // Declared before primary_ so that it is destroyed after it: members go in reverse order.
  std::unique_ptr<SoundDevice> device_;
  std::unique_ptr<SoundBuffer> primary_;
};

TEST(SoundGain, HundredthsOfADecibelAsFixedPointFactors) {
  // The factor is 65536 times 10 to the power hundredths / 2000. For -600 that is 65536 × 0.5012,
  // or 32846. Positive values are held at 65536. At -9999 the 0.66 rounds up to 1, but from -10000
  // down the result is forced to 0, true silence.
  struct Case {
    int32_t hundredths;
    int32_t gain;
  } cases[] = {{0, 65536},   {500, 65536}, {-600, 32846}, {-2000, 6554},
               {-4000, 655}, {-9999, 1},   {-10000, 0},   {-20000, 0}};
  for (const Case& c : cases) EXPECT_EQ(AttenuationGain(c.hundredths), c.gain) << c.hundredths;
}

TEST_F(SoundDeviceTest, VolumeAndPanAttenuateEachSideInDecibels) {
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 10000, 10000},    {-2000, 0, 1000, 1000},      // -20 dB is a tenth
      {0, 2000, 1000, 10000},                               // panned right: the left side drops
      {0, -2000, 10000, 1000}, {0, 10000, 0, 10000},        // hard right silences the left
      {0, -10000, 10000, 0},   {-1000, -1000, 3162, 1000},  // the pan adds to the volume's attenuation
      {-10000, 0, 0, 0},
  };
  // A constant signal, so the output is the gain itself whatever the play position. For volume
  // -1000 and pan -1000, the left side loses 10 dB, giving 3162, and the right loses 20 dB, giving
  // 1000.
  auto buffer = Make16(std::vector<int16_t>(64, 10000));
  for (const Case& c : cases) {
    ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
    // Set to 1, a value none of the cases use, so a getter that writes nothing is caught.
    int32_t volume = 1, pan = 1;
    EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(buffer->GetPan(&pan), DS_OK);
    EXPECT_EQ(volume, c.volume);
    EXPECT_EQ(pan, c.pan);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = Render(2);
    EXPECT_EQ(out[0], c.left) << c.volume << "/" << c.pan;
    EXPECT_EQ(out[1], c.right) << c.volume << "/" << c.pan;
  }
}

TEST_F(SoundDeviceTest, ValuesOutOfRangeOrWithoutTheirControlAreRefused) {
  // Created without any control flags, so even values within range are refused, and so is reading
  // the volume.
  auto plain = Make16(std::vector<int16_t>(8, 0), 22050, 1, DSBCAPS_STATIC);
  auto full = Make16(std::vector<int16_t>(8, 0));
  int32_t v;
  uint32_t f;
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->GetVolume(&v), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
  // Each value here is one step outside its range: volume runs from -10000 to 0, pan from -10000
  // to 10000, frequency from 100 to 100000.
  EXPECT_EQ(full->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetPan(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFrequency(100001), DSERR_INVALIDPARAM);
  // The refused frequencies leave the buffer at the rate it was created with.
  EXPECT_EQ(full->GetFrequency(&f), DS_OK);
  EXPECT_EQ(f, 22050u);
  // Eight 16-bit samples take 16 bytes, so 15 is the last valid position and 16 is already past
  // the end.
  EXPECT_EQ(full->SetCurrentPosition(16), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFormat(nullptr), DSERR_INVALIDPARAM);
  const WaveFormatEx out = Pcm(22050, 2, 16);
  EXPECT_EQ(full->SetFormat(&out), DSERR_INVALIDCALL) << "only the primary buffer has a format to set";
}

TEST_F(SoundDeviceTest, APlayedOnceBufferStopsAtItsEndAndRewinds) {
  auto b = Make16({100, 200, 300, 400});
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  uint32_t status = 0;
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);
  // The last two frames lie past the end and come out silent. Getting there also clears the status
  // and rewinds the cursor to 0, with no call to Stop.
  EXPECT_EQ(Left(Render(6)), (std::vector<int16_t>{100, 200, 300, 400, 0, 0}));
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  uint32_t play = 99, write = 99;
  EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 0u);
  // The cursor is back at the start, but the buffer stays silent until it is played again.
  EXPECT_EQ(Left(Render(2)), (std::vector<int16_t>{0, 0}));
}

TEST_F(SoundDeviceTest, ALoopingBufferWrapsAndReportsLooping) {
  auto b = Make16({100, 200, 300, 400});
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Frames five and six come from the start again with no gap at the wrap, which leaves the cursor
  // two frames in.
  EXPECT_EQ(Left(Render(6)), (std::vector<int16_t>{100, 200, 300, 400, 100, 200}));
  uint32_t status = 0, play = 0;
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
  EXPECT_EQ(play, 4u);  // two 16-bit mono frames
  // Playing a playing buffer once takes the flag and keeps the place.
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);
  // Play without the looping flag went on from the third sample, and this time the end stops it.
  EXPECT_EQ(Left(Render(3)), (std::vector<int16_t>{300, 400, 0}));
}

TEST_F(SoundDeviceTest, StopKeepsThePlayCursorAndPlayResumesThere) {
  auto b = Make16({10, 20, 30, 40, 50, 60});
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  // Moves the cursor three frames of two bytes each, to byte 6. The write cursor is reported one
  // frame further on, at 8.
  Render(3);
  ASSERT_EQ(b->Stop(), DS_OK);
  uint32_t play = 0, write = 0;
  EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 6u);
  EXPECT_EQ(write, 8u);
  // Rendering while stopped gives silence and doesn't move the cursor, so the next Play goes on at
  // 40.
  EXPECT_EQ(Left(Render(2)), (std::vector<int16_t>{0, 0}));
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Left(Render(2)), (std::vector<int16_t>{40, 50}));
  // A position inside a frame falls back to its start.
  ASSERT_EQ(b->SetCurrentPosition(3), DS_OK);
  EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
  EXPECT_EQ(play, 2u);
  // Byte 2 is the second sample, 20. The buffer was still playing, so moving the cursor needs no
  // new Play.
  EXPECT_EQ(Left(Render(1)), (std::vector<int16_t>{20}));
}

TEST_F(SoundDeviceTest, ResamplesToTheOutputRate) {
  auto slow = Make16({0, 1000, 2000}, 11025);
  ASSERT_EQ(slow->Play(0, 0, 0), DS_OK);
  // At half the output rate the source moves half a sample per frame, and the in-between values
  // are interpolated: 0, 500, 1000. After the last sample there is nothing to blend towards, so
  // 2000 is held for one more frame.
  EXPECT_EQ(Left(Render(7)), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2000, 0}));

  // The slow buffer has run out by now, so it adds nothing to this mix. At twice the output rate
  // every second sample is taken: 0, 2000, 4000.
  auto fast = Make16({0, 1000, 2000, 3000, 4000, 5000}, 44100);
  ASSERT_EQ(fast->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Left(Render(4)), (std::vector<int16_t>{0, 2000, 4000, 0}));

  // The frequency control changes the rate the same way.
  auto tuned = Make16({0, 1000, 2000, 3000});
  ASSERT_EQ(tuned->SetFrequency(44100), DS_OK);
  ASSERT_EQ(tuned->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Left(Render(3)), (std::vector<int16_t>{0, 2000, 0}));
}

TEST_F(SoundDeviceTest, MixesVoicesWithSaturationAndStereoSources) {
  // Left sums to 30000 + 30000 - 1000 = 59000 and right to 62000. Both must be held at 32767;
  // plain 16-bit wrapping would turn them negative.
  auto a = Make16(std::vector<int16_t>(4, 30000));
  auto b = Make16(std::vector<int16_t>(4, 30000));
  auto c = Make16({-1000, 2000, -1000, 2000}, 22050, 2);  // stereo: left -1000, right 2000
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  c->Play(0, 0, 0);
  const auto out = Render(1);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 32767);
  a->Stop();
  b->Stop();
  // Stop takes a and b out of the mix. The stereo buffer has moved on to its second frame, which
  // holds the same pair, and its sides stay apart.
  const auto solo = Render(1);
  EXPECT_EQ(solo[0], -1000);
  EXPECT_EQ(solo[1], 2000);
}

TEST_F(SoundDeviceTest, EightBitSourcesAndOutputsAndMonoOutput) {
  const WaveFormatEx out8 = Pcm(22050, 1, 8);
  ASSERT_EQ(primary_->SetFormat(&out8), DS_OK);
  const WaveFormatEx f = Pcm(22050, 2, 8);
  SoundBufferDesc desc;
  desc.dwFlags = kAllControls;
  // Four bytes are two frames of 8-bit stereo, so the third frame rendered below is silence.
  desc.dwBufferBytes = 4;
  desc.lpwfxFormat = &f;
  std::unique_ptr<SoundBuffer> b;
  ASSERT_EQ(device_->CreateSoundBuffer(desc, b), DS_OK);
  void *p1, *p2;
  uint32_t n1, n2;
  // With DSBLOCK_ENTIREBUFFER the byte count is ignored; the 0 passed here still locks all four
  // bytes.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  const uint8_t samples[4] = {128 + 64, 128 - 32, 0, 255};  // frames (+64, -32), (-128, +127)
  std::memcpy(p1, samples, 4);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  uint8_t out[3] = {1, 1, 1};
  device_->Render(out, 3);
  // Mono output takes the mean of both sides: (+16, -0.5 → 0) on the 8-bit scale.
  EXPECT_EQ(out[0], 128 + 16);
  // The sides -128 and 127 average to -0.5. The expected byte is one step below the centre of 128,
  // so the half step is rounded down.
  EXPECT_EQ(out[1], 127);
  // Silence in unsigned 8-bit sound is 128, not 0.
  EXPECT_EQ(out[2], 128);
  EXPECT_EQ(device_->OutputFormat().nAvgBytesPerSec, 22050u);
}

TEST_F(SoundDeviceTest, LockGivesTwoPartsWhenTheRangeWraps) {
  auto b = Make16({1, 2, 3, 4, 5, 6, 7, 8});
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The buffer has 16 bytes, so 8 bytes from offset 12 split into 4 at the tail and 4 at the head.
  ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(n2, 4u);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(static_cast<int16_t*>(p1)[0], 7) << "locked parts show the current contents";
  const int16_t tail[2] = {70, 80}, head[2] = {10, 20};
  std::memcpy(p1, tail, 4);
  std::memcpy(p2, head, 4);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  // The first part landed on samples seven and eight and the second on one and two; the samples
  // between them keep their values.
  EXPECT_EQ(Left(Render(8)), (std::vector<int16_t>{10, 20, 3, 4, 5, 6, 70, 80}));

  // Refused ranges: an offset at the very end, a length one byte over the buffer, and a wrapping
  // range whose caller gave nowhere to return the second part.
  EXPECT_EQ(b->Lock(16, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 17, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(12, 8, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  // The refused locks left nothing locked, so there is nothing to unlock.
  EXPECT_EQ(b->Unlock(p1, 4, nullptr, 0), DSERR_INVALIDCALL) << "nothing is locked";
  ASSERT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  int16_t elsewhere[2];
  EXPECT_EQ(b->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
  // Unlocking with a foreign pointer was refused but kept the lock, so the right pointer still
  // releases it.
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
}

TEST_F(SoundDeviceTest, ALostBufferRefusesToPlayUntilRestored) {
  auto b = Make16({5, 5, 5, 5});
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  b->MarkLost();
  uint32_t status = 0;
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  // The lost flag stands alone: playing and looping are both cleared.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST) << "a lost buffer has stopped";
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  void *p1, *p2;
  uint32_t n1, n2;
  EXPECT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  // Stopping is still allowed on a lost buffer, while playing and locking are not.
  EXPECT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(b->Restore(), DS_OK);
  // Restore makes the buffer playable again but doesn't restart it; Play has to be called.
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);

  auto other = Make16({1, 1});
  other->Play(0, 0, 0);
  // Marks all of the device's buffers at once, including b, which had been restored and was
  // playing.
  device_->MarkBuffersLost();
  EXPECT_EQ(other->Play(0, 0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
}

TEST_F(SoundDeviceTest, BufferDescriptionsAndFormatsAreChecked) {
  WaveFormatEx f = Pcm(22050, 1, 16);
  SoundBufferDesc desc;
  desc.dwFlags = kAllControls;
  desc.dwBufferBytes = 64;
  desc.lpwfxFormat = &f;
  std::unique_ptr<SoundBuffer> b;

  struct Case {
    const char* what;
    // Each case breaks one thing in a valid description. The lambdas capture nothing, so they
    // convert to plain function pointers.
    void (*spoil)(SoundBufferDesc&, WaveFormatEx&);
    HRESULT expected;
  } cases[] = {
      {"fine", [](SoundBufferDesc&, WaveFormatEx&) {}, DS_OK},
      {"short description", [](SoundBufferDesc& d, WaveFormatEx&) { d.dwSize = 16; }, DSERR_INVALIDPARAM},
      {"no format", [](SoundBufferDesc& d, WaveFormatEx&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
      {"too small", [](SoundBufferDesc& d, WaveFormatEx&) { d.dwBufferBytes = 3; }, DSERR_INVALIDPARAM},
      {"not PCM", [](SoundBufferDesc&, WaveFormatEx& w) { w.wFormatTag = 2; }, DSERR_BADFORMAT},
      {"24-bit",
       [](SoundBufferDesc&, WaveFormatEx& w) {
         // The block size is changed along with the depth, so the 24 bits are the sole reason for
         // the refusal.
         w.wBitsPerSample = 24;
         w.nBlockAlign = 3;
       },
       DSERR_BADFORMAT},
      {"bad block align", [](SoundBufferDesc&, WaveFormatEx& w) { w.nBlockAlign = 4; }, DSERR_BADFORMAT},
      {"no channels", [](SoundBufferDesc&, WaveFormatEx& w) { w.nChannels = 0; }, DSERR_BADFORMAT},
      {"rate 0", [](SoundBufferDesc&, WaveFormatEx& w) { w.nSamplesPerSec = 0; }, DSERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, with the description pointing at the copied format, so one
    // case's damage doesn't reach the next.
    SoundBufferDesc d = desc;
    WaveFormatEx w = f;
    d.lpwfxFormat = &w;
    // Runs after the format pointer is set; otherwise the "no format" case would have its null
    // overwritten.
    c.spoil(d, w);
    EXPECT_EQ(device_->CreateSoundBuffer(d, b), c.expected) << c.what;
    // The same pointer is used throughout, so a refused creation must also clear the buffer left
    // by the "fine" case.
    EXPECT_EQ(b != nullptr, c.expected == DS_OK) << c.what;
  }

  const WaveFormatEx bad = Pcm(22050, 2, 12);
  EXPECT_EQ(primary_->SetFormat(&bad), DSERR_BADFORMAT);
  // The refused 12-bit format leaves the mix as SetUp made it.
  EXPECT_EQ(device_->OutputFormat().wBitsPerSample, 16);
}

TEST(SoundDeviceLevels, TheCooperativeLevelGatesBuffersAndThePrimaryFormat) {
  std::unique_ptr<SoundDevice> device;
  ASSERT_EQ(DirectSoundCreate(device, SoundOutput::kNone), DS_OK);
  // A new device mixes at 22050 Hz in 8 bits until its format is set.
  EXPECT_EQ(device->OutputFormat().nSamplesPerSec, 22050u);
  EXPECT_EQ(device->OutputFormat().wBitsPerSample, 8);
  SoundBufferDesc desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  std::unique_ptr<SoundBuffer> primary;
  // No level has been set yet, so even the primary buffer is refused.
  EXPECT_EQ(device->CreateSoundBuffer(desc, primary), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
  ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  ASSERT_EQ(device->CreateSoundBuffer(desc, primary), DS_OK);
  const WaveFormatEx f = Pcm(22050, 2, 16);
  // The normal level is enough to create the primary buffer but not to change its format. Raising
  // the level later lets the same buffer do it, with no need to create it again.
  EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
  ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  EXPECT_EQ(primary->SetFormat(&f), DS_OK);
  WaveFormatEx got{};
  EXPECT_EQ(primary->GetFormat(&got), DS_OK);
  EXPECT_EQ(got.nAvgBytesPerSec, 88200u);
  void *p1, *p2;
  uint32_t n1, n2;
  // Failure codes are negative, so this accepts any of them.
  EXPECT_LT(primary->Lock(0, 4, &p1, &n1, &p2, &n2, 0), 0) << "the mixer owns the primary buffer";
  // Master volume on the primary buffer scales the whole mix.
  EXPECT_EQ(primary->SetVolume(-2000), DS_OK);
  const WaveFormatEx mono = Pcm(22050, 1, 16);
  SoundBufferDesc sd;
  sd.dwFlags = DSBCAPS_STATIC;
  sd.dwBufferBytes = 4;
  sd.lpwfxFormat = &mono;
  std::unique_ptr<SoundBuffer> b;
  ASSERT_EQ(device->CreateSoundBuffer(sd, b), DS_OK);
  ASSERT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  const int16_t loud[2] = {10000, 10000};
  std::memcpy(p1, loud, 4);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  int16_t out[2];
  device->Render(out, 1);
  // This buffer has no volume control of its own; the primary's -20 dB alone brings 10000 down to
  // 1000.
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], 1000);
}

TEST(SoundDeviceLifetime, BuffersOutlivingTheirDeviceReportItGone) {
  std::unique_ptr<SoundDevice> device;
  ASSERT_EQ(DirectSoundCreate(device, SoundOutput::kNone), DS_OK);
  ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  const WaveFormatEx f = Pcm(22050, 1, 16);
  SoundBufferDesc desc;
  desc.dwFlags = kAllControls;
  desc.dwBufferBytes = 8;
  desc.lpwfxFormat = &f;
  std::unique_ptr<SoundBuffer> b;
  ASSERT_EQ(device->CreateSoundBuffer(desc, b), DS_OK);
  // The device goes first on purpose. The buffer must notice, answer with a code instead of
  // reaching into the device, and still be destroyed without trouble afterwards.
  device.reset();
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_UNINITIALIZED);
  b.reset();
}

TEST(SoundDeviceOutput, OpensOnSdlsDummyDriverAndFailsCleanlyWithoutAudio) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied because the setenv calls below may invalidate the text getenv returned.
  const std::string keep = driver ? driver : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner scope closes this device before the driver name changes for the next one.
    std::unique_ptr<SoundDevice> device;
    ASSERT_EQ(DirectSoundCreate(device, SoundOutput::kSdl), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    SoundBufferDesc desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    std::unique_ptr<SoundBuffer> primary;
    ASSERT_EQ(device->CreateSoundBuffer(desc, primary), DS_OK);
    const WaveFormatEx f = Pcm(44100, 2, 16);
    // Changing the format from the default works with a real SDL output open as well.
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
  }
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    std::unique_ptr<SoundDevice> device;
    EXPECT_EQ(DirectSoundCreate(device, SoundOutput::kSdl), DSERR_NODRIVER);
    // A failed creation hands back no half-made device.
    EXPECT_EQ(device, nullptr);
  }
  // An unset variable is removed again, not left behind as an empty string.
  if (driver)
    ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
