// The sound component: WAV files read into a library of ready-to-play
// samples, and an audio object that turns every sample into one static
// buffer of the sound device. Every failure raises a RaisedError whose
// message names the failed operation; the game then runs without sound.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SoundDevice.h"

// A WAV file being read: constructing it reads the file whole through the
// multimedia file calls, or raises with the failed step's message.
class TQVSWave {
 public:
  explicit TQVSWave(const std::string& file_name);
  ~TQVSWave();
  TQVSWave(const TQVSWave&) = delete;
  TQVSWave& operator=(const TQVSWave&) = delete;
  // The 16-byte header and the extra size (0 for PCM).
  const plat::WaveFormatEx& Format() const;
  // The extra format bytes of a non-PCM format (none for PCM).
  const std::vector<uint8_t>& ExtraBytes() const;
  const std::vector<uint8_t>& Data() const;
  int32_t DataSize() const { return data_size_; }
  const std::string& FileName() const { return file_name_; }

 private:
  plat::WaveFormatEx format_{};
  std::vector<uint8_t> extra_;
  std::string file_name_;
  int32_t data_size_ = 0;
  int32_t format_size_ = 0;  // the format block: 18 + extra size
  std::vector<uint8_t> data_;
};

// One library entry, 48 bytes in the sound library's file; here a plain
// record.
struct TQVSSound {
  uint16_t FormatTag = 0, Channels = 0;
  uint32_t SamplesPerSec = 0, AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0, BitsPerSample = 0, ExtraSize = 0;
  char Name[9] = {};  // the first 8 characters of the file name
  int32_t Pan = 0, Volume = 0;
  std::vector<uint8_t> Data;
};

// The sample list.
class TQVSsoundlib {
 public:
  int32_t Count() const;
  // Room for n entries; the entries there were are freed and the count is
  // back to 0. Adding more than n is refused.
  void SetCapacity(int32_t n);
  // Reads one 16-bit mono WAV file and appends it. With an output rate of
  // 22,050 the samples are kept as they are; otherwise they are doubled to
  // 44,100 Hz. A full library or another sample format is refused.
  void AddWave(const std::string& file_name, uint32_t output_rate);
  void Clear();
  const TQVSSound& Entry(int32_t i) const;

 private:
  std::vector<TQVSSound> entries_;
  int32_t capacity_ = 0;
};

class TQVSAudio;

// One static buffer of the sound device, made from a library entry.
class TQVSSoundBuffer {
 public:
  // Raises "CreateSoundBuffer Failed" or "DirectSoundSurface Lock Failed".
  TQVSSoundBuffer(plat::SoundDevice& device, const TQVSSound& sound);
  ~TQVSSoundBuffer();
  TQVSSoundBuffer(const TQVSSoundBuffer&) = delete;
  TQVSSoundBuffer& operator=(const TQVSSoundBuffer&) = delete;

  // A lost buffer is restored and OnRestore runs instead of playing (no
  // exception). OnRestore may free this buffer: take it again from the
  // audio object afterwards.
  void Play();
  void PlayLooping();
  void Stop();
  void Restart();  // Stop, SetPosition(0), Play
  // v: 1024 full volume, 0 is -768 hundredths of a decibel, lower quieter;
  // what the device cannot take is held at its limits.
  void SetVolume(int32_t v);
  int32_t GetVolume();
  void SetPan(int32_t p);  // pan units of the device
  int32_t GetPan();
  void SetPosition(uint32_t n);
  uint32_t GetPosition();
  // Playing, once or looping.
  bool IsPlaying();
  // Playing and looping.
  bool IsLooping();

  // The device volume SetVolume(v) asks for.
  static int32_t DeviceVolume(int32_t v);

  std::function<void()> OnRestore;

 private:
  void PlayFlags(uint32_t flags);
  uint32_t Status(const char* failure);
  uint32_t size_ = 0;
  uint16_t channels_ = 0;
  uint16_t bits_per_sample_ = 0;
  std::unique_ptr<plat::SoundBuffer> buffer_;
};

class TQVSAudio {
 public:
  TQVSAudio();
  ~TQVSAudio();
  TQVSAudio(const TQVSAudio&) = delete;
  TQVSAudio& operator=(const TQVSAudio&) = delete;
  // The device and its primary buffer at the given output rate (22,050).
  void Initialize(uint32_t rate);
  // Frees the buffers, keeps the library, and, when the device exists,
  // makes one buffer per entry.
  void SetSoundLibrary(TQVSsoundlib* library);
  TQVSsoundlib* SoundLibrary() const;
  // Frees and makes again every buffer (a lost buffer's restore). Buffers
  // taken before do not survive it.
  void Reload();
  int32_t BufferCount() const;
  TQVSSoundBuffer& Buffers(int32_t i);
  // The primary format's rate: 0 until Initialize has stored it.
  uint32_t OutputRate() const;
  // The device (tests render its mix); null before Initialize.
  plat::SoundDevice* Device();

  // Declared for the owner; never fired.
  std::function<void()> OnInitialize;

 private:
  void CreateBuffers();
  void FreeBuffers();
  std::unique_ptr<plat::SoundDevice> device_;
  TQVSsoundlib* library_ = nullptr;
  std::unique_ptr<plat::SoundBuffer> primary_;
  std::vector<std::unique_ptr<TQVSSoundBuffer>> buffers_;
  plat::WaveFormatEx primary_format_{};
};
