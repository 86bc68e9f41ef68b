#include "tools/makedata/MakeData.h"
#include "tools/makedata/audio_dsp.h"
#include "tools/makedata/audio_effects.h"
#include "tools/makedata/audio_sounds.h"

namespace makedata {

namespace audio {

std::vector<SoundFile> SynthesiseSounds() {
  // The game loads these by position: the order is the buffer index.
  std::vector<SoundFile> files;
  files.push_back({"Audio/whistle1.wav", Whistle1(), false});
  files.push_back({"Audio/whistle2.wav", Whistle2(), false});
  files.push_back({"Audio/finalwhistle1.wav", FinalWhistle(), false});
  files.push_back({"Audio/kick1.wav", Kick(), false});
  files.push_back({"Audio/kick2.wav", HardKick(), false});
  files.push_back({"Audio/bounce1.wav", Bounce(), false});
  files.push_back({"Audio/mu1x.wav", MurmurLeft(), true});
  files.push_back({"Audio/mu2x.wav", MurmurRight(), true});
  files.push_back({"Audio/gl1_Lc.wav", CheerLeft(), true});
  files.push_back({"Audio/gl1_Rc.wav", CheerRight(), true});
  files.push_back({"Audio/oh1_mono.wav", Ooh(), false});
  files.push_back({"Audio/bo1_mono.wav", Jeer(), false});
  files.push_back({"Audio/menu_L.wav", MenuLeft(), false});
  files.push_back({"Audio/menu_R.wav", MenuRight(), false});
  files.push_back({"Audio/post1.wav", Post(), false});
  return files;
}

}  // namespace audio

void MakeAudio(const Options& options) {
  for (const audio::SoundFile& file : audio::SynthesiseSounds())
    WriteDataFile(options, file.path, audio::EncodeWav(file.samples));
  // The title music lives in the same folder; the game finds it whatever
  // the case of the folder's name.
  const audio::SoundFile music = audio::SynthesiseMusic();
  WriteDataFile(options, music.path, audio::EncodeWav(music.samples));
}

}  // namespace makedata
