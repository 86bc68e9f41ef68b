// Both counters tick in nanoseconds under the virtual clock, so the game's
// measured counter rate comes out at 1e9 just as the monotonic clock's.
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/SdlSession.h"

namespace plat {

namespace {

// Every read moves the virtual clock on, so a busy wait always ends.
constexpr int64_t kVirtualStep = 1'000;  // 1 microsecond
// Not zero: some callers take 0 for "never set".
constexpr int64_t kVirtualOrigin = 1'000'000'000;
// 1 June 2024, 15:00 UTC: the date the virtual clock starts on.
constexpr int64_t kVirtualDate = 1'717'254'000;

struct ClockState {
  std::atomic<bool> is_virtual{false};
  std::atomic<int64_t> now{kVirtualOrigin};
};

ClockState g;

int64_t ReadVirtual() { return g.now.fetch_add(kVirtualStep, std::memory_order_relaxed) + kVirtualStep; }

}  // namespace

namespace detail {

void AdvanceVirtualClock(int64_t nanoseconds) {
  if (g.is_virtual.load(std::memory_order_relaxed) && nanoseconds > 0)
    g.now.fetch_add(nanoseconds, std::memory_order_relaxed);
}

void AdvanceVirtualClockToRetrace() {
  if (!g.is_virtual.load(std::memory_order_relaxed)) return;
  // One frame is 50'000'000 / 3 ns; boundary k sits at k * 50'000'000 / 3.
  int64_t now = g.now.load(std::memory_order_relaxed);
  int64_t next;
  do {
    const int64_t k = now * 3 / 50'000'000 + 1;
    next = k * 50'000'000 / 3;
    if (next <= now) next = now + 1;
  } while (!g.now.compare_exchange_weak(now, next, std::memory_order_relaxed));
}

}  // namespace detail

bool VirtualClockEnabled() { return g.is_virtual.load(std::memory_order_relaxed); }

void EnableVirtualClock(bool on) {
  g.now.store(kVirtualOrigin, std::memory_order_relaxed);
  g.is_virtual.store(on, std::memory_order_relaxed);
}

int64_t ReadTimeStampCounter() {
  if (VirtualClockEnabled()) return ReadVirtual();
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<int64_t>(__rdtsc());
#else
  throw NoTimeStampCounter();
#endif
}

int64_t QueryPerformanceCounter() { return VirtualClockEnabled() ? ReadVirtual() : RealNanoseconds(); }

int64_t RealNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t QueryPerformanceFrequency() { return 1'000'000'000; }

void SleepNanoseconds(int64_t nanoseconds) {
  if (nanoseconds <= 0) return;
  if (VirtualClockEnabled()) {
    detail::AdvanceVirtualClock(nanoseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void WaitUntil(int64_t deadline, const TWaitClock& clock, TSleepMargin& margin) {
  int64_t now = clock.Read();
  if (clock.TicksPerSecond > 0 && !VirtualClockEnabled() && now < deadline) {
    const double ns_per_tick = 1e9 / clock.TicksPerSecond;
    const double left = static_cast<double>(deadline - now) * ns_per_tick;
    if (left > static_cast<double>(margin.Ns)) {
      const int64_t asleep = std::llround(left) - margin.Ns;
      clock.Sleep(asleep);
      const int64_t woke = clock.Read();
      // How much later than asked the sleep came back (a sleep cut short
      // counts as none).
      const int64_t late =
          std::max<int64_t>(std::llround(static_cast<double>(woke - now) * ns_per_tick) - asleep, 0);
      // A quarter of the way towards twice the lateness, so one sleep held
      // up by a busy machine does not keep the wait reading the clock for
      // long; easing back slowly while sleeps come back on time.
      const int64_t wanted = std::min(2 * late, MaxSleepMargin);
      if (wanted >= margin.Ns)
        margin.Ns += (wanted - margin.Ns + 3) / 4;
      else
        margin.Ns = std::max({wanted, margin.Ns - margin.Ns / 64, MinSleepMargin});
      now = woke;
    }
  }
  while (now < deadline) now = clock.Read();
}

int64_t UtcSeconds() {
  if (VirtualClockEnabled())
    return kVirtualDate + (g.now.load(std::memory_order_relaxed) - kVirtualOrigin) / 1'000'000'000;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec);
}

}  // namespace plat
