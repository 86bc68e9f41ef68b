/*
 * Plays wave files through numbered devices kept in g_music. MciOpen reads the whole file, sets up
 * an output with its buffers, copies the samples in and hands out an id; the other calls look that
 * id up and pass the work to the wave buffer. An id holds until MciClose or MciCloseAll destroys
 * its device, and unknown ids get an error, false or null.
 */
#include "platform/Music.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/WaveFile.h"

namespace plat {

namespace {

struct MusicDevice {
  std::unique_ptr<SoundDevice> output;  // first, so it goes after its buffers
  std::unique_ptr<SoundBuffer> primary;
  std::unique_ptr<SoundBuffer> wave;
};

struct MusicState {
  std::map<MCIDEVICEID, MusicDevice> devices;
  MCIDEVICEID next_id = 1;
};
MusicState g_music;

bool IsWaveAudio(const std::string& type) {
  static const char kName[] = "waveaudio";
  // sizeof counts the closing zero, hence the minus one. Equal lengths also keep the index inside
  // kName.
  if (type.size() != sizeof kName - 1) return false;
  for (size_t i = 0; i < type.size(); ++i) {
    char c = type[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return false;
  }
  return true;
}

// The pointer stays good while other devices come and go, as map entries do not move; closing this
// one ends it.
MusicDevice* Find(MCIDEVICEID id) {
  const auto it = g_music.devices.find(id);
  return it == g_music.devices.end() ? nullptr : &it->second;
}

}  // namespace

MCIERROR MciOpen(const std::string& device_type, const std::string& element, MCIDEVICEID* id) {
  if (!id) return MCIERR_INVALID_DEVICE_ID;
  *id = 0;
  if (!IsWaveAudio(device_type)) return MCIERR_INVALID_DEVICE_NAME;
  WaveSound sound;
  const MMRESULT read = ReadWaveSound(element, sound);
  if (read == MMIOERR_FILENOTFOUND) return MCIERR_FILE_NOT_FOUND;
  if (read != MMSYSERR_NOERROR) return MCIERR_INVALID_FILE;

  // Kept local until everything has worked, so an early return releases what was opened and leaves
  // g_music as it was.
  MusicDevice device;
  if (Failed(DirectSoundCreate(device.output))) return MCIERR_HARDWARE;
  SoundBufferDesc primary_desc;
  primary_desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  // The output takes the wave's own format, so the music is never resampled.
  if (Failed(device.output->SetCooperativeLevel(nullptr, DSSCL_PRIORITY)) ||
      Failed(device.output->CreateSoundBuffer(primary_desc, device.primary)) ||
      Failed(device.primary->SetFormat(&sound.format)))
    return MCIERR_HARDWARE;
  SoundBufferDesc desc;
  desc.dwFlags = DSBCAPS_STATIC;
  desc.dwBufferBytes = static_cast<uint32_t>(sound.samples.size());
  desc.lpwfxFormat = &sound.format;
  if (Failed(device.output->CreateSoundBuffer(desc, device.wave))) return MCIERR_INVALID_FILE;
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (Failed(device.wave->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER)))
    return MCIERR_HARDWARE;
  // The lock covers the whole buffer from offset 0 and so does not wrap; the first part takes all
  // the samples.
  std::memcpy(part1, sound.samples.data(), bytes1);
  device.wave->Unlock(part1, bytes1, part2, bytes2);

  *id = g_music.next_id++;
  if (g_music.next_id == 0) g_music.next_id = 1;  // 0 stays "no device" after wrapping
  g_music.devices[*id] = std::move(device);
  return MCIERR_NONE;
}

MCIERROR MciPlay(MCIDEVICEID id) {
  MusicDevice* device = Find(id);
  if (!device) return MCIERR_INVALID_DEVICE_ID;
  // No looping flag is passed, so the wave ends by itself.
  return Failed(device->wave->Play(0, 0, 0)) ? MCIERR_HARDWARE : MCIERR_NONE;
}

MCIERROR MciStop(MCIDEVICEID id) {
  MusicDevice* device = Find(id);
  if (!device) return MCIERR_INVALID_DEVICE_ID;
  device->wave->Stop();
  // Stopping alone would leave the position where it was, and the next MciPlay would go on from
  // there.
  device->wave->SetCurrentPosition(0);
  return MCIERR_NONE;
}

MCIERROR MciClose(MCIDEVICEID id) {
  const auto it = g_music.devices.find(id);
  if (it == g_music.devices.end()) return MCIERR_INVALID_DEVICE_ID;
  g_music.devices.erase(it);
  return MCIERR_NONE;
}

bool MciIsPlaying(MCIDEVICEID id) {
  MusicDevice* device = Find(id);
  uint32_t status = 0;
  // An unknown id or a failed status query reads as not playing.
  return device && !Failed(device->wave->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

// The device stays owned by g_music; the pointer must not be used after the id is closed.
SoundDevice* MciOutput(MCIDEVICEID id) {
  MusicDevice* device = Find(id);
  return device ? device->output.get() : nullptr;
}

void MciCloseAll() {
  while (!g_music.devices.empty()) MciClose(g_music.devices.begin()->first);
}

}  // namespace plat
