// A sound device in the shape of the calls the game's sound component makes:
// a device with a cooperative level and a primary buffer whose format is the
// output format, and static secondary buffers that are locked, filled, and
// played once or looping with volume (hundredths of a decibel), pan and
// frequency. Our own mixer adds the playing buffers together, resampled to
// the output rate, and feeds SDL audio; Render runs the same mixing into
// memory so tests need no sound card.
//
// Every call returns a result code: DS_OK (0) or a negative error.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace plat {

using HRESULT = int32_t;
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = -1;
constexpr HRESULT DSERR_INVALIDPARAM = -2;
constexpr HRESULT DSERR_OUTOFMEMORY = -3;
constexpr HRESULT DSERR_NODRIVER = -4;  // no audio output could be opened
constexpr HRESULT DSERR_BADFORMAT = -5;
constexpr HRESULT DSERR_CONTROLUNAVAIL = -6;   // the buffer was created without that control
constexpr HRESULT DSERR_INVALIDCALL = -7;      // not valid for this buffer or in this state
constexpr HRESULT DSERR_PRIOLEVELNEEDED = -8;  // the cooperative level is too low
constexpr HRESULT DSERR_BUFFERLOST = -9;       // Restore it, then fill it again
constexpr HRESULT DSERR_UNINITIALIZED = -10;   // the device behind the buffer is gone
inline bool Failed(HRESULT hr) { return hr < 0; }

// Cooperative levels.
constexpr uint32_t DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2, DSSCL_EXCLUSIVE = 3, DSSCL_WRITEPRIMARY = 4;

// Buffer description flags.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x01;
constexpr uint32_t DSBCAPS_STATIC = 0x02;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;

// Play flags, Lock flags and status bits.
constexpr uint32_t DSBPLAY_LOOPING = 0x01;
constexpr uint32_t DSBLOCK_FROMWRITECURSOR = 0x01;
constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x02;
constexpr uint32_t DSBSTATUS_PLAYING = 0x01;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x02;
constexpr uint32_t DSBSTATUS_LOOPING = 0x04;

// Volume and pan in hundredths of a decibel.
constexpr int32_t DSBVOLUME_MAX = 0, DSBVOLUME_MIN = -10000;
constexpr int32_t DSBPAN_LEFT = -10000, DSBPAN_CENTER = 0, DSBPAN_RIGHT = 10000;
constexpr uint32_t DSBFREQUENCY_MIN = 100, DSBFREQUENCY_MAX = 100000;
constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The wave format block as stored in WAV files: 16 bytes of PCM header and
// the size of the extra bytes that follow it in a non-PCM format block.
#pragma pack(push, 1)
struct WaveFormatEx {  // a plain record: copy file bytes into it; value-initialise with {}
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18);
static_assert(std::is_trivial_v<WaveFormatEx>);

struct SoundBufferDesc {
  uint32_t dwSize = 20;
  uint32_t dwFlags = 0;
  uint32_t dwBufferBytes = 0;  // secondary buffers: the size in bytes
  uint32_t dwReserved = 0;
  const WaveFormatEx* lpwfxFormat = nullptr;  // secondary buffers: the format; primary: none
};

struct MixerState;

class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Gives one or two writable parts: a range running past the end wraps to
  // the start. The bytes reach the buffer at Unlock.
  HRESULT Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
               uint32_t* bytes2, uint32_t flags);
  HRESULT Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
  // Plays from the current position; a playing buffer only takes the new
  // looping flag. A buffer played once stops at its end and rewinds to 0.
  HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags);
  // Stops and keeps the position.
  HRESULT Stop();
  HRESULT SetCurrentPosition(uint32_t position);
  // The play cursor in bytes; the write cursor is one sample frame ahead.
  HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write) const;
  HRESULT SetVolume(int32_t volume);  // DSBVOLUME_MIN .. DSBVOLUME_MAX
  HRESULT GetVolume(int32_t* volume) const;
  HRESULT SetPan(int32_t pan);  // DSBPAN_LEFT .. DSBPAN_RIGHT
  HRESULT GetPan(int32_t* pan) const;
  HRESULT SetFrequency(uint32_t frequency);  // DSBFREQUENCY_ORIGINAL: the format's rate
  HRESULT GetFrequency(uint32_t* frequency) const;
  HRESULT GetStatus(uint32_t* status) const;
  // Primary buffer: sets the output format (needs DSSCL_PRIORITY).
  HRESULT SetFormat(const WaveFormatEx* format);
  HRESULT GetFormat(WaveFormatEx* format) const;
  // Clears the lost state. The contents are kept, but a game must assume
  // they are gone and fill the buffer again.
  HRESULT Restore();

  // What the system does when another program takes the device: the buffer
  // stops, and Play and Lock report DSERR_BUFFERLOST until Restore.
  void MarkLost();

 private:
  friend class SoundDevice;
  friend struct MixerState;
  SoundBuffer() = default;
  std::shared_ptr<MixerState> mixer_;
  int slot_ = -1;  // index in the mixer's voice table; -1 for the primary buffer
};

enum class SoundOutput {
  kSdl,   // mixes into an SDL audio device on SDL's audio thread
  kNone,  // mixes only when Render is called (tests, tools)
};

class SoundDevice {
 public:
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  HRESULT SetCooperativeLevel(void* window, uint32_t level);
  HRESULT CreateSoundBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>& buffer);

  // The output format (the primary buffer's): 22,050 Hz, 8-bit stereo
  // until the primary buffer's format is set.
  WaveFormatEx OutputFormat() const;
  // Mixes the next frames of output into out (frames × block align bytes),
  // advancing every playing buffer as the sound card would.
  void Render(void* out, uint32_t frames);
  // Marks every buffer lost, as when another program takes the device.
  void MarkBuffersLost();

 private:
  friend HRESULT DirectSoundCreate(std::unique_ptr<SoundDevice>& device, SoundOutput output);
  friend class SoundBuffer;
  SoundDevice() = default;
  HRESULT SetOutputFormat(const WaveFormatEx& format);
  HRESULT OpenOutput();
  void CloseOutput();
  std::shared_ptr<MixerState> mixer_;
  SoundOutput output_ = SoundOutput::kNone;
  uint32_t sdl_device_ = 0;
  bool sdl_audio_started_ = false;
};

// The output new devices use when none is named (initially kSdl). Tests of
// code that creates devices itself set kNone to mix deterministically.
void SetDefaultSoundOutput(SoundOutput output);
SoundOutput DefaultSoundOutput();

// Creates the device on the default output. With kSdl it fails with
// DSERR_NODRIVER when SDL audio cannot open (the game then runs silent).
HRESULT DirectSoundCreate(std::unique_ptr<SoundDevice>& device, SoundOutput output);
HRESULT DirectSoundCreate(std::unique_ptr<SoundDevice>& device);

// True for the formats buffers and the output take: PCM, 1 or 2 channels,
// 8 or 16 bits, a consistent block align, 100 .. 100,000 Hz.
bool IsPlayablePcm(const WaveFormatEx& format);

// Gain of a volume or pan attenuation in hundredths of a decibel, as a
// 16.16 fixed-point factor (65536 = unity, 0 at DSBVOLUME_MIN and below).
int32_t AttenuationGain(int32_t hundredths_db);

}  // namespace plat
