// Random damage to the shipped wave files: the whole-wave reader either
// gives whole PCM frames or refuses, and a walk through every chunk with the
// buffered calls never reads outside the file, however its sizes lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/SoundDevice.h"
#include "platform/WaveFile.h"
#include "tests/platform/FileDamage.h"
#include "tests/shell/TempFolder.h"

namespace {

using namespace plat;

constexpr size_t WaveHeaderBytes = 48;  // RIFF, "fmt " and the data chunk's header

// Reads up to size bytes at the position through the I/O buffer, a buffer
// at a time; the bytes actually there.
uint32_t ReadBuffered(HMMIO h, uint32_t size, uint32_t& sum) {
  MMIOINFO info;
  if (mmioGetInfo(h, &info, 0) != MMSYSERR_NOERROR) return 0;
  uint32_t got = 0;
  while (got < size) {
    if (info.pchNext == info.pchEndRead &&
        (mmioAdvance(h, &info, MMIO_READ) != MMSYSERR_NOERROR || info.pchNext == info.pchEndRead))
      break;
    const auto n = static_cast<uint32_t>(std::min<int64_t>(size - got, info.pchEndRead - info.pchNext));
    for (uint32_t i = 0; i < n; ++i) sum += static_cast<uint8_t>(info.pchNext[i]);
    info.pchNext += n;
    got += n;
  }
  mmioSetInfo(h, &info, 0);
  return got;
}

// Every chunk of the RIFF form, descended into, read through and ascended
// out of, as the sound loader moves through a file.
void WalkChunks(const std::string& name, uint32_t& sum) {
  HMMIO h = mmioOpen(name, nullptr, MMIO_ALLOCBUF | MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff;
  if (mmioDescend(h, &riff, nullptr, 0) == MMSYSERR_NOERROR) {
    MMCKINFO chunk;
    for (int n = 0; n < 64 && mmioDescend(h, &chunk, &riff, 0) == MMSYSERR_NOERROR; ++n) {
      ReadBuffered(h, chunk.cksize, sum);
      if (mmioAscend(h, &chunk, 0) != MMSYSERR_NOERROR) break;
    }
  }
  mmioClose(h, 0);
}

TEST(WaveFuzz, DamagedWaveFilesAreReadOrRefused) {
  TempFolder folder("wavefuzz");
  SetDataFolder(folder.path());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GV_GAME_DIR) / "Audio"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 15u);

  uint32_t state = 0xA54FF53Au, sum = 0;
  int read = 0, refused = 0;
  for (const std::string& name : names) {
    const auto bytes = filedamage::GameFile("Audio/" + name);
    ASSERT_GT(bytes.size(), WaveHeaderBytes) << name;
    for (int round = 0; round < 30; ++round) {
      const auto damaged = filedamage::Damaged(bytes, state, {0, WaveHeaderBytes});
      folder.Put("Audio/fuzz.wav", damaged.data(), damaged.size());
      WaveSound sound;
      if (ReadWaveSound("Audio\\fuzz.wav", sound) == MMSYSERR_NOERROR) {
        ++read;
        EXPECT_TRUE(IsPlayablePcm(sound.format)) << name;
        ASSERT_FALSE(sound.samples.empty()) << name;
        EXPECT_EQ(sound.samples.size() % sound.format.nBlockAlign, 0u) << name;
        EXPECT_LE(sound.samples.size(), damaged.size()) << name;
      } else {
        ++refused;
      }
      WalkChunks("Audio\\fuzz.wav", sum);
    }
  }
  SetDataFolder({});
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
