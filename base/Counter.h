// The program's clock: a 64-bit tick counter, its rate, a millisecond clock
// built on it, and the count of paced frames. The frame clock advances the
// frame count; the computer controller reads it for its periodic tests.
#pragma once
#include <cstdint>

extern bool UseCpuCounter;  // time-stamp counter (else the performance counter)
extern int64_t TicksPerMs;  // set once when the display opens
extern int32_t FrameCount;  // paced frames; wraps

// Test seam: when set, ReadCounter returns this instead of a hardware counter.
extern int64_t (*CounterSource)();

int64_t ReadCounter();
// Milliseconds from an arbitrary origin; wraps at 32 bits.
int32_t ClockMs();
// Counter ticks per second (a whole number).
double MeasureCounterRate();

// The state before the display opens (tests).
void ResetCounter();
