// The capture keeps the recent part of the timeline as 32-bit sums, so that
// two devices mixing at once add up, and writes a stretch out once no open
// device can still add to it.
#include "platform/AudioCapture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/SdlSession.h"

namespace plat {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = 4;
// The RIFF sizes are 32-bit: the file stops growing there (13 hours).
constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - kHeaderBytes) / kFrameBytes;
constexpr uint64_t kWriteBatch = 4096;                 // frames written at a time, about 0.2 s
constexpr uint64_t kMaxHeld = 10 * kAudioCaptureRate;  // a device lagging further loses its late frames

struct Stream {
  bool open = false;
  uint64_t cursor = 0;   // timeline frame of the next frame
  uint64_t source = 0;   // frames received at the device's own rate
  uint64_t emitted = 0;  // timeline frames made from them
};

struct CaptureState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  uint64_t written = 0;       // timeline frames in the file
  std::vector<int32_t> held;  // stereo sums from frame `written` on
  uint64_t paced = 0;         // the timeline under the virtual clock
  std::chrono::steady_clock::time_point start{};
  std::vector<Stream> streams;
  bool exit_hook = false;
};

// Never destroyed: SDL's audio thread may still deliver a block while the
// program's statics are going away.
CaptureState& G() {
  static CaptureState* state = new CaptureState;
  return *state;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WriteHeader(CaptureState& g) {
  uint8_t h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                             ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0,   0,   0,   0,   0,   0,
                             0,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
  const auto data_bytes = static_cast<uint32_t>(g.written * kFrameBytes);
  Put32(h + 4, data_bytes + kHeaderBytes - 8);
  Put32(h + 24, kAudioCaptureRate);
  Put32(h + 28, kAudioCaptureRate * kFrameBytes);
  Put32(h + 40, data_bytes);
  std::fseek(g.file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, g.file);
  std::fseek(g.file, 0, SEEK_END);
}

uint64_t NowFrame(const CaptureState& g) {
  if (VirtualClockEnabled()) return g.paced;
  const auto elapsed = std::chrono::steady_clock::now() - g.start;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  return ns <= 0 ? 0 : static_cast<uint64_t>(ns) * kAudioCaptureRate / 1'000'000'000u;
}

// Writes the timeline up to frame `until`: what is held, then silence.
void WriteUntil(CaptureState& g, uint64_t until) {
  if (!g.file) return;
  until = std::min(until, kMaxFrames);
  if (until <= g.written) return;
  uint8_t out[kFrameBytes * 1024];  // little-endian on disk
  const uint64_t held_frames = g.held.size() / 2;
  uint64_t done = 0;
  const uint64_t total = until - g.written;
  while (done < total) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(total - done, 1024));
    uint8_t* p = out;
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t at = done + i;
      for (uint64_t c = 0; c < 2; ++c) {
        const int32_t sum = at < held_frames ? g.held[2 * at + c] : 0;
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(sum, -32768, 32767)));
        *p++ = static_cast<uint8_t>(u & 0xFF);
        *p++ = static_cast<uint8_t>(u >> 8);
      }
    }
    std::fwrite(out, kFrameBytes, n, g.file);
    done += n;
  }
  const uint64_t dropped = std::min<uint64_t>(held_frames, total);
  g.held.erase(g.held.begin(), g.held.begin() + static_cast<std::ptrdiff_t>(2 * dropped));
  g.written = until;
  WriteHeader(g);
  std::fflush(g.file);
}

// Writes what no open device can add to any more, in batches.
void WriteSettled(CaptureState& g) {
  uint64_t settled = NowFrame(g);
  for (const Stream& s : g.streams)
    if (s.open) settled = std::min(settled, s.cursor);
  const uint64_t held_end = g.written + g.held.size() / 2;
  if (held_end > g.written + kMaxHeld) settled = std::max(settled, held_end - kMaxHeld);
  if (settled >= g.written + kWriteBatch) WriteUntil(g, settled);
}

void Finish(CaptureState& g) {
  if (!g.file) return;
  WriteUntil(g, std::max(NowFrame(g), g.written + g.held.size() / 2));
  WriteHeader(g);
  std::fclose(g.file);
  g.file = nullptr;
  std::vector<int32_t>().swap(g.held);
}

void FinishAtExit() { StopAudioCapture(); }

}  // namespace

std::optional<std::string> StartAudioCapture(const std::string& path) {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  Finish(g);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write audio capture " + path;
  g.file = file;
  g.path = path;
  g.written = 0;
  g.held.clear();
  g.paced = 0;
  g.start = std::chrono::steady_clock::now();
  for (Stream& s : g.streams) s = Stream{s.open};
  WriteHeader(g);
  if (!g.exit_hook) {
    std::atexit(FinishAtExit);
    g.exit_hook = true;
  }
  return std::nullopt;
}

void StopAudioCapture() {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  Finish(g);
}

bool AudioCapturing() {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  return g.file != nullptr;
}

uint64_t AudioCaptureFramesWritten() {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  return g.written;
}

namespace detail {

int OpenCaptureStream() {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  Stream fresh;
  fresh.open = true;
  fresh.cursor = std::max(NowFrame(g), g.written);
  for (size_t i = 0; i < g.streams.size(); ++i) {
    if (!g.streams[i].open) {
      g.streams[i] = fresh;
      return static_cast<int>(i);
    }
  }
  g.streams.push_back(fresh);
  return static_cast<int>(g.streams.size() - 1);
}

void CloseCaptureStream(int stream) {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  if (stream < 0 || static_cast<size_t>(stream) >= g.streams.size()) return;
  g.streams[static_cast<size_t>(stream)].open = false;
  if (g.file) WriteSettled(g);
}

void CaptureBlock(int stream, const int32_t* stereo, uint32_t frames, uint32_t rate) {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  if (!g.file || stream < 0 || static_cast<size_t>(stream) >= g.streams.size() || rate == 0) return;
  Stream& s = g.streams[static_cast<size_t>(stream)];
  // Another output rate is taken sample by nearest earlier sample.
  const uint64_t source_end = s.source + frames;
  while (s.emitted * rate / kAudioCaptureRate < source_end) {
    const uint64_t from = s.emitted * rate / kAudioCaptureRate - s.source;
    const uint64_t at = s.cursor;
    ++s.emitted;
    ++s.cursor;
    if (at < g.written || at >= kMaxFrames) continue;  // already in the file, or past its limit
    const uint64_t index = at - g.written;
    if (g.held.size() < 2 * (index + 1)) g.held.resize(2 * (index + 1), 0);
    g.held[2 * index] += stereo[2 * from];
    g.held[2 * index + 1] += stereo[2 * from + 1];
  }
  s.source = source_end;
  WriteSettled(g);
}

void AdvanceCaptureTimeline(uint32_t frames) {
  CaptureState& g = G();
  std::lock_guard lock(g.mutex);
  g.paced += frames;
  if (g.file) WriteSettled(g);
}

}  // namespace detail

}  // namespace plat
