// The sound component over small WAV files written by the tests, mixed on a
// device without output so every sample can be checked.
#include "audio/SoundComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "platform/Files.h"
#include "platform/SoundDevice.h"
#include "tests/match/AllocationCounter.h"
#include "tests/platform/WaveBytes.h"
#include "tests/shell/TempFolder.h"

namespace {

using namespace wave_bytes;

// The default rate of 22050 is the one AddWave stores unchanged when the output also runs at
// 22050, so tests that use it get their samples back as written.
Bytes MonoWave(const Bytes& samples, uint32_t rate = 22050) {
  return Riff("WAVE", {Fmt(1, 1, rate, 16), Chunk("data", samples)});
}

// SetUp selects the temporary folder and the device without output before a test makes its first
// TQVSAudio. TearDown puts both settings back, since they live in the platform layer and would
// otherwise carry over into the next test.
class SoundComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(folder_.path());
    plat::SetDefaultSoundOutput(plat::SoundOutput::kNone);
  }
  void TearDown() override {
    plat::SetDefaultSoundOutput(plat::SoundOutput::kSdl);
    plat::SetDataFolder({});
  }
  // Writes Audio/<name> and returns its game name.
  std::string Put(const std::string& name, const Bytes& bytes) {
    // The file is written under a forward slash but handed back with the game's backslash, so a
    // test that loads it goes through the game's form of the path as well.
    folder_.Put("Audio/" + name, bytes.data(), bytes.size());
    return "Audio\\" + name;
  }
  // The message the reader raises, or "" when it reads the file.
  static std::string ReadError(const std::string& game_name) {
    // Just RaisedError is turned into text. Any other exception leaves this helper and fails the
    // test instead of passing for a message.
    try {
      TQVSWave wave(game_name);
    } catch (const RaisedError& e) {
      return e.what();
    }
    return "";
  }
  static std::vector<int16_t> Render(TQVSAudio& audio, uint32_t frames) {
    // The output is interleaved stereo, so each frame takes two 16-bit values, left then right.
    std::vector<int16_t> out(2 * frames);
    audio.Device()->Render(out.data(), frames);
    return out;
  }
  // As a member it exists before SetUp asks for its path and is destroyed after TearDown has
  // stopped using it.
  TempFolder folder_{"sound_component"};
};

