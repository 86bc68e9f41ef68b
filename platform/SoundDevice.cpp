/*
 * A software mixer behind a DirectSound-like interface. A SoundDevice and its SoundBuffers share
 * one MixerState, where a secondary buffer is a slot in the voice table and the primary buffer
 * stands for the output itself. SDL's audio thread or Render pulls frames: playing voices are
 * resampled and summed, scaled by the primary's gains, converted to the output format and handed
 * to the capture. Under the virtual clock AdvanceAudio does the mixing for SDL devices and the
 * card gets silence. The mixer's mutex guards the voices; where the device list's mutex is needed
 * too, it is taken first.
 */
#include "platform/SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioCapture.h"
#include "platform/Clock.h"
#include "platform/SdlSession.h"

namespace plat {

namespace {

// One frame of 16-bit stereo, the largest playable frame, so an accepted buffer holds at least one
// whole frame.
constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr uint32_t kOutputFramesPerCallback = 512;  // about 23 ms at 22,050 Hz

SoundOutput g_default_output = SoundOutput::kSdl;

}  // namespace

// The mixer relies on this check: it keeps nBlockAlign from being zero, where it is a divisor, and
// in step with the sample layout SampleAt reads. For 16-bit stereo it must be 2 * 16 / 8 = 4. The
// average byte rate and cbSize are not looked at.
bool IsPlayablePcm(const WaveFormatEx& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
         f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

namespace {

WaveFormatEx DefaultPrimaryFormat() {
  WaveFormatEx f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 22050;
  f.wBitsPerSample = 8;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = 44100;
  return f;
}

// One sample of a source frame as a signed 16-bit value.
inline int32_t SampleAt(const uint8_t* frame, int channel, bool sixteen) {
  if (sixteen) {
    // Put together from bytes, low byte first, so the frame needs no alignment. The cast through
    // int16_t restores the sign: 00 80 gives -32768.
    const uint8_t* p = frame + 2 * channel;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
  return (static_cast<int32_t>(frame[channel]) - 128) * 256;
}

}  // namespace

// Turns hundredths of a decibel into a 16.16 factor, where 65536 is full volume. Dividing by 2000
// joins the 100 of the unit with the 20 of the amplitude formula: -600 gives 65536 * 10^-0.3,
// about 32846. Positive input counts as full volume, and DSBVOLUME_MIN or less is true silence.
int32_t AttenuationGain(int32_t hundredths_db) {
  if (hundredths_db >= 0) return 65536;
  if (hundredths_db <= DSBVOLUME_MIN) return 0;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredths_db / 2000.0)));
}

// The state of one buffer, or of the primary. A default-constructed Voice is a free slot. The
// gains are derived from volume and pan, so UpdateGains must follow a change to either.
struct Voice {
  bool in_use = false;
  bool primary = false;
  uint32_t flags = 0;
  WaveFormatEx format{};
  std::vector<uint8_t> data;
  std::vector<uint8_t> staging;  // what Lock hands out while locked; copied in at Unlock
  // Overlapping locks share one staging copy, which lives until the last of them is unlocked.
  int lock_count = 0;
  uint32_t frames = 0;     // whole sample frames in data
  uint32_t position = 0;   // play cursor, in frames
  uint32_t fraction = 0;   // 16-bit fraction of a frame between position and the next
  uint32_t frequency = 0;  // DSBFREQUENCY_ORIGINAL or a rate
  int32_t volume = 0, pan = 0;
  int32_t gain_left = 65536, gain_right = 65536;
  bool playing = false, looping = false, lost = false;

  // With volume -600 and pan 1000 the left side gets -1600 and the right keeps -600. A sum below
  // DSBVOLUME_MIN simply becomes silence in AttenuationGain.
  void UpdateGains() {
    // Pan attenuates the side away from it, in decibels, on top of the volume.
    gain_left = AttenuationGain(volume - std::max(pan, 0));
    gain_right = AttenuationGain(volume + std::min(pan, 0));
  }
  uint32_t Rate() const { return frequency ? frequency : format.nSamplesPerSec; }
};

