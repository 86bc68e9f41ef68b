// The counters: real ones move forward at the stated rate; the virtual one
// makes every run read the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/DisplayHost.h"
#include "platform/Win.h"

namespace {

using namespace plat;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(); }
  void TearDown() override { ResetPlatform(); }
};

// One frame's slot in nanoseconds, as boundaries fall: k * 50'000'000 / 3.
bool OnRetraceBoundary(int64_t t) {
  const int64_t k = (t * 3 + 50'000'000 - 1) / 50'000'000;
  return k * 50'000'000 / 3 == t;
}

TEST_F(ClockTest, RealCountersMoveForward) {
  EXPECT_EQ(QueryPerformanceFrequency(), 1'000'000'000);
  const int64_t q0 = QueryPerformanceCounter();
  Sleep(2);
  EXPECT_GE(QueryPerformanceCounter() - q0, 2'000'000);
#if defined(__x86_64__)
  const int64_t c0 = ReadTimeStampCounter();
  EXPECT_GT(ReadTimeStampCounter(), c0);
#else
  EXPECT_THROW(ReadTimeStampCounter(), NoTimeStampCounter);
#endif
}

std::vector<int64_t> VirtualRun() {
  EnableVirtualClock(true);
  std::vector<int64_t> reads;
  for (int i = 0; i < 3; ++i) {
    reads.push_back(ReadTimeStampCounter());
    reads.push_back(QueryPerformanceCounter());
  }
  Sleep(5);
  reads.push_back(QueryPerformanceCounter());
  return reads;
}

TEST_F(ClockTest, VirtualClockRepeatsAndStepsPerRead) {
  const auto first = VirtualRun();
  const auto second = VirtualRun();
  EXPECT_EQ(first, second);
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(first[i] - first[i - 1], 1'000);
  EXPECT_EQ(first[6] - first[5], 5'000'000 + 1'000);
  EXPECT_TRUE(VirtualClockEnabled());
}

TEST_F(ClockTest, TheDateIsTheSystemsOrUnderTheVirtualClockAFixedOne) {
  const int64_t real = UtcSeconds();
  EXPECT_GT(real, 1'700'000'000) << "after November 2023";
  EnableVirtualClock(true);
  EXPECT_EQ(UtcSeconds(), 1'717'254'000) << "1 June 2024, 15:00 UTC";
  Sleep(61'000);  // virtual time goes by with the clock
  EXPECT_EQ(UtcSeconds(), 1'717'254'061);
  EnableVirtualClock(true);
  EXPECT_EQ(UtcSeconds(), 1'717'254'000) << "every run from the same date";
}

TEST_F(ClockTest, VirtualBusyWaitEndsWithoutRealTime) {
  EnableVirtualClock(true);
  const int64_t start = QueryPerformanceCounter();
  // A tenth of a second, as the counter-rate measurement waits.
  int64_t c0 = ReadTimeStampCounter(), c1 = c0;
  int64_t q1 = start;
  while (q1 - start < 100'000'000) {
    c1 = ReadTimeStampCounter();
    q1 = QueryPerformanceCounter();
  }
  // Both counters share the clock, so the measured rate is the stated one.
  EXPECT_NEAR(static_cast<double>(c1 - c0) * 10.0, 1e9, 1e5);
}

TEST_F(ClockTest, RetraceSwapLandsOnTheNextSixtiethBoundary) {
  EnableVirtualClock(true);
  const uint32_t pixel = 0;
  std::vector<int64_t> after;
  for (int i = 0; i < 4; ++i) {
    DisplayHost()->present(nullptr, &pixel, 1, 1, true);
    after.push_back(QueryPerformanceCounter() - 1'000);  // this read's own step
  }
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(OnRetraceBoundary(after[i])) << after[i];
    if (i > 0) {
      const int64_t gap = after[i] - after[i - 1];
      EXPECT_GE(gap, 16'666'666);
      EXPECT_LE(gap, 16'666'667);
    }
  }
  // Without the retrace wait the clock only steps for the reads.
  const int64_t t0 = QueryPerformanceCounter();
  DisplayHost()->present(nullptr, &pixel, 1, 1, false);
  EXPECT_EQ(QueryPerformanceCounter() - t0, 1'000);
}

// A clock for the sleeping wait: each read moves it on by a step, and a
// sleep by what was asked plus the lateness the case gives it.
struct FakeWaitClock {
  static inline int64_t Now = 0;
  static inline int64_t ReadStep = 1;
  static inline int64_t LateNs = 0;
  static inline double TicksPerNs = 1.0;
  static inline std::vector<int64_t> Sleeps;  // nanoseconds asked for
  static int64_t Read() { return Now += ReadStep; }
  static void Sleep(int64_t ns) {
    Sleeps.push_back(ns);
    Now += std::llround(static_cast<double>(ns + LateNs) * TicksPerNs);
  }
  static TWaitClock Clock(double ticks_per_second) {
    TicksPerNs = ticks_per_second / 1e9;
    return {Read, ticks_per_second, Sleep};
  }
};

class SleepingWait : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    FakeWaitClock::Now = 1'000'000'000;
    FakeWaitClock::ReadStep = 1;
    FakeWaitClock::LateNs = 0;
    FakeWaitClock::Sleeps.clear();
  }
};

TEST_F(SleepingWait, SleepsToTheMarginBeforeTheSlotThenReadsForTheRest) {
  struct Case {
    const char* what;
    double ticks_per_second;
    int64_t ticks_left;  // from the first read to the deadline
    bool virtual_clock;
    std::vector<int64_t> sleeps;  // nanoseconds asked for
  } cases[] = {
      {"a slot 10 ms away", 1e9, 10'000'000, false, {9'000'000}},
      // The time-stamp counter's rate: the sleep is still in nanoseconds.
      {"10 ms of a 2.5 GHz counter", 2.5e9, 25'000'000, false, {9'000'000}},
      {"a slot already passed", 1e9, -5'000, false, {}},
      {"nearer than the margin", 1e9, 900'000, false, {}},
      {"a counter of unknown rate", 0, 10'000'000, false, {}},
      {"the virtual clock", 1e9, 10'000'000, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnableVirtualClock(c.virtual_clock);
    FakeWaitClock::Sleeps.clear();
    TSleepMargin margin;
    const int64_t first_read = FakeWaitClock::Now + 1;
    const int64_t deadline = first_read + c.ticks_left;
    WaitUntil(deadline, FakeWaitClock::Clock(c.ticks_per_second), margin);
    EXPECT_EQ(FakeWaitClock::Sleeps, c.sleeps);
    // Read on to the deadline exactly, as a busy wait would; a slot already
    // passed costs one read.
    EXPECT_EQ(FakeWaitClock::Now, std::max(deadline, first_read));
  }
  EnableVirtualClock(false);
}

TEST_F(SleepingWait, WakesEarlierAfterLateSleepsAndEasesBack) {
  TSleepMargin margin;
  const TWaitClock clock = FakeWaitClock::Clock(1e9);
  FakeWaitClock::ReadStep = 1'000;
  // Waits for a slot 16 ms after the first read with sleeps coming back
  // late_ns late; how far past the slot the wait ended.
  const auto wait = [&](int64_t late_ns) {
    FakeWaitClock::LateNs = late_ns;
    FakeWaitClock::Sleeps.clear();
    const int64_t deadline = FakeWaitClock::Now + 1'000 + 16'000'000;
    WaitUntil(deadline, clock, margin);
    // However late sleeps have come back, what is asked for ends at least
    // the smallest margin before the slot, and the slot is never cut short.
    EXPECT_EQ(FakeWaitClock::Sleeps.size(), 1u);
    EXPECT_LE(FakeWaitClock::Sleeps.at(0), 16'000'000 - MinSleepMargin);
    EXPECT_GE(FakeWaitClock::Now, deadline);
    return FakeWaitClock::Now - deadline;
  };
  EXPECT_LT(wait(600'000), 1'000) << "woken within the first margin";
  // A quarter of the way to twice the lateness; the read after a sleep is
  // part of its lateness.
  constexpr int64_t grown = 1'050'500;  // 1 ms + (2 x 0.601 ms - 1 ms) / 4
  EXPECT_EQ(margin.Ns, grown);
  wait(0);
  EXPECT_EQ(FakeWaitClock::Sleeps.at(0), 16'000'000 - grown);
  EXPECT_EQ(margin.Ns, grown - grown / 64) << "a sixty-fourth less";
  for (int i = 0; i < 200; ++i) wait(0);
  EXPECT_EQ(margin.Ns, MinSleepMargin);
  // A sleep coming back later than the slot itself (a busy machine) makes
  // that frame late; the margin grows by a quarter of the way to its most.
  EXPECT_GT(wait(20'000'000), 0);
  EXPECT_EQ(margin.Ns, 687'500);  // 0.25 ms + (2 ms - 0.25 ms) / 4
  for (int i = 0; i < 60; ++i) wait(20'000'000);
  EXPECT_EQ(margin.Ns, MaxSleepMargin) << "and no further";
}

}  // namespace
