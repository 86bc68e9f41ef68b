// The football minute a report or a kept replay names: each half read from
// the clock as 45 minutes whatever its length, golden-goal time counted on
// past 90 by its own frames of open play (the clock stands at zero then),
// and from the start when the whole match is golden goal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "match/Match.h"
#include "sim/World.h"

namespace {

class MatchMinuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMatchWorld();
    ResetMatchState();
  }
  void TearDown() override {
    ResetMatchWorld();
    ResetMatchState();
  }
  // Frames of play with the minute counting them, in a phase.
  static void Play(TMatchMinute& m, int32_t frames, uint8_t phase) {
    GamePhase = phase;
    for (int32_t i = 0; i < frames; ++i) m.Frame();
  }
};

TEST_F(MatchMinuteTest, HalvesReadFromTheClockAs45Minutes) {
  struct Case {
    const char* half;
    const char* clock;
    uint8_t half_number;
    int32_t minute;
  } cases[] = {
      {"01:00", "01.00", 0, 1},  {"01:00", "00.59", 0, 1},  {"01:00", "00.30", 0, 23},
      {"01:00", "00.01", 0, 45}, {"01:00", "00.00", 0, 45}, {"01:00", "01:00", 1, 46},
      {"01:00", "00:00", 1, 90}, {"01:00", "00:00", 2, 90},  // after the full-time whistle
      {"10:00", "05.00", 0, 23}, {"03:00", "00:40", 1, 81},
  };
  for (const Case& c : cases) {
    SetHalfLength(c.half);
    std::memcpy(ClockText, c.clock, 6);
    HalfNumber = c.half_number;
    EXPECT_EQ(TMatchMinute{}.Minute(), c.minute)
        << c.half << " " << c.clock << " half " << int(c.half_number);
  }
}

TEST_F(MatchMinuteTest, GoldenGoalTimeCountsOnFromNinety) {
  SetHalfLength("01:00");
  TMatchMinute m;
  Play(m, 500, gpOpenPlay);  // ordinary time: nothing counted
  EXPECT_EQ(m.GoldenFrames, 0);
  GoldenGoal = true;
  std::memcpy(ClockText, "00:00", 6);
  Play(m, 1, gpWalkOn);
  EXPECT_EQ(m.Minute(), 91);
  Play(m, 300, gpCorner);  // the clock stops at restarts, and so does this
  EXPECT_EQ(m.GoldenFrames, 0);
  Play(m, 3600, gpOpenPlay);  // a minute of a one-minute half: 45 more
  EXPECT_EQ(m.Minute(), 136);
}

TEST_F(MatchMinuteTest, AWholeGoldenGoalMatchCountsFromTheStart) {
  SetHalfLength("Golden Goal");
  TMatchMinute m;
  Play(m, 60, gpOpenPlay);
  EXPECT_EQ(m.Minute(), 1);
  Play(m, 300 * 60, gpOpenPlay);  // its 300-second "half"
  EXPECT_EQ(m.Minute(), 46);
  m.GoldenFrames = INT32_MAX;
  EXPECT_EQ(m.Minute(), LastMatchMinute);
}

}  // namespace