// How punctually the sound card's thread got its buffers, for
// GRASSVANE_AUDIO_STATS=FILE. The card plays one buffer while the next is
// mixed, so a buffer finished more than two buffer-lengths after the one
// before it began means the card ran dry.
struct CallbackTiming {
  bool on = false;
  std::string path;
  // seconds_frames counts frames; Write divides it by the rate to get seconds.
  int64_t count = 0, dry = 0, seconds_frames = 0;
  int64_t last_entry = 0;
  // In nanoseconds: from entry to entry, waiting for the mutex, mixing under it, and from the
  // previous entry to this buffer's end.
  int64_t max_gap = 0, max_wait = 0, max_mix = 0, max_span = 0;

  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Note(int64_t entered, int64_t locked, int64_t finished, uint32_t frames, uint32_t rate) {
    // 512 frames at 22,050 Hz last about 23.2 ms, so a span over about 46.4 ms counts as dry.
    const int64_t period = static_cast<int64_t>(frames) * 1'000'000'000 / std::max<uint32_t>(rate, 1);
    // Zero means there is no earlier buffer to measure from, as after OpenOutput.
    if (last_entry != 0) {
      max_gap = std::max(max_gap, entered - last_entry);
      const int64_t span = finished - last_entry;
      max_span = std::max(max_span, span);
      if (span > 2 * period) ++dry;
    }
    max_wait = std::max(max_wait, locked - entered);
    max_mix = std::max(max_mix, finished - locked);
    last_entry = entered;
    seconds_frames += frames;
    ++count;
  }
  void Write(uint32_t rate) const {
    if (!on || count == 0) return;
    // Appending lets several devices or runs report into the same file.
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return;
    std::fprintf(f,
                 "buffers %lld (%.1f s), ran dry %lld, longest gap %.2f ms, longest lock wait %.3f ms, "
                 "longest mix %.3f ms, longest gap to mixed %.2f ms\n",
                 static_cast<long long>(count), static_cast<double>(seconds_frames) / std::max<uint32_t>(rate, 1),
                 static_cast<long long>(dry), max_gap / 1e6, max_wait / 1e6, max_mix / 1e6, max_span / 1e6);
    std::fclose(f);
  }
};

// Held by shared pointer from the device and its buffers, so a buffer can outlive the device and
// still find a valid mutex and the alive flag. SDL's callback has only a raw pointer, so the
// output must be closed before the state can go.
struct MixerState {
  std::mutex mutex;
  CallbackTiming timing;
  std::vector<Voice> voices;  // slot table; a buffer keeps its slot for life
  Voice primary;
  uint32_t cooperative_level = 0;
  bool alive = true;             // false once the device is released
  SoundDevice* owner = nullptr;  // the device, while it exists
  SoundOutput output = SoundOutput::kNone;
  int capture_stream = -1;
  std::vector<int32_t> mix;  // two channels per output frame, after the primary's volume and pan

  // The caller holds the mutex. Growing the table may move the voices, so buffers keep the slot
  // number and never a pointer.
  int AddVoice(Voice voice) {
    for (size_t i = 0; i < voices.size(); ++i) {
      if (!voices[i].in_use) {
        voices[i] = std::move(voice);
        return static_cast<int>(i);
      }
    }
    voices.push_back(std::move(voice));
    return static_cast<int>(voices.size() - 1);
  }

