/*
 * Turns WAV files into playable device buffers. TQVSWave parses a file, TQVSsoundlib::AddWave
 * copies its samples into an entry, and TQVSAudio::CreateBuffers makes one TQVSSoundBuffer per
 * entry at the same index. TQVSAudio owns the device and the buffers but only points at the
 * library, which must stay alive while it is set. Initialize comes first, then SetSoundLibrary. A
 * buffer found lost on play calls back into TQVSAudio::Reload, which replaces every buffer,
 * including the one that was asked to play.
 */
#include "audio/SoundComponent.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/DebugLog.h"
#include "platform/WaveFile.h"

using namespace plat;

namespace {

// Never returns, so the code after a check can rely on the check having passed.
[[noreturn]] void Raise(const char* message) { throw RaisedError(message); }

// The open file, closed however the reader leaves.
struct MmioHandle {
  HMMIO file = nullptr;
  ~MmioHandle() {
    if (file) mmioClose(file, 0);
  }
};

}  // namespace

// ---- TQVSWave ----

TQVSWave::TQVSWave(const std::string& file_name) : file_name_(file_name) {
  MMIOINFO info;
  MmioHandle h;
  h.file = mmioOpen(file_name, &info, MMIO_ALLOCBUF | MMIO_READ);
  if (!h.file) Raise("mmioOpen Failed");

  MMCKINFO riff;
  // No parent is given, so this enters the outermost chunk, which has to be the RIFF form.
  if (mmioDescend(h.file, &riff, nullptr, 0) != MMSYSERR_NOERROR) Raise("mmioDescend Failed");
  if (riff.ckid != FOURCC_RIFF || riff.fccType != mmioFOURCC('W', 'A', 'V', 'E')) Raise("Not a wave file");

  MMCKINFO fmt;
  // MMIO_FINDCHUNK looks for the id set here, within the parent chunk.
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(h.file, &fmt, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) Raise("Error reading wave file");
  if (fmt.cksize < 16) Raise("Not a wave file");

  uint8_t header[16];
  if (mmioRead(h.file, header, 16) != 16) Raise("Error reading wave file");
  // The 16 bytes fill the fields before cbSize, which stays 0 until the extra size is known.
  WaveFormatEx format{};
  std::memcpy(&format, header, 16);
  uint16_t extra_size = 0;
  // Only other formats are read as having a size field here; whatever a PCM chunk holds after its
  // 16 bytes is skipped by the ascend below.
  if (format.wFormatTag != WAVE_FORMAT_PCM) {
    uint8_t size_bytes[2];
    if (mmioRead(h.file, size_bytes, 2) != 2) Raise("Error reading wave file");
    // The size is stored low byte first: 0x20 0x00 is 32.
    extra_size = static_cast<uint16_t>(size_bytes[0] | (size_bytes[1] << 8));
  }
  try {
    extra_.assign(extra_size, 0);
  } catch (const std::bad_alloc&) {
    Raise("Failed to allocate memory");
  }
  format.cbSize = extra_size;
  format_ = format;
  format_size_ = 18 + extra_size;
  if (extra_size > 0 && mmioRead(h.file, extra_.data(), extra_size) != extra_size) Raise("Not a wave file");

  if (mmioAscend(h.file, &fmt, 0) != MMSYSERR_NOERROR) Raise("Error reading wave file");

  // From here a failure leaves no half-read wave behind.
  auto fail = [&](const char* message) {
    // Swapping with an empty vector gives the memory back, which clear() need not do. The lambda
    // ends in Raise, so nothing after a call to it runs.
    std::vector<uint8_t>().swap(data_);
    std::vector<uint8_t>().swap(extra_);
    format_ = {};
    format_size_ = 0;
    Raise(message);
  };
  MMCKINFO data;
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  // Goes back to just after the four-byte form type, so the data chunk is found whether it stands
  // before or after the format chunk.
  if (mmioSeek(h.file, static_cast<int32_t>(riff.dwDataOffset + 4), MMIO_SEEK_SET) < 0 ||
      mmioDescend(h.file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
    fail("Error reading wave file");

  // A chunk claiming more than the file holds would run out of bytes in
  // the copy below; it is refused before its size is allocated.
  const int32_t end = mmioSeek(h.file, 0, MMIO_SEEK_END);
  // Finding the end moved the file position, so it is put back at the first sample byte.
  if (end < 0 || mmioSeek(h.file, static_cast<int32_t>(data.dwDataOffset), MMIO_SEEK_SET) < 0)
    fail("Error reading wave file");
  // Compared in 64 bits, since a chunk size above 2 GiB would turn negative in 32. With data at
  // offset 44 in a file of 1044 bytes, 1000 passes and 1001 is refused.
  if (static_cast<int64_t>(data.cksize) > static_cast<int64_t>(end) - data.dwDataOffset)
    fail("Corrupt Wave File");
  try {
    data_.assign(data.cksize, 0);
  } catch (const std::bad_alloc&) {
    fail("Failed to allocate memory");
  }

  MMIOINFO io;
  if (mmioGetInfo(h.file, &io, 0) != MMSYSERR_NOERROR) fail("Error reading wave file");
  for (uint32_t i = 0; i < data.cksize; ++i) {
    // The file buffer is used up, so it is filled again; if it is still empty after that, the file
    // has ended early.
    if (io.pchNext == io.pchEndRead) {
      if (mmioAdvance(h.file, &io, MMIO_READ) != MMSYSERR_NOERROR) fail("Error reading wave file");
      if (io.pchNext == io.pchEndRead) fail("Corrupt Wave File");
    }
    data_[i] = static_cast<uint8_t>(*io.pchNext++);
  }
  // Hands the moved read pointer back to the file layer, which does not see the direct reads
  // above.
  if (mmioSetInfo(h.file, &io, 0) != MMSYSERR_NOERROR) fail("Error reading wave file");
  data_size_ = static_cast<int32_t>(data.cksize);
}

TQVSWave::~TQVSWave() = default;

const WaveFormatEx& TQVSWave::Format() const { return format_; }
const std::vector<uint8_t>& TQVSWave::ExtraBytes() const { return extra_; }
const std::vector<uint8_t>& TQVSWave::Data() const { return data_; }

// ---- TQVSsoundlib ----

int32_t TQVSsoundlib::Count() const { return static_cast<int32_t>(entries_.size()); }

void TQVSsoundlib::SetCapacity(int32_t n) {
  entries_.clear();
  try {
    // Negative counts are treated as 0.
    entries_.reserve(static_cast<size_t>(std::max(n, 0)));
  } catch (const std::bad_alloc&) {
    // With capacity 0, later AddWave calls are refused until SetCapacity succeeds.
    capacity_ = 0;
    Raise("Failed to allocate memory");
  }
  capacity_ = std::max(n, 0);
}

void TQVSsoundlib::AddWave(const std::string& file_name, uint32_t output_rate) {
  if (Count() >= capacity_) Raise("Sound library is full");
  // Lives only for this call; the entry gets its own copy of the samples.
  const auto wave = std::make_unique<TQVSWave>(file_name);
  const WaveFormatEx& f = wave->Format();
  // Everything below takes the samples as 16-bit mono; anything else would
  // be misread.
  if (f.nChannels != 1 || f.wBitsPerSample != 16) Raise("Wave file is not 16-bit mono");

  // The entry's rate follows output_rate and not the file's header, so the input has to be
  // recorded at 22,050 Hz to play at its true pitch.
  TQVSSound entry;
  entry.FormatTag = f.wFormatTag;
  entry.Channels = f.nChannels;
  entry.BlockAlign = f.nBlockAlign;
  entry.BitsPerSample = f.wBitsPerSample;
  entry.ExtraSize = f.cbSize;
  // Eight characters leave the zeroed ninth as terminator. "Audio\whistle1.wav" and
  // "Audio\whistle2.wav" both become "Audio\wh", so the name does not identify an entry.
  const size_t name_length = std::min<size_t>(file_name.size(), 8);
  std::memcpy(entry.Name, file_name.data(), name_length);
  entry.Pan = 0;
  entry.Volume = 0;
  const std::vector<uint8_t>& in = wave->Data();
  if (output_rate == 22050) {
    entry.SamplesPerSec = 22050;
    entry.AvgBytesPerSec = 44100;
    entry.Data = in;
  } else {
    entry.SamplesPerSec = 44100;
    entry.AvgBytesPerSec = 88200;
    // Each sample is preceded by the mean of it and the one before (0
    // before the first); a trailing half sample is dropped.
    const size_t samples = in.size() / 2;
    // Two output samples of two bytes for each input sample. Inputs 100 and 200 become 50, 100,
    // 150, 200.
    entry.Data.resize(samples * 4);
    int32_t previous = 0;
    for (size_t i = 0; i < samples; ++i) {
      // Joined low byte first and then read as signed: 0x18 0xFC is 0xFC18, or -1000.
      const int32_t d = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
      const int32_t mean = (previous + d) / 2;  // truncates toward zero; always fits 16 bits
      const auto m = static_cast<uint16_t>(static_cast<int16_t>(mean));
      const auto s = static_cast<uint16_t>(static_cast<int16_t>(d));
      entry.Data[4 * i] = static_cast<uint8_t>(m & 0xFF);
      entry.Data[4 * i + 1] = static_cast<uint8_t>(m >> 8);
      entry.Data[4 * i + 2] = static_cast<uint8_t>(s & 0xFF);
      entry.Data[4 * i + 3] = static_cast<uint8_t>(s >> 8);
      previous = d;
    }
  }
  // Appended last, so a file that fails to load leaves the entries as they were.
  entries_.push_back(std::move(entry));
}

void TQVSsoundlib::Clear() {
  // Frees the storage too; SetCapacity has to be called before anything can be added again.
  std::vector<TQVSSound>().swap(entries_);
  capacity_ = 0;
}

// An index out of range throws std::out_of_range; a negative one becomes huge in the cast and is
// caught the same way.
const TQVSSound& TQVSsoundlib::Entry(int32_t i) const { return entries_.at(static_cast<size_t>(i)); }

// ---- TQVSSoundBuffer ----

TQVSSoundBuffer::TQVSSoundBuffer(SoundDevice& device, const TQVSSound& sound) {
  WaveFormatEx format{};
  format.wFormatTag = sound.FormatTag;
  format.nChannels = sound.Channels;
  format.nSamplesPerSec = sound.SamplesPerSec;
  format.nAvgBytesPerSec = sound.AvgBytesPerSec;
  format.nBlockAlign = sound.BlockAlign;
  format.wBitsPerSample = sound.BitsPerSample;
  format.cbSize = sound.ExtraSize;
  const auto size = static_cast<uint32_t>(sound.Data.size());
  SoundBufferDesc desc;
  desc.dwSize = 20;
  // The device accepts volume and pan changes only on buffers created with these control flags.
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  desc.dwBufferBytes = size;
  desc.lpwfxFormat = &format;
  if (Failed(device.CreateSoundBuffer(desc, buffer_))) Raise("CreateSoundBuffer Failed");
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  // A lock can come back in two parts when it wraps round the end. This one starts at 0 and covers
  // the buffer once, so only the first part is filled.
  if (Failed(buffer_->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0))) {
    buffer_.reset();
    Raise("DirectSoundSurface Lock Failed");
  }
  std::memcpy(part1, sound.Data.data(), std::min(bytes1, size));
  buffer_->Unlock(part1, bytes1, part2, bytes2);
  size_ = size;
  channels_ = sound.Channels;
  bits_per_sample_ = sound.BitsPerSample;
}

TQVSSoundBuffer::~TQVSSoundBuffer() = default;

void TQVSSoundBuffer::PlayFlags(uint32_t flags) {
  // Restore brings back the memory but not the samples, which is why the hook has to build the
  // buffers again. The sound asked for is not started in that case.
  const HRESULT hr = buffer_->Play(0, 0, flags);
  if (hr == DSERR_BUFFERLOST) {
    buffer_->Restore();
    // The hook may free this buffer: nothing of it is touched afterwards.
    if (OnRestore) {
      // The hook runs from a copy, because rebuilding destroys this object and the OnRestore
      // member with it.
      const std::function<void()> restore = OnRestore;
      restore();
    }
    return;
  }
  if (Failed(hr)) Raise("Play Failed");
}

void TQVSSoundBuffer::Play() { PlayFlags(0); }

void TQVSSoundBuffer::PlayLooping() {
  // Stopping keeps the play position, so the loop goes on from the place ResumeSounds has just
  // set.
  if (Failed(buffer_->Stop())) Raise("Play Failed");
  PlayFlags(DSBPLAY_LOOPING);
}

void TQVSSoundBuffer::Stop() {
  if (Failed(buffer_->Stop())) Raise("Stop Failed");
}

void TQVSSoundBuffer::Restart() {
  Stop();
  // Stop leaves the position where it was, so it is set back here. Play comes last because this
  // object may be gone after it.
  SetPosition(0);
  Play();
}

int32_t TQVSSoundBuffer::DeviceVolume(int32_t v) {
  // Maps 1024 to 0, 0 to -768 and -4096 to -3840 hundredths of a decibel. Above 1024 the
  // attenuation turns negative and the clamp holds the result at full volume. The 64-bit product
  // keeps extreme values from overflowing.
  const int64_t attenuation = (3072 - 3 * static_cast<int64_t>(v)) / 4;  // truncates toward zero
  return static_cast<int32_t>(std::clamp<int64_t>(-attenuation, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

void TQVSSoundBuffer::SetVolume(int32_t v) {
  if (Failed(buffer_->SetVolume(DeviceVolume(v)))) Raise("SetVolume Failed");
}

// Returns the device's own scale and not the one SetVolume takes: after SetVolume(0) it gives
// -768.
int32_t TQVSSoundBuffer::GetVolume() {
  int32_t volume = 0;
  if (Failed(buffer_->GetVolume(&volume))) Raise("GetVolume Failed");
  return volume;
}

void TQVSSoundBuffer::SetPan(int32_t p) {
  // Nothing is clamped here, unlike in SetVolume: a pan the device refuses raises.
  if (Failed(buffer_->SetPan(p))) Raise("SetPan Failed");
}

int32_t TQVSSoundBuffer::GetPan() {
  int32_t pan = 0;
  if (Failed(buffer_->GetPan(&pan))) Raise("GetPan Failed");
  return pan;
}

void TQVSSoundBuffer::SetPosition(uint32_t n) {
  if (Failed(buffer_->SetCurrentPosition(n))) Raise("SetPosition Failed");
}

uint32_t TQVSSoundBuffer::GetPosition() {
  uint32_t play = 0, write = 0;
  if (Failed(buffer_->GetCurrentPosition(&play, &write))) Raise("GetPosition Failed");
  return play;
}

uint32_t TQVSSoundBuffer::Status(const char* failure) {
  uint32_t status = 0;
  if (Failed(buffer_->GetStatus(&status))) Raise(failure);
  return status;
}

// The playing bit alone: a looping buffer reports looping too, and the
// pause must see the crowd loops as playing to save and resume them.
bool TQVSSoundBuffer::IsPlaying() { return (Status("GetFrequency Failed") & DSBSTATUS_PLAYING) != 0; }

bool TQVSSoundBuffer::IsLooping() {
  // One status reading serves both tests, so they describe the same moment.
  const uint32_t status = Status("GetFrequency Failed");
  return (status & DSBSTATUS_PLAYING) && (status & DSBSTATUS_LOOPING);
}

// ---- TQVSAudio ----

TQVSAudio::TQVSAudio() = default;

TQVSAudio::~TQVSAudio() {
  // The buffers and the primary buffer are released before the device that made them.
  FreeBuffers();
  primary_.reset();
  device_.reset();
}

void TQVSAudio::Initialize(uint32_t rate) {
  // Any earlier device is dropped, so this can be called again. The sound buffers are not made
  // here: SetSoundLibrary or Reload has to follow.
  FreeBuffers();
  primary_.reset();
  device_.reset();
  if (Failed(DirectSoundCreate(device_))) Raise("Failed to Create DirectSound");
  // Setting the primary buffer's format needs at least the priority level.
  if (Failed(device_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY)))
    Raise("Failed to set directsound copoperative level");
  SoundBufferDesc desc;
  desc.dwSize = 20;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (Failed(device_->CreateSoundBuffer(desc, primary_)))
    Raise("Failed to set directsound copoperative level");
  WaveFormatEx format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  // Two channels of 16 bits at 22,050 Hz make 88,200 bytes a second.
  format.nAvgBytesPerSec = static_cast<uint32_t>(2 * static_cast<uint64_t>(rate) * 16 / 8);
  format.cbSize = 0;
  // Stored before the device is asked, so OutputRate gives the requested rate even if SetFormat
  // fails.
  primary_format_ = format;
  if (Failed(primary_->SetFormat(&format))) Raise("Failed to set format");
}

void TQVSAudio::SetSoundLibrary(TQVSsoundlib* library) {
  // The buffers belong to the old library's entries. A null library just leaves none.
  FreeBuffers();
  library_ = library;
  if (device_) CreateBuffers();
}

TQVSsoundlib* TQVSAudio::SoundLibrary() const { return library_; }

void TQVSAudio::Reload() {
  // The new buffers are stopped and carry the pan and volume of their entries, so whoever needs
  // other values sets them again.
  FreeBuffers();
  CreateBuffers();
}

void TQVSAudio::CreateBuffers() {
  // Having nothing to build from is not an error. The loop below appends, so callers must empty
  // buffers_ first or the indexes would no longer match the entries.
  if (!library_ || library_->Count() < 1 || !device_) return;
  const int32_t count = library_->Count();
  try {
    buffers_.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    Raise("Failed to allocate memory for Sound Buffers");
  }
  for (int32_t i = 0; i < count; ++i) {
    const TQVSSound& sound = library_->Entry(i);
    buffers_.push_back(std::make_unique<TQVSSoundBuffer>(*device_, sound));
    TQVSSoundBuffer& buffer = *buffers_.back();
    buffer.SetPan(sound.Pan);
    buffer.SetVolume(sound.Volume);
    // Capturing this is sound because the audio object owns the buffers and cannot be copied.
    buffer.OnRestore = [this] { Reload(); };
  }
}

void TQVSAudio::FreeBuffers() { std::vector<std::unique_ptr<TQVSSoundBuffer>>().swap(buffers_); }

int32_t TQVSAudio::BufferCount() const { return static_cast<int32_t>(buffers_.size()); }

TQVSSoundBuffer& TQVSAudio::Buffers(int32_t i) { return *buffers_.at(static_cast<size_t>(i)); }

uint32_t TQVSAudio::OutputRate() const { return primary_format_.nSamplesPerSec; }

SoundDevice* TQVSAudio::Device() { return device_.get(); }
