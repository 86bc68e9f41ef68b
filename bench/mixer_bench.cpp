// Speed of the sound mixer over one busy match frame: the game's fifteen
// sounds loaded through the sound component at 22,050 Hz, the four crowd
// loops (6 to 9) playing at match volumes and pans with two one-shot cues
// (a kick and a whistle) over them, music off, mixed for 1/60 s (368 output
// frames, 16-bit stereo) as the sound card would take it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "audio/SoundComponent.h"
#include "platform/Files.h"
#include "platform/SoundDevice.h"

namespace {

constexpr const char* kSounds[] = {"Audio\\whistle1.wav", "Audio\\whistle2.wav", "Audio\\finalwhistle1.wav",
                                   "Audio\\kick1.wav",    "Audio\\kick2.wav",    "Audio\\bounce1.wav",
                                   "Audio\\mu1x.wav",     "Audio\\mu2x.wav",     "Audio\\gl1_Lc.wav",
                                   "Audio\\gl1_Rc.wav",   "Audio\\oh1_mono.wav", "Audio\\bo1_mono.wav",
                                   "Audio\\menu_L.wav",   "Audio\\menu_R.wav",   "Audio\\post1.wav"};

void BM_MixMatchFrame(benchmark::State& state) {
  plat::SetDataFolder(plat::ExecutableFolder() / "game");
  plat::SetDefaultSoundOutput(plat::SoundOutput::kNone);
  TQVSsoundlib library;
  TQVSAudio audio;
  try {
    audio.Initialize(22050);
    library.SetCapacity(15);
    for (const char* name : kSounds) library.AddWave(name, audio.OutputRate());
    audio.SetSoundLibrary(&library);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // The crowd as a match with some excitement has it.
  const int32_t pans[4] = {-4092, 4092, -4092, 4092};
  const int32_t volumes[4] = {-900, -900, -1400, -1400};
  for (int i = 0; i < 4; ++i) {
    TQVSSoundBuffer& b = audio.Buffers(6 + i);
    b.SetVolume(volumes[i]);
    b.SetPan(pans[i]);
    b.PlayLooping();
  }
  const int cues[2] = {3, 0};
  for (int cue : cues) {
    audio.Buffers(cue).SetVolume(24 * 64 - 2112);
    audio.Buffers(cue).SetPan(cue == 3 ? 900 : 0);
  }

  constexpr uint32_t kFrames = 368;
  std::vector<int16_t> out(2 * kFrames);
  plat::SoundDevice& device = *audio.Device();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The cues sound all the time: a finished one starts again.
    for (int cue : cues)
      if (!audio.Buffers(cue).IsPlaying()) audio.Buffers(cue).Restart();
    device.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // The share of one core the mixing takes at 60 frames a second.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (state.iterations() > 0)
    state.counters["core_percent"] = elapsed.count() / static_cast<double>(state.iterations()) * 60.0 * 100.0;
}
BENCHMARK(BM_MixMatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