  // Adds one voice to the output, resampling by linear interpolation. It needs v.frames above zero
  // and the mutex held.
  void MixVoice(Voice& v, int32_t* mix_out, uint32_t frames, uint32_t out_rate) {
    // Step through the source in 16.16 frames per output frame.
    const uint64_t step = (static_cast<uint64_t>(v.Rate()) << 16) / out_rate;
    const uint32_t step_whole = static_cast<uint32_t>(step >> 16);
    const uint32_t step_fraction = static_cast<uint32_t>(step & 0xFFFF);
    const bool sixteen = v.format.wBitsPerSample == 16;
    const bool stereo = v.format.nChannels == 2;
    const uint32_t align = v.format.nBlockAlign;
    const uint8_t* base = v.data.data();
    for (uint32_t i = 0; i < frames; ++i) {
      const uint8_t* frame = base + static_cast<size_t>(v.position) * align;
      uint32_t next = v.position + 1;
      // The last frame blends into the first when looping, which keeps the seam smooth; otherwise
      // it is its own neighbour, so nothing past the end is read.
      if (next >= v.frames) next = v.looping ? 0 : v.position;
      const uint8_t* after = base + static_cast<size_t>(next) * align;
      int32_t left = SampleAt(frame, 0, sixteen);
      int32_t left_next = SampleAt(after, 0, sixteen);
      int32_t right = stereo ? SampleAt(frame, 1, sixteen) : left;
      int32_t right_next = stereo ? SampleAt(after, 1, sixteen) : left_next;
      if (v.fraction) {
        // From 100 to 300 at fraction 32768 gives 200. The product needs 64 bits, since a
        // difference of up to 65535 times the fraction overflows 32.
        left += static_cast<int32_t>((static_cast<int64_t>(left_next - left) * v.fraction) >> 16);
        right += static_cast<int32_t>((static_cast<int64_t>(right_next - right) * v.fraction) >> 16);
      }
      // Voices are summed unclamped; limiting waits until Format, so loud voices can still cancel
      // each other out.
      mix_out[2 * i] += static_cast<int32_t>((static_cast<int64_t>(left) * v.gain_left) >> 16);
      mix_out[2 * i + 1] += static_cast<int32_t>((static_cast<int64_t>(right) * v.gain_right) >> 16);

      // The fraction carries into the position: 0xC000 + 0x8000 = 0x14000 moves one extra frame
      // and leaves 0x4000.
      v.fraction += step_fraction;
      uint64_t position = static_cast<uint64_t>(v.position) + step_whole + (v.fraction >> 16);
      v.fraction &= 0xFFFF;
      if (position >= v.frames) {
        if (!v.looping) {  // played once: stop, rewound
          v.playing = false;
          v.position = 0;
          v.fraction = 0;
          // The rest of mix_out keeps what the other voices put there.
          return;
        }
        // A remainder and not one subtraction, because a step can be longer than a very short
        // loop.
        position %= v.frames;
      }
      v.position = static_cast<uint32_t>(position);
    }
  }

  // Mixes the next frames at rate into mix, advancing the playing buffers.
  void MixFrames(uint32_t frames, uint32_t rate) {
    // Zeroed each time, because MixVoice only adds.
    mix.assign(static_cast<size_t>(frames) * 2, 0);
    if (alive) {
      for (Voice& v : voices)
        if (v.in_use && v.playing && v.frames > 0) MixVoice(v, mix.data(), frames, rate);
    }
    // Full volume on both sides would change nothing, so the second pass is skipped.
    if (primary.gain_left == 65536 && primary.gain_right == 65536) return;
    for (uint32_t i = 0; i < frames; ++i) {
      mix[2 * i] = static_cast<int32_t>((static_cast<int64_t>(mix[2 * i]) * primary.gain_left) >> 16);
      mix[2 * i + 1] =
          static_cast<int32_t>((static_cast<int64_t>(mix[2 * i + 1]) * primary.gain_right) >> 16);
    }
  }

  // Writes mix in the output format.
  void Format(uint8_t* out, uint32_t frames) const {
    const WaveFormatEx& of = primary.format;
    for (uint32_t i = 0; i < frames; ++i) {
      const int32_t left = mix[2 * i], right = mix[2 * i + 1];
      int32_t channel[2] = {left, right};
      if (of.nChannels == 1) channel[0] = (left + right) / 2;
      for (int c = 0; c < of.nChannels; ++c) {
        // Summed voices can leave the 16-bit range: 40000 becomes 32767 instead of wrapping to a
        // negative value.
        const int32_t s = std::clamp<int32_t>(channel[c], -32768, 32767);
        // 16-bit samples go out low byte first, matching the AUDIO_S16LSB that OpenOutput asks
        // for. In 8 bits, -32768 becomes 0 and 32767 becomes 255.
        if (of.wBitsPerSample == 16) {
          const auto u = static_cast<uint16_t>(static_cast<int16_t>(s));
          *out++ = static_cast<uint8_t>(u & 0xFF);
          *out++ = static_cast<uint8_t>(u >> 8);
        } else {
          *out++ = static_cast<uint8_t>((s >> 8) + 128);
        }
      }
    }
  }

