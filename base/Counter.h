// The program's clock: a 64-bit tick counter, its rate, a millisecond clock
// built on it, and the count of paced frames. The frame clock advances the
// frame count; the computer controller reads it for its periodic tests.
#pragma once
#include <cstdint>
#include <optional>

extern bool UseCpuCounter;  // time-stamp counter (else the performance counter)
extern double CounterRate;  // ticks per second, measured once when the display opens
extern int64_t TicksPerMs;  // CounterRate / 1000, rounded
extern int32_t FrameCount;  // paced frames; wraps

// Test seam: when set, ReadCounter returns this instead of a hardware counter.
extern int64_t (*CounterSource)();

// What the rate measurement reads: the time-stamp counter, and the
// monotonic clock it is timed against with that clock's ticks per second.
struct TRateSources {
  int64_t (*Counter)();
  int64_t (*Clock)();
  int64_t (*ClockRate)();
};
// The platform's counters; tests put fakes here (ResetCounter restores them).
extern TRateSources RateSources;

int64_t ReadCounter();
// Waits until ReadCounter reaches until: asleep for most of the time when
// the counter is a real one of known rate, reading it for the rest
// (plat::WaitUntil). A stand-in counter (CounterSource) is only read.
void WaitForCounter(int64_t until);
// Milliseconds from an arbitrary origin; wraps at 32 bits.
int32_t ClockMs();
// Counter ticks per second (a whole number). With the time-stamp counter
// this is timed against the monotonic clock; when no measurement settles
// the monotonic clock becomes the counter (UseCpuCounter cleared).
double MeasureCounterRate();
// The time-stamp counter's rate against the clock over the time that really
// passed, or nothing when repeated measurements never agree on a sane rate.
std::optional<double> TimeCounterRate(const TRateSources& sources);

// The state before the display opens (tests).
void ResetCounter();
