// The game's sounds and title music, synthesised from nothing but integer
// arithmetic (see audio_dsp.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace makedata::audio {

struct SoundFile {
  std::string path;              // relative to the data folder, "/" separated
  std::vector<int16_t> samples;  // 16-bit mono at 22,050 Hz
  bool loop = false;             // played looping: its end joins its start
};

// The fifteen sounds in the game's load order (buffer index = position).
std::vector<SoundFile> SynthesiseSounds();
// The title music, about a minute long.
SoundFile SynthesiseMusic();

}  // namespace makedata::audio