  // The next frames of output, as the sound card takes them, kept by the
  // capture too.
  void MixLocked(uint8_t* out, uint32_t frames) {
    const uint32_t rate = primary.format.nSamplesPerSec;
    MixFrames(frames, rate);
    Format(out, frames);
    // The capture gets the 32-bit sums, before Format's clamping and reduction to the output's bit
    // depth.
    detail::CaptureBlock(capture_stream, mix.data(), frames, rate);
  }
};

namespace {

// The devices on SDL output, for AdvanceAudio.
struct DeviceList {
  std::mutex mutex;
  std::vector<MixerState*> sdl;
};
DeviceList& Devices() {
  static DeviceList* list = new DeviceList;  // outlives every device
  return *list;
}

// Runs on SDL's audio thread, so whatever holds the mixer's mutex for long delays the sound.
void SdlMixCallback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<MixerState*>(userdata);
  // Read before the mutex is taken, so that the wait for it can be told from the mixing.
  const int64_t entered = mixer->timing.on ? CallbackTiming::Now() : 0;
  std::lock_guard lock(mixer->mutex);
  const int64_t locked = mixer->timing.on ? CallbackTiming::Now() : 0;
  const uint32_t align = mixer->primary.format.nBlockAlign;
  const uint32_t frames = static_cast<uint32_t>(len) / align;
  if (VirtualClockEnabled()) {
    // Game time is not real time: AdvanceAudio mixes, the card gets silence.
    mixer->mix.assign(static_cast<size_t>(frames) * 2, 0);
    mixer->Format(stream, frames);
  } else {
    mixer->MixLocked(stream, frames);
  }
  const uint32_t done = frames * align;
  // Bytes left over after the last whole frame are filled too, so none of SDL's buffer goes out
  // unset.
  if (done < static_cast<uint32_t>(len)) std::memset(stream + done, 0, static_cast<size_t>(len) - done);
  if (mixer->timing.on)
    mixer->timing.Note(entered, locked, CallbackTiming::Now(), frames, mixer->primary.format.nSamplesPerSec);
}

}  // namespace

// ---- device ----

void SetDefaultSoundOutput(SoundOutput output) { g_default_output = output; }
SoundOutput DefaultSoundOutput() { return g_default_output; }

HRESULT DirectSoundCreate(std::unique_ptr<SoundDevice>& device) {
  return DirectSoundCreate(device, g_default_output);
}

HRESULT DirectSoundCreate(std::unique_ptr<SoundDevice>& device, SoundOutput output) {
  // The caller's device is reset first and set only at the end, so a failure leaves it null.
  device.reset();
  std::unique_ptr<SoundDevice> created(new SoundDevice());
  created->mixer_ = std::make_shared<MixerState>();
  MixerState& m = *created->mixer_;
  m.primary.in_use = true;
  m.primary.primary = true;
  m.primary.format = DefaultPrimaryFormat();
  m.primary.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  m.owner = created.get();
  m.output = output;
  created->output_ = output;
  if (const char* stats = std::getenv("GRASSVANE_AUDIO_STATS"); stats && *stats) {
    m.timing.on = true;
    m.timing.path = stats;
  }
  if (output == SoundOutput::kSdl) {
    const HRESULT hr = created->OpenOutput();
    // Returning destroys the half-made device; its capture_stream is still -1, so the destructor
    // closes no stream.
    if (Failed(hr)) return hr;
    DeviceList& list = Devices();
    std::lock_guard lock(list.mutex);
    list.sdl.push_back(&m);
  }
  m.capture_stream = detail::OpenCaptureStream();
  device = std::move(created);
  return DS_OK;
}

