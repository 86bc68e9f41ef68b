// The built sound files read back through the game's own wave reader, by
// the names the game uses for them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/WaveFile.h"

namespace {

class AudioWaveRead : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetDataFolder(GV_GAME_DIR); }
  void TearDown() override { plat::SetDataFolder({}); }
};

TEST_F(AudioWaveRead, EveryGameSoundAndTheMusicLoads) {
  const char* names[] = {"Audio\\whistle1.wav", "Audio\\whistle2.wav", "Audio\\finalwhistle1.wav",
                         "Audio\\kick1.wav",    "Audio\\kick2.wav",    "Audio\\bounce1.wav",
                         "Audio\\mu1x.wav",     "Audio\\mu2x.wav",     "Audio\\gl1_Lc.wav",
                         "Audio\\gl1_Rc.wav",   "Audio\\oh1_mono.wav", "Audio\\bo1_mono.wav",
                         "Audio\\menu_L.wav",   "Audio\\menu_R.wav",   "Audio\\post1.wav",
                         "audio\\music.wav"};  // the title screen spells the folder in lower case
  for (const char* name : names) {
    SCOPED_TRACE(name);
    plat::WaveSound sound;
    ASSERT_EQ(plat::ReadWaveSound(name, sound), plat::MMSYSERR_NOERROR);
    EXPECT_EQ(sound.format.wFormatTag, 1);
    EXPECT_EQ(sound.format.nChannels, 1);
    EXPECT_EQ(sound.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(sound.format.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(sound.format.nBlockAlign, 2);
    EXPECT_EQ(sound.format.wBitsPerSample, 16);
    EXPECT_GT(sound.samples.size(), 1000u);
    EXPECT_EQ(sound.samples.size() % 2, 0u);
  }
}

}  // namespace
