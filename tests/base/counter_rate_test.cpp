// The counter's rate is timed against the monotonic clock over the time
// that really passed: a process descheduled anywhere in the measurement,
// or a counter that jumps, must not set the game's speed.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Counter.h"

namespace {

// A fake machine: real time moves 1 us per read of either source (and
// further when the process is "descheduled"); the counter runs at 3 GHz
// of it unless a case says otherwise; the clock counts nanoseconds.
struct FakeMachine {
  int64_t now = 1'000'000'000;
  int64_t counter_reads = 0, clock_reads = 0;
  int64_t counter_offset = 0;
  // Real time lost after the k-th read of a source (0: never).
  int64_t sleep_after_counter_read = 0, sleep_after_clock_read = 0, sleep_ns = 0;
  // The counter alone jumps after its k-th read (another core's counter).
  int64_t counter_jump_after = 0, counter_jump = 0;
  int64_t counter_read_ns = 0;  // each counter read takes this much longer
  bool stuck = false;           // the counter never moves
  bool wobbling = false;        // the counter's pace changes all the time
};
FakeMachine M;

int64_t FakeCounter() {
  M.now += 1'000 + M.counter_read_ns;
  ++M.counter_reads;
  int64_t value = M.stuck ? 42 : M.now * 3 + M.counter_offset;
  if (M.wobbling) value += M.counter_reads * M.counter_reads * 10'000'000;
  if (M.counter_reads == M.sleep_after_counter_read) M.now += M.sleep_ns;
  if (M.counter_reads == M.counter_jump_after) M.counter_offset += M.counter_jump;
  return value;
}

int64_t FakeClock() {
  M.now += 1'000;
  ++M.clock_reads;
  const int64_t value = M.now;
  if (M.clock_reads == M.sleep_after_clock_read) M.now += M.sleep_ns;
  return value;
}

int64_t FakeClockRate() { return 1'000'000'000; }

const TRateSources Fake = {FakeCounter, FakeClock, FakeClockRate};

class CounterRate : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCounter();
    M = FakeMachine{};
  }
  void TearDown() override { ResetCounter(); }
};

TEST_F(CounterRate, HiccupsInsideTheMeasurementDoNotChangeTheRate) {
  struct Case {
    const char* what;
    FakeMachine machine;
  } cases[] = {
      {"no hiccup", {}},
      // Between reading the counter and the clock at the start: 5 ms
      // pass that the counter saw and the clock's first read did not.
      {"descheduled between the first two reads", {.sleep_after_counter_read = 1, .sleep_ns = 5'000'000}},
      {"descheduled between the last two reads", {.sleep_after_counter_read = 2, .sleep_ns = 5'000'000}},
      // 300 ms gone in the middle of the busy wait.
      {"descheduled inside the wait", {.sleep_after_clock_read = 5'000, .sleep_ns = 300'000'000}},
      // A move to a core whose counter is 2 s of ticks ahead.
      {"the counter jumps", {.counter_jump_after = 1, .counter_jump = 6'000'000'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M = c.machine;
    const std::optional<double> rate = TimeCounterRate(Fake);
    ASSERT_TRUE(rate.has_value());
    EXPECT_NEAR(*rate, 3e9, 3e9 * 0.001);
    EXPECT_EQ(*rate, std::round(*rate)) << "a whole number";
  }
}

TEST_F(CounterRate, ACounterThatNeverSettlesGivesWayToTheClock) {
  struct Case {
    const char* what;
    FakeMachine machine;
  } cases[] = {
      {"a stuck counter", {.stuck = true}},
      {"a counter whose pace keeps changing", {.wobbling = true}},
      // No read of it comes within 20 us of the clock's on either side.
      {"every counter read descheduled", {.counter_read_ns = 50'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M = c.machine;
    EXPECT_FALSE(TimeCounterRate(Fake).has_value());
    M = c.machine;
    RateSources = Fake;
    UseCpuCounter = true;
    EXPECT_EQ(MeasureCounterRate(), 1e9) << "the clock's own rate";
    EXPECT_FALSE(UseCpuCounter);
    const int64_t clock_reads = M.clock_reads;
    ReadCounter();
    EXPECT_EQ(M.clock_reads, clock_reads + 1) << "the game's counter is now the clock";
  }
}

TEST_F(CounterRate, WithoutTheTimeStampCounterTheClocksRateIsTaken) {
  RateSources = Fake;
  UseCpuCounter = false;
  EXPECT_EQ(MeasureCounterRate(), 1e9);
  EXPECT_EQ(M.counter_reads, 0);
  UseCpuCounter = true;
  EXPECT_NEAR(MeasureCounterRate(), 3e9, 3e6);
  EXPECT_TRUE(UseCpuCounter);
}

}  // namespace
