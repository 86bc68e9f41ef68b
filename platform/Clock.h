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

// The date and time now, in whole seconds since 1970 (UTC). Under the
// virtual clock a fixed afternoon of 2024 plus the virtual time gone by, so
// what a scripted run dates is the same every run.
int64_t UtcSeconds();

bool VirtualClockEnabled();
// Switches the virtual clock on (restarting it from its fixed origin) or off.
void EnableVirtualClock(bool on);

}  // namespace plat