// Advances the SDL devices by virtual time. Mixing is done at the capture's rate, not at each
// device's output rate, so frames means the same time for all of them. The timeline moves once,
// after every device has delivered its block.
void AdvanceAudio(uint32_t frames) {
  if (!VirtualClockEnabled() || frames == 0) return;
  DeviceList& list = Devices();
  std::lock_guard list_lock(list.mutex);
  for (MixerState* m : list.sdl) {
    std::lock_guard lock(m->mutex);
    m->MixFrames(frames, kAudioCaptureRate);
    detail::CaptureBlock(m->capture_stream, m->mix.data(), frames, kAudioCaptureRate);
  }
  detail::AdvanceCaptureTimeline(frames);
}

HRESULT SoundDevice::OpenOutput() {
  // The flag keeps the subsystem started once across reopens, so the single quit in the destructor
  // balances it.
  if (!sdl_audio_started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DSERR_NODRIVER;
    sdl_audio_started_ = true;
  }
  const WaveFormatEx f = mixer_->primary.format;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(f.nSamplesPerSec);
  want.format = f.wBitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
  want.channels = static_cast<Uint8>(f.nChannels);
  want.samples = kOutputFramesPerCallback;
  want.callback = SdlMixCallback;
  want.userdata = mixer_.get();
  mixer_->timing.last_entry = 0;  // no gap across a reopen
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our format to whatever the card wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return DSERR_NODRIVER;
  sdl_device_ = id;
  // SDL opens devices paused; the callback starts from here.
  SDL_PauseAudioDevice(id, 0);
  return DS_OK;
}

// Must not be called with the mixer's mutex held: closing waits for a callback that may itself be
// waiting for that mutex. Calling it with nothing open does nothing.
void SoundDevice::CloseOutput() {
  if (sdl_device_ != 0) {
    SDL_CloseAudioDevice(sdl_device_);  // waits for a running callback
    sdl_device_ = 0;
  }
}

// The order matters. Leaving the list first keeps AdvanceAudio away, and closing the output ends
// the callback, so the timing can be read without the mutex. Only then is the mixer marked dead,
// which makes calls on surviving buffers return DSERR_UNINITIALIZED.
SoundDevice::~SoundDevice() {
  {
    DeviceList& list = Devices();
    std::lock_guard lock(list.mutex);
    list.sdl.erase(std::remove(list.sdl.begin(), list.sdl.end(), mixer_.get()), list.sdl.end());
  }
  CloseOutput();
  mixer_->timing.Write(mixer_->primary.format.nSamplesPerSec);
  if (sdl_audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (mixer_->capture_stream >= 0) detail::CloseCaptureStream(mixer_->capture_stream);
  std::lock_guard lock(mixer_->mutex);
  mixer_->alive = false;
  mixer_->owner = nullptr;
}

HRESULT SoundDevice::SetOutputFormat(const WaveFormatEx& format) {
  // Closed before the format changes, because the callback works out its frame count from that
  // format while SDL keeps the one it was opened with.
  CloseOutput();
  WaveFormatEx old{};
  {
    std::lock_guard lock(mixer_->mutex);
    old = mixer_->primary.format;
    mixer_->primary.format = format;
  }
  // Without SDL output there is nothing to reopen, so the new format is simply kept.
  if (output_ != SoundOutput::kSdl || !Failed(OpenOutput())) return DS_OK;
  {
    std::lock_guard lock(mixer_->mutex);
    mixer_->primary.format = old;
  }
  // Tries to bring the sound back in the old format; the caller is told DSERR_BADFORMAT either
  // way.
  OpenOutput();
  return DSERR_BADFORMAT;
}

HRESULT SoundDevice::SetCooperativeLevel(void* /*window*/, uint32_t level) {
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex);
  // The level starts at 0, which CreateSoundBuffer takes as not set yet and refuses.
  mixer_->cooperative_level = level;
  return DS_OK;
}

