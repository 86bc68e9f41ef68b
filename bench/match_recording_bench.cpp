// Whole-match recordings of a 90-minute match between two people: what
// the recorder costs a frame, how long writing and reading the file take,
// and how big the file is.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "match/MatchRecording.h"

namespace {

constexpr size_t MatchLength = 390000;  // 45:00 halves with their stoppages

// A person's input: a direction held for a while, now and then a button
// pressed, held and let go.
struct TPerson {
  std::mt19937 Random;
  TControlInput In{};
  int32_t DirLeft = 0, KickLeft = 0, Idle = 0;
  explicit TPerson(uint32_t seed) : Random(seed) {}
  TControlInput Next() {
    const auto pick = [&](int32_t low, int32_t high) {
      return std::uniform_int_distribution<int32_t>(low, high)(Random);
    };
    if (--DirLeft <= 0) {
      In.Dir = static_cast<uint8_t>(pick(0, 8));
      DirLeft = pick(8, 60);
    }
    In.KickTapped = false;
    if (KickLeft > 0) {
      if (--KickLeft == 0) In.KickDown = false;
    } else if (--Idle <= 0) {
      In.KickDown = In.KickTapped = true;
      KickLeft = pick(1, 20);
      Idle = pick(30, 240);
    }
    return In;
  }
};

TMatchRecording NinetyMinutes() {
  TRecorder recorder;
  recorder.Begin(TRecordingSetup{});
  TPerson home(1), away(2);
  for (size_t f = 0; f < MatchLength; ++f)
    recorder.Frame({home.Next(), away.Next()}, f * 0x9E3779B97F4A7C15ull);
  recorder.End(7);
  return recorder.Recording;
}

void BM_RecorderFrame(benchmark::State& state) {
  TRecordingSetup setup;
  std::strcpy(setup.HalfLength, "45:00");
  TRecorder recorder;
  TPerson home(1), away(2);
  const std::array<TControlInput, 2> pair{home.Next(), away.Next()};
  size_t f = 0;
  for (auto _ : state) {
    if (f % MatchLength == 0) {
      state.PauseTiming();
      recorder.Begin(setup);
      state.ResumeTiming();
    }
    recorder.Frame(pair, f++);
  }
}
BENCHMARK(BM_RecorderFrame);

void BM_EncodeNinetyMinutes(benchmark::State& state) {
  const TMatchRecording r = NinetyMinutes();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> file = EncodeRecording(r);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeNinetyMinutes)->Unit(benchmark::kMillisecond);

void BM_DecodeNinetyMinutes(benchmark::State& state) {
  const std::vector<uint8_t> file = EncodeRecording(NinetyMinutes());
  for (auto _ : state) {
    TMatchRecording r;
    if (DecodeRecording(file, r) != RecordingFault::None) state.SkipWithError("refused");
    benchmark::DoNotOptimize(r.Frames.data());
  }
}
BENCHMARK(BM_DecodeNinetyMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
