#include "base/Counter.h"

#include <algorithm>
#include <cmath>

#include "base/IntMath.h"
#include "platform/Clock.h"

bool UseCpuCounter = false;
int64_t TicksPerMs = 0;
int32_t FrameCount = 0;
int64_t (*CounterSource)() = nullptr;

namespace {

// Rounds a quotient of either sign to the nearest whole number.
int64_t RoundedDiv(int64_t a, int64_t b) {
  const int64_t q = a / b, r = a % b;
  if (2 * (r < 0 ? -r : r) >= b) return a < 0 ? q - 1 : q + 1;
  return q;
}

}  // namespace

int64_t ReadCounter() {
  if (CounterSource) return CounterSource();
  return UseCpuCounter ? plat::ReadTimeStampCounter() : plat::QueryPerformanceCounter();
}

int32_t ClockMs() { return Wrap32(RoundedDiv(ReadCounter(), std::max<int64_t>(TicksPerMs, 1))); }

double MeasureCounterRate() {
  const int64_t f = plat::QueryPerformanceFrequency();
  if (!UseCpuCounter) return static_cast<double>(f);
  const int64_t tenth = std::llround(static_cast<double>(f) * 0.1);
  const int64_t c0 = plat::ReadTimeStampCounter();
  const int64_t q0 = plat::QueryPerformanceCounter();
  int64_t c1, q1;
  do {
    c1 = plat::ReadTimeStampCounter();
    q1 = plat::QueryPerformanceCounter();
  } while (q1 - q0 < tenth);
  return std::round(static_cast<double>(c1 - c0) * 10.0);
}

void ResetCounter() {
  UseCpuCounter = false;
  TicksPerMs = 0;
  FrameCount = 0;
  CounterSource = nullptr;
}