HRESULT SoundDevice::CreateSoundBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>& buffer) {
  buffer.reset();
  if (desc.dwSize < 20) return DSERR_INVALIDPARAM;
  std::unique_ptr<SoundBuffer> made(new SoundBuffer());
  made->mixer_ = mixer_;
  // A primary buffer takes no size or format of its own. Slot -1 makes it a handle on the mixer's
  // own primary voice, so several such handles share one state.
  if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc.dwBufferBytes != 0 || desc.lpwfxFormat) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_->mutex);
    if (mixer_->cooperative_level == 0) return DSERR_PRIOLEVELNEEDED;
    made->slot_ = -1;
    buffer = std::move(made);
    return DS_OK;
  }
  if (!desc.lpwfxFormat) return DSERR_INVALIDPARAM;
  if (desc.dwBufferBytes < kMinBufferBytes || desc.dwBufferBytes > kMaxBufferBytes) return DSERR_INVALIDPARAM;
  const WaveFormatEx format = *desc.lpwfxFormat;
  if (!IsPlayablePcm(format)) return DSERR_BADFORMAT;
  Voice v;
  v.in_use = true;
  v.flags = desc.dwFlags;
  v.format = format;
  // Allocated before the mutex is taken, so a large buffer does not hold up the audio thread.
  try {
    v.data.assign(desc.dwBufferBytes, 0);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  // Rounds down: 10 bytes of 4-byte frames are 2 frames, and the last 2 bytes are never played.
  v.frames = desc.dwBufferBytes / format.nBlockAlign;
  std::lock_guard lock(mixer_->mutex);
  if (mixer_->cooperative_level == 0) return DSERR_PRIOLEVELNEEDED;
  made->slot_ = mixer_->AddVoice(std::move(v));
  buffer = std::move(made);
  return DS_OK;
}

WaveFormatEx SoundDevice::OutputFormat() const {
  std::lock_guard lock(mixer_->mutex);
  return mixer_->primary.format;
}

// Pulls output by hand, advancing the playing buffers. out must have room for frames times the
// nBlockAlign of OutputFormat.
void SoundDevice::Render(void* out, uint32_t frames) {
  std::lock_guard lock(mixer_->mutex);
  mixer_->MixLocked(static_cast<uint8_t*>(out), frames);
}

void SoundDevice::MarkBuffersLost() {
  std::lock_guard lock(mixer_->mutex);
  for (Voice& v : mixer_->voices) {
    if (!v.in_use) continue;
    // Lock and Play fail with DSERR_BUFFERLOST until Restore clears this.
    v.lost = true;
    v.playing = false;
  }
}

// ---- buffers ----

namespace {

// Runs f on the buffer's voice under the mixer's lock.
template <typename F>
HRESULT WithVoice(const std::shared_ptr<MixerState>& mixer, int slot, F&& f) {
  // The one way from a buffer to its voice. The mutex is not recursive, so f must not call
  // anything that takes it again, and the reference must not outlive f because AddVoice may move
  // the voices.
  if (!mixer) return DSERR_UNINITIALIZED;
  std::lock_guard lock(mixer->mutex);
  if (!mixer->alive) return DSERR_UNINITIALIZED;
  Voice& v = slot < 0 ? mixer->primary : mixer->voices[static_cast<size_t>(slot)];
  return f(v);
}

}  // namespace

SoundBuffer::~SoundBuffer() {
  if (!mixer_ || slot_ < 0) return;
  std::lock_guard lock(mixer_->mutex);
  // Frees the sample memory and the slot, which AddVoice may then reuse. The table is not
  // shortened, so the other buffers' slot numbers stay right.
  mixer_->voices[static_cast<size_t>(slot_)] = Voice();
}