TEST_F(SoundComponentTest, ReaderRefusesDamagedFilesWithTheStepsMessage) {
  const Bytes fmt = Fmt(1, 1, 22050, 16);
  const Bytes data = Chunk("data", Samples16({1, 2}));
  Bytes fmt14 = Fmt(1, 1, 22050, 16);
  // A chunk starts with a four-byte id and a little-endian size, so byte 4 is the low byte of the
  // size. It goes from 16 to 14, and the resize below cuts the body to match: the chunk is
  // consistent but two bytes too short for its bits per sample.
  fmt14[4] = 14;  // size field
  fmt14.resize(8 + 14);
  // A non-PCM format whose extra bytes run past the end of the file.
  Bytes short_extra = Riff("WAVE", {Fmt(2, 1, 22050, 16, {100, 0, 1, 2})});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // The message tells which step gave up: an empty file has no chunk to descend into, while a
  // wrong outer chunk is found and then rejected. The third argument of Chunk replaces the true
  // size, so long.wav claims 6 data bytes and holds 4.
  const Case cases[] = {
      {"empty.wav", {}, "mmioDescend Failed"},
      {"rifx.wav", Chunk("RIFX", Bytes(12, 0)), "Not a wave file"},
      {"avi.wav", Riff("AVI ", {fmt, data}), "Not a wave file"},
      {"nofmt.wav", Riff("WAVE", {data}), "Error reading wave file"},
      {"fmt14.wav", Riff("WAVE", {fmt14, data}), "Not a wave file"},
      {"extra.wav", short_extra, "Not a wave file"},
      {"nodata.wav", Riff("WAVE", {fmt}), "Error reading wave file"},
      {"long.wav", Riff("WAVE", {fmt, Chunk("data", Samples16({1, 2}), 6)}), "Corrupt Wave File"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(Put(c.name, c.bytes)), c.message) << c.name;
  EXPECT_EQ(ReadError("Audio\\missing.wav"), "mmioOpen Failed");
}

TEST_F(SoundComponentTest, DataChunkClaimingMoreThanTheFileIsRefusedBeforeItsAllocation) {
  // The data chunk claims 0x40000000 bytes, 1 GiB, and holds 4.
  const std::string name =
      Put("huge.wav", Riff("WAVE", {Fmt(1, 1, 22050, 16), Chunk("data", Samples16({1, 2}), 0x40000000)}));
  // Reset after Put, so that building and writing the file does not count towards the largest
  // allocation.
  ResetLargestAllocation();
  EXPECT_EQ(ReadError(name), "Corrupt Wave File");
  // A negative result means there is no measurement to check, and the size test is skipped.
  // Otherwise the limit of 1 MiB lies far below the claimed 1 GiB, so a buffer sized from the
  // header would show.
  if (LargestAllocation() >= 0) {
    EXPECT_LT(LargestAllocation(), 1 << 20);
  }
}

TEST_F(SoundComponentTest, OnlyANonPcmFormatReadsItsExtraBytes) {
  // Both chunks hold an extra size of 2 and two bytes after the header.
  const Bytes tail = {2, 0, 0xAB, 0xCD};
  const TQVSWave adpcm(
      Put("adpcm.wav", Riff("WAVE", {Fmt(2, 1, 22050, 16, tail), Chunk("data", Samples16({7}))})));
  EXPECT_EQ(adpcm.Format().cbSize, 2);
  EXPECT_EQ(adpcm.ExtraBytes(), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(adpcm.Data(), Samples16({7}));

  const TQVSWave pcm(
      Put("pcm.wav", Riff("WAVE", {Fmt(1, 1, 22050, 16, tail), Chunk("data", Samples16({7, 8}))})));
  // The same four tail bytes are ignored for PCM, yet the data chunk after them is still found:
  // the reader has to step over the rest of the format chunk, not just stop reading it.
  EXPECT_EQ(pcm.Format().cbSize, 0);
  EXPECT_TRUE(pcm.ExtraBytes().empty());
  EXPECT_EQ(pcm.Data(), Samples16({7, 8}));
  EXPECT_EQ(pcm.DataSize(), 4);
}

TEST_F(SoundComponentTest, AddWaveKeepsTheSamplesAt22050AndDoublesThemOtherwise) {
  struct Case {
    Bytes in;
    uint32_t output_rate;
    Bytes out;
  };
  // Doubling puts before each sample the mean of it and the one before, counting 0 before the
  // first. So 100, 200 gives (0 + 100) / 2 = 50, 100, (100 + 200) / 2 = 150, 200. The sum must be
  // wider than 16 bits: -32768 twice adds up to -65536 before it is halved.
  const Case cases[] = {
      {Samples16({100, 200}), 22050, Samples16({100, 200})},
      {Samples16({100, 200}), 44100, Samples16({50, 100, 150, 200})},
      // The mean truncates toward zero: -3 / 2 is -1, -7 / 2 is -3.
      {Samples16({-3, -4}), 44100, Samples16({-1, -3, -3, -4})},
      {Samples16({32767, -32768, -32768}), 44100, Samples16({16383, 32767, 0, -32768, -32768, -32768})},
      // An audio object never initialised has no rate: doubled too.
      {Samples16({10}), 0, Samples16({5, 10})},
  };
  for (const Case& c : cases) {
    TQVSsoundlib library;
    library.SetCapacity(1);
    library.AddWave(Put("cheer_left.wav", MonoWave(c.in)), c.output_rate);
    ASSERT_EQ(library.Count(), 1);
    const TQVSSound& e = library.Entry(0);
    EXPECT_EQ(e.Data, c.out) << c.output_rate;
    // Any output rate other than 22050 takes the doubling path, 0 included, and the entry is then
    // marked 44100. Its bytes per second are twice the rate, at two bytes a mono sample.
    const bool kept = c.output_rate == 22050;
    EXPECT_EQ(e.SamplesPerSec, kept ? 22050u : 44100u);
    EXPECT_EQ(e.AvgBytesPerSec, kept ? 44100u : 88200u);
    EXPECT_EQ(e.Channels, 1);
    EXPECT_EQ(e.BitsPerSample, 16);
    // The entry keeps the first eight characters of the game name, folder included, so names that
    // differ later in the path look alike here.
    EXPECT_STREQ(e.Name, "Audio\\ch");
    EXPECT_EQ(e.Pan, 0);
    EXPECT_EQ(e.Volume, 0);
  }
}

TEST_F(SoundComponentTest, LibraryRefusesWhatItCannotHold) {
  const std::string one = Put("one.wav", MonoWave(Samples16({1})));
  const std::string stereo =
      Put("stereo.wav", Riff("WAVE", {Fmt(1, 2, 22050, 16), Chunk("data", Samples16({1, 2}))}));
  const std::string eight = Put("eight.wav", Riff("WAVE", {Fmt(1, 1, 22050, 8), Chunk("data", Bytes{1, 2})}));
  TQVSsoundlib library;
  library.SetCapacity(2);
  library.AddWave(one, 22050);
  // A refused wave must not use up room. With a capacity of 2 and one entry in, both refusals
  // leave space for the second good wave below, and the one after that is what fills the library
  // past its limit.
  for (const std::string& name : {stereo, eight}) {
    try {
      library.AddWave(name, 22050);
      ADD_FAILURE() << name << " was taken";
    } catch (const RaisedError& e) {
      EXPECT_STREQ(e.what(), "Wave file is not 16-bit mono");
    }
  }
  library.AddWave(one, 22050);
  try {
    library.AddWave(one, 22050);
    ADD_FAILURE() << "a third entry in room for two";
  } catch (const RaisedError& e) {
    EXPECT_STREQ(e.what(), "Sound library is full");
  }
  EXPECT_EQ(library.Count(), 2);
  // Clear gives up the capacity along with the entries, so even a first add afterwards raises.
  library.Clear();
  EXPECT_EQ(library.Count(), 0);
  EXPECT_THROW(library.AddWave(one, 22050), RaisedError) << "no room after Clear";
}

TEST_F(SoundComponentTest, VolumeScaleAndItsLimits) {
  struct Case {
    int32_t v;
    int32_t device;
  };
  // The expected values follow (v - 1024) * 3 / 4, truncated toward zero and held within -10000 to
  // 0. For v = 1 that is -1023 * 3 / 4 = -767.25, so -767; for 1026 it is 1, held to 0. The
  // extremes check for overflow: 1 << 30 times 3 and INT32_MIN minus 1024 both leave 32 bits.
  const Case cases[] = {
      {1024, 0},      {1023, 0},       {0, -768}, {1, -767},    {-1, -768},       {-1024, -1536},
      {-4096, -3840}, {-12261, -9963}, {1026, 0}, {1 << 30, 0}, {-20000, -10000}, {INT32_MIN, -10000},
  };
  for (const Case& c : cases) EXPECT_EQ(TQVSSoundBuffer::DeviceVolume(c.v), c.device) << c.v;

  TQVSsoundlib library;
  library.SetCapacity(1);
  library.AddWave(Put("a.wav", MonoWave(Samples16({1, 2}))), 22050);
  TQVSAudio audio;
  audio.Initialize(22050);
  audio.SetSoundLibrary(&library);
  TQVSSoundBuffer& b = audio.Buffers(0);
  EXPECT_EQ(b.GetVolume(), -768) << "the entry's volume 0";
  for (const Case& c : cases) {
    EXPECT_NO_THROW(b.SetVolume(c.v)) << c.v;
    // GetVolume answers on the device's scale, not with the number given to SetVolume, so reading
    // a volume and setting it again would change it.
    EXPECT_EQ(b.GetVolume(), c.device) << c.v;
  }
}

TEST_F(SoundComponentTest, InitializeMakesAStereo16BitOutputAndSaysWhatFailed) {
  TQVSAudio audio;
  EXPECT_EQ(audio.Device(), nullptr);
  // This rate of 0 before Initialize is the value the doubling test passes to AddWave for an audio
  // object not yet initialised.
  EXPECT_EQ(audio.OutputRate(), 0u);
  audio.Initialize(22050);
  ASSERT_NE(audio.Device(), nullptr);
  const plat::WaveFormatEx f = audio.Device()->OutputFormat();
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  // 22050 frames a second times 2 channels times 2 bytes.
  EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
  EXPECT_EQ(audio.OutputRate(), 22050u);

  try {
    TQVSAudio slow;
    slow.Initialize(50);  // below any rate the device plays
    ADD_FAILURE();
  } catch (const RaisedError& e) {
    EXPECT_STREQ(e.what(), "Failed to set format");
  }

  // The output without a device would not look at the driver name, so SDL is selected before the
  // next audio object is made.
  plat::SetDefaultSoundOutput(plat::SoundOutput::kSdl);
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the text getenv returned. Afterwards the pointer serves
  // just to tell a variable that was set from one that was not, so that it is restored or removed
  // accordingly.
  const std::string keep = driver ? driver : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  try {
    TQVSAudio none;
    none.Initialize(22050);
    ADD_FAILURE();
  } catch (const RaisedError& e) {
    EXPECT_STREQ(e.what(), "Failed to Create DirectSound");
  }
  if (driver)
    ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SoundComponentTest, BuffersFollowTheLibrary) {
  TQVSAudio audio;
  audio.Initialize(22050);
  TQVSsoundlib empty;
  const int64_t before = AllocationCount();
  audio.SetSoundLibrary(&empty);
  if (before >= 0) {
    EXPECT_EQ(AllocationCount(), before) << "an empty library allocates nothing";
  }
  EXPECT_EQ(audio.BufferCount(), 0);
  // The audio object hands back the address it was given, so it refers to the caller's library and
  // not to a copy.
  EXPECT_EQ(audio.SoundLibrary(), &empty);

  TQVSsoundlib library;
  library.SetCapacity(2);
  library.AddWave(Put("a.wav", MonoWave(Samples16({1, 2}))), 22050);
  library.AddWave(Put("b.wav", MonoWave(Samples16({3, 4, 5}))), 22050);
  TQVSAudio silent;  // no device: the library is kept, no buffers made
  silent.SetSoundLibrary(&library);
  EXPECT_EQ(silent.BufferCount(), 0);

  audio.SetSoundLibrary(&library);
  ASSERT_EQ(audio.BufferCount(), 2);
  EXPECT_EQ(audio.Buffers(1).GetPan(), 0);
  EXPECT_EQ(audio.Buffers(1).GetVolume(), -768);
  EXPECT_FALSE(audio.Buffers(1).IsPlaying());

  // A format the device cannot play is refused when its buffer is made.
  TQVSsoundlib odd;
  // The wave is 16-bit mono, which is all AddWave asks for, so format tag 3 gets into the library
  // and is stopped later, at the buffer.
  odd.SetCapacity(1);
  odd.AddWave(Put("float.wav", Riff("WAVE", {Fmt(3, 1, 22050, 16, {0, 0}), Chunk("data", Samples16({1}))})),
              22050);
  try {
    audio.SetSoundLibrary(&odd);
    ADD_FAILURE();
  } catch (const RaisedError& e) {
    EXPECT_STREQ(e.what(), "CreateSoundBuffer Failed");
  }
  // The two buffers of the previous library are gone as well: a failed change leaves none, not the
  // old set.
  EXPECT_EQ(audio.BufferCount(), 0);
}

TEST_F(SoundComponentTest, PlayingOnceLoopingAndRestartingFromTheStart) {
  TQVSsoundlib library;
  library.SetCapacity(1);
  library.AddWave(Put("a.wav", MonoWave(Samples16({100, 200, 300, 400, 500, 600}))), 22050);
  TQVSAudio audio;
  audio.Initialize(22050);
  audio.SetSoundLibrary(&library);
  TQVSSoundBuffer& b = audio.Buffers(0);
  b.SetVolume(1024);  // full volume: the samples come out as they are

  b.Play();
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_FALSE(b.IsLooping());
  // At pan 0 each mono sample comes out on both sides.
  EXPECT_EQ(Render(audio, 2), (std::vector<int16_t>{100, 100, 200, 200}));
  // Positions count bytes of the mono buffer: two samples of two bytes make 4.
  EXPECT_EQ(b.GetPosition(), 4u);
  b.Restart();
  EXPECT_EQ(b.GetPosition(), 0u);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_EQ(Render(audio, 1), (std::vector<int16_t>{100, 100})) << "a restarted sound starts from 0";
  // One frame since the restart and these five reach the end of the six samples.
  Render(audio, 5);
  EXPECT_FALSE(b.IsPlaying()) << "played once to its end";

  b.PlayLooping();
  EXPECT_TRUE(b.IsPlaying()) << "a looping buffer is playing";
  EXPECT_TRUE(b.IsLooping());
  // Seven frames over six samples wrap round to sample 1, which is byte 2.
  Render(audio, 7);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_EQ(b.GetPosition(), 2u);
  b.Stop();
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(b.GetPosition(), 2u) << "Stop keeps the position";

  b.SetPan(-10000);
  EXPECT_EQ(b.GetPan(), -10000);
  // Stop left the position at byte 2; going back to 0 makes the first sample, 100, the one
  // expected below.
  b.SetPosition(0);
  b.Play();
  EXPECT_EQ(Render(audio, 1), (std::vector<int16_t>{100, 0})) << "panned hard left";

  struct Failing {
    const char* what;
    void (*call)(TQVSSoundBuffer&);
  };
  // Each value is the first one out of range: pan ends at 10000, and the six samples fill bytes 0
  // to 11, so 12 is already past the end.
  const Failing failing[] = {
      {"SetPan Failed", [](TQVSSoundBuffer& s) { s.SetPan(10001); }},
      {"SetPosition Failed", [](TQVSSoundBuffer& s) { s.SetPosition(12); }},
  };
  for (const Failing& f : failing) {
    try {
      f.call(b);
      ADD_FAILURE() << f.what;
    } catch (const RaisedError& e) {
      EXPECT_STREQ(e.what(), f.what);
    }
  }
}

TEST_F(SoundComponentTest, ALostBufferIsRestoredAndEveryBufferMadeAgain) {
  TQVSsoundlib library;
  library.SetCapacity(2);
  library.AddWave(Put("a.wav", MonoWave(Samples16({100, 200}))), 22050);
  library.AddWave(Put("b.wav", MonoWave(Samples16({-7, -8}))), 22050);
  // Both ways of starting a sound must notice the loss, so each gets a fresh audio object whose
  // buffers are then marked lost.
  for (const bool looping : {false, true}) {
    TQVSAudio audio;
    audio.Initialize(22050);
    audio.SetSoundLibrary(&library);
    // Set away from the entry's own volume, so that finding -768 after the restore shows the
    // buffer was made again and not just refilled.
    audio.Buffers(1).SetVolume(1024);
    audio.Device()->MarkBuffersLost();
    if (looping)
      EXPECT_NO_THROW(audio.Buffers(1).PlayLooping());
    else
      EXPECT_NO_THROW(audio.Buffers(1).Play());
    ASSERT_EQ(audio.BufferCount(), 2);
    // Fetched after the play call, since the restore makes the buffers again and a reference taken
    // earlier could be to a replaced one.
    TQVSSoundBuffer& b = audio.Buffers(1);
    EXPECT_FALSE(b.IsPlaying()) << "the restore plays nothing";
    EXPECT_EQ(b.GetVolume(), -768) << "made again from the entry";
    b.SetVolume(1024);
    // The call that met the loss was used up by the restore, so the caller has to set the volume
    // and play again to hear anything.
    b.Play();
    EXPECT_EQ(Render(audio, 2), (std::vector<int16_t>{-7, -7, -8, -8})) << "filled again";
  }
}

}  // namespace
