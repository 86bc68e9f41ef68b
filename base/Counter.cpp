#include "base/Counter.h"

#include <algorithm>
#include <cmath>

#include "base/IntMath.h"
#include "platform/Clock.h"

bool UseCpuCounter = false;
double CounterRate = 0;
int64_t TicksPerMs = 0;
int32_t FrameCount = 0;
int64_t (*CounterSource)() = nullptr;
TRateSources RateSources = {plat::ReadTimeStampCounter, plat::QueryPerformanceCounter,
                            plat::QueryPerformanceFrequency};

namespace {

// Rounds a quotient of either sign to the nearest whole number.
int64_t RoundedDiv(int64_t a, int64_t b) {
  const int64_t q = a / b, r = a % b;
  if (2 * (r < 0 ? -r : r) >= b) return a < 0 ? q - 1 : q + 1;
  return q;
}

// A process can be descheduled anywhere, so nothing here assumes how long
// anything took: each counter read is bracketed by two clock reads, and
// the rate is the counter's ticks over the clock's between two such reads.
constexpr int32_t SpanDivisor = 20;         // each measurement spans 1/20 s of the clock
constexpr int32_t BracketDivisor = 50'000;  // a bracket wider than 20 us is a hiccup
constexpr int32_t BracketTries = 1'000;
constexpr int32_t Measurements = 10;        // at most about half a second in all
constexpr double Agreement = 0.001;         // two measurements in a row within 0.1%
constexpr double SlowestRate = 1e6;         // ticks per second a counter can sanely have
constexpr double FastestRate = 1e11;

struct Sample {
  int64_t counter;
  int64_t clock;  // the middle of the bracket
  int64_t width;
};

// The tightest bracket of up to BracketTries (one is enough unless a hiccup
// falls between the reads); width -1 when the clock only ran backwards.
Sample TakeSample(const TRateSources& s, int64_t tight) {
  Sample best{0, 0, -1};
  for (int32_t i = 0; i < BracketTries; ++i) {
    const int64_t before = s.Clock();
    const int64_t counter = s.Counter();
    const int64_t after = s.Clock();
    const int64_t width = after - before;
    if (width < 0) continue;  // a clock that ran backwards says nothing
    if (best.width < 0 || width < best.width) best = {counter, before + width / 2, width};
    if (width <= tight) break;
  }
  return best;
}

// A clock still standing after this many reads will not move: no
// measurement can succeed, and the caller stops trying.
constexpr int64_t MaxWaitReads = int64_t{1} << 27;

bool Tight(const Sample& s, int64_t tight) { return s.width >= 0 && s.width <= tight; }

std::optional<double> MeasureOnce(const TRateSources& s, int64_t clock_rate, bool& clock_stuck) {
  const int64_t tight = std::max<int64_t>(clock_rate / BracketDivisor, 1);
  const Sample a = TakeSample(s, tight);
  if (!Tight(a, tight)) return std::nullopt;
  const int64_t span = clock_rate / SpanDivisor;
  int64_t reads = 0;
  while (s.Clock() - a.clock < span)
    if (++reads == MaxWaitReads) {
      clock_stuck = true;
      return std::nullopt;
    }
  const Sample b = TakeSample(s, tight);
  const int64_t elapsed = b.clock - a.clock;
  if (!Tight(b, tight) || elapsed < span / 2) return std::nullopt;
  const double rate =
      static_cast<double>(b.counter - a.counter) * static_cast<double>(clock_rate) / static_cast<double>(elapsed);
  if (!(rate >= SlowestRate && rate <= FastestRate)) return std::nullopt;
  return rate;
}

}  // namespace

int64_t ReadCounter() {
  if (CounterSource) return CounterSource();
  return UseCpuCounter ? RateSources.Counter() : RateSources.Clock();
}

void WaitForCounter(int64_t until) {
  static plat::TSleepMargin margin;
  // A stand-in counter does not move with real time: sleeping would not bring it on.
  const double rate = CounterSource ? 0.0 : CounterRate;
  plat::WaitUntil(until, {ReadCounter, rate, plat::SleepNanoseconds}, margin);
}

int32_t ClockMs() { return Wrap32(RoundedDiv(ReadCounter(), std::max<int64_t>(TicksPerMs, 1))); }

std::optional<double> TimeCounterRate(const TRateSources& sources) {
  const int64_t clock_rate = sources.ClockRate();
  if (clock_rate <= 0) return std::nullopt;
  std::optional<double> previous;
  bool clock_stuck = false;
  for (int32_t i = 0; i < Measurements && !clock_stuck; ++i) {
    const std::optional<double> rate = MeasureOnce(sources, clock_rate, clock_stuck);
    if (rate && previous && std::fabs(*rate - *previous) <= *previous * Agreement)
      return std::round((*rate + *previous) / 2);
    previous = rate;
  }
  return std::nullopt;
}

double MeasureCounterRate() {
  const double clock_rate = static_cast<double>(RateSources.ClockRate());
  if (!UseCpuCounter) return clock_rate;
  if (const std::optional<double> rate = TimeCounterRate(RateSources)) return *rate;
  // A counter no measurement can pin down cannot pace the game; the
  // monotonic clock can.
  UseCpuCounter = false;
  return clock_rate;
}

void ResetCounter() {
  UseCpuCounter = false;
  CounterRate = 0;
  TicksPerMs = 0;
  FrameCount = 0;
  CounterSource = nullptr;
  RateSources = {plat::ReadTimeStampCounter, plat::QueryPerformanceCounter, plat::QueryPerformanceFrequency};
}