HRESULT SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                          uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.primary) return DSERR_PRIOLEVELNEEDED;  // writing the primary buffer is not offered
    if (v.lost) return DSERR_BUFFERLOST;
    const auto size = static_cast<uint32_t>(v.data.size());
    // The write position is one frame past the play cursor, held at the last frame; the caller's
    // offset is ignored.
    if (flags & DSBLOCK_FROMWRITECURSOR)
      offset = std::min(v.position + 1, v.frames - 1) * v.format.nBlockAlign;
    if (flags & DSBLOCK_ENTIREBUFFER) {
      offset = 0;
      bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // A range past the end wraps to the start: 300 bytes at offset 900 of 1000 give 100 bytes
    // there and 200 from offset 0.
    const uint32_t first = std::min(bytes, size - offset);
    const uint32_t second = bytes - first;
    // A caller that cannot take the wrapped part is refused before anything is locked.
    if (second > 0 && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    // Only the first lock copies the data, so a nested one sees what was already written to the
    // staging copy. The mixer goes on playing data meanwhile.
    if (v.lock_count == 0) {
      try {
        v.staging = v.data;
      } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
      }
    }
    ++v.lock_count;
    *part1 = v.staging.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = second ? v.staging.data() : nullptr;
    if (bytes2) *bytes2 = second;
    return DS_OK;
  });
}

HRESULT SoundBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.primary || v.lock_count == 0) return DSERR_INVALIDCALL;
    uint8_t* begin = v.staging.data();
    uint8_t* end = begin + v.staging.size();
    // Accepts only ranges within the staging copy, comparing the length with the space left so
    // that no sum can overflow. A zero length passes with any pointer, null included.
    auto inside = [&](void* p, uint32_t n) {
      auto* b = static_cast<uint8_t*>(p);
      return n == 0 || (b >= begin && b <= end && n <= static_cast<size_t>(end - b));
    };
    // A refused Unlock leaves the lock count as it was, so the buffer is still locked.
    if (!inside(part1, bytes1) || !inside(part2, bytes2)) return DSERR_INVALIDPARAM;
    // A part's offset in staging is also its place in data. Only the byte counts given here are
    // copied, so an Unlock with smaller counts than Lock handed out commits just those.
    if (bytes1) std::memcpy(v.data.data() + (static_cast<uint8_t*>(part1) - begin), part1, bytes1);
    if (bytes2) std::memcpy(v.data.data() + (static_cast<uint8_t*>(part2) - begin), part2, bytes2);
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    if (--v.lock_count == 0) std::vector<uint8_t>().swap(v.staging);  // only needed while locked
    return DS_OK;
  });
}

// Starts from the current position without rewinding, so it resumes after Stop; a buffer that ran
// out was already rewound by MixVoice. On the primary this changes only what GetStatus reports, as
// mixing never looks at its playing flag.
HRESULT SoundBuffer::Play(uint32_t /*reserved*/, uint32_t /*priority*/, uint32_t flags) {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.lost) return DSERR_BUFFERLOST;
    v.playing = true;
    v.looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
  });
}

HRESULT SoundBuffer::Stop() {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    v.playing = false;
    return DS_OK;
  });
}

HRESULT SoundBuffer::SetCurrentPosition(uint32_t position) {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.primary) return DSERR_INVALIDCALL;
    if (position >= v.data.size()) return DSERR_INVALIDPARAM;
    // Bytes are rounded down to a frame: 10 with 4-byte frames is frame 2. The upper limit matters
    // when the buffer ends in a partial frame.
    v.position = std::min(position / v.format.nBlockAlign, v.frames > 0 ? v.frames - 1 : 0);
    v.fraction = 0;
    return DS_OK;
  });
}

HRESULT SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    // The primary has no data of its own, so both of its cursors read 0.
    const uint32_t align = v.primary ? 0 : v.format.nBlockAlign;
    const uint32_t size = static_cast<uint32_t>(v.data.size());
    const uint32_t cursor = v.position * align;
    if (play) *play = cursor;
    // The write cursor is one frame ahead of the play cursor and wraps at the end of the buffer.
    if (write) *write = size ? (cursor + align) % size : 0;
    return DS_OK;
  });
}

