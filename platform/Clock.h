// Time sources: the processor's time-stamp counter and a monotonic
// performance counter. Under the virtual clock (GRASSVANE_VIRTUAL_CLOCK=1)
// both read a counter that advances by a fixed step per read, so busy
// waits and pacing take no real time and runs repeat exactly.
#pragma once
#include <cstdint>
#include <stdexcept>

namespace plat {

struct NoTimeStampCounter : std::runtime_error {
  NoTimeStampCounter() : std::runtime_error("time-stamp counter unavailable") {}
};

// Reads the time-stamp counter; throws NoTimeStampCounter where there is none.
int64_t ReadTimeStampCounter();
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
// The monotonic clock in nanoseconds, real even under the virtual clock:
// for measuring the run itself, never for the game.
int64_t RealNanoseconds();

// Sleeps at least the given time (nothing for none). Under the virtual
// clock it moves that clock on instead.
void SleepNanoseconds(int64_t nanoseconds);

// A clock to wait on: how to read it, its ticks per second (0 or less:
// unknown, so it can only be read) and how to sleep.
struct TWaitClock {
  int64_t (*Read)();
  double TicksPerSecond;
  void (*Sleep)(int64_t nanoseconds);
};
// How long before a deadline a sleeping wait wakes, learnt from how late
// its sleeps came back: a quarter of the way towards twice a sleep's
// lateness when that is more, else a sixty-fourth less (not below it),
// always within
// MinSleepMargin..MaxSleepMargin (more would cost a busy machine more of a
// core than it wins back in exactness).
struct TSleepMargin {
  int64_t Ns = 1'000'000;
};
constexpr int64_t MinSleepMargin = 250'000;
constexpr int64_t MaxSleepMargin = 2'000'000;
// Waits until the clock reads at least deadline: sleeps until the margin
// before it, then reads the clock for the rest, so the wait ends as
// exactly as a busy wait without keeping a core busy the whole time. A
// deadline already passed, or nearer than the margin, is only read for;
// so is everything under the virtual clock, whose reads move it on.
void WaitUntil(int64_t deadline, const TWaitClock& clock, TSleepMargin& margin);

// The date and time now, in whole seconds since 1970 (UTC). Under the
// virtual clock a fixed afternoon of 2024 plus the virtual time gone by, so
// what a scripted run dates is the same every run.
int64_t UtcSeconds();

bool VirtualClockEnabled();
// Switches the virtual clock on (restarting it from its fixed origin) or off.
void EnableVirtualClock(bool on);

}  // namespace plat
