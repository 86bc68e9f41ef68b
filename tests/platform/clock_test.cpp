// The counters: real ones move forward at the stated rate; the virtual one
// makes every run read the same values.
#include <gtest/gtest.h>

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

}  // namespace