HRESULT SoundBuffer::SetVolume(int32_t volume) {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    // The right to change volume is fixed by the flags at creation. The primary has it, and there
    // the volume scales the whole mix.
    if (!(v.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume > DSBVOLUME_MAX || volume < DSBVOLUME_MIN) return DSERR_INVALIDPARAM;
    v.volume = volume;
    v.UpdateGains();
    return DS_OK;
  });
}

HRESULT SoundBuffer::GetVolume(int32_t* volume) const {
  if (!volume) return DSERR_INVALIDPARAM;
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (!(v.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    *volume = v.volume;
    return DS_OK;
  });
}

HRESULT SoundBuffer::SetPan(int32_t pan) {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (!(v.flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan > DSBPAN_RIGHT || pan < DSBPAN_LEFT) return DSERR_INVALIDPARAM;
    v.pan = pan;
    v.UpdateGains();
    return DS_OK;
  });
}

HRESULT SoundBuffer::GetPan(int32_t* pan) const {
  if (!pan) return DSERR_INVALIDPARAM;
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (!(v.flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    *pan = v.pan;
    return DS_OK;
  });
}

HRESULT SoundBuffer::SetFrequency(uint32_t frequency) {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.primary || !(v.flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // DSBFREQUENCY_ORIGINAL is let through the range check, since it selects the rate of the
    // buffer's format.
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
      return DSERR_INVALIDPARAM;
    // MixVoice works out its step afresh for each block, so a playing buffer changes pitch at the
    // next one.
    v.frequency = frequency;
    return DS_OK;
  });
}

HRESULT SoundBuffer::GetFrequency(uint32_t* frequency) const {
  if (!frequency) return DSERR_INVALIDPARAM;
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.primary || !(v.flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    *frequency = v.Rate();
    return DS_OK;
  });
}

HRESULT SoundBuffer::GetStatus(uint32_t* status) const {
  if (!status) return DSERR_INVALIDPARAM;
  // Looping is reported only while playing, although the flag itself survives Stop.
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    *status = (v.playing ? DSBSTATUS_PLAYING : 0) | (v.playing && v.looping ? DSBSTATUS_LOOPING : 0) |
              (v.lost ? DSBSTATUS_BUFFERLOST : 0);
    return DS_OK;
  });
}

HRESULT SoundBuffer::SetFormat(const WaveFormatEx* format) {
  if (!format) return DSERR_INVALIDPARAM;
  // Only the primary's format can change; a secondary buffer keeps the one it was made with.
  if (!mixer_ || slot_ >= 0) return DSERR_INVALIDCALL;
  WaveFormatEx f = *format;
  {
    std::lock_guard lock(mixer_->mutex);
    if (!mixer_->alive) return DSERR_UNINITIALIZED;
    if (mixer_->cooperative_level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (!IsPlayablePcm(f)) return DSERR_BADFORMAT;
    // The fields IsPlayablePcm does not check are set here, so GetFormat later returns consistent
    // values.
    f.cbSize = 0;
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  }
  SoundDevice* owner;
  {
    std::lock_guard lock(mixer_->mutex);
    owner = mixer_->owner;
  }
  // Called with the mutex released: SetOutputFormat takes it itself and closes the output, which
  // may wait for a callback that needs it.
  return owner ? owner->SetOutputFormat(f) : DSERR_UNINITIALIZED;
}

HRESULT SoundBuffer::GetFormat(WaveFormatEx* format) const {
  if (!format) return DSERR_INVALIDPARAM;
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    *format = v.format;
    return DS_OK;
  });
}

HRESULT SoundBuffer::Restore() {
  return WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    // Clears only the mark. The old samples are still in data, and the buffer stays stopped until
    // Play.
    v.lost = false;
    return DS_OK;
  });
}

// Does for one buffer what MarkBuffersLost does for all; the result is dropped, so on the primary
// or after the device is gone it has no effect.
void SoundBuffer::MarkLost() {
  WithVoice(mixer_, slot_, [&](Voice& v) -> HRESULT {
    if (v.primary) return DSERR_INVALIDCALL;
    v.lost = true;
    v.playing = false;
    return DS_OK;
  });
}

}  // namespace plat
