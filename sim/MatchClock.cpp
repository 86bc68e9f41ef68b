#include "sim/MatchClock.h"

#include <cstdlib>
#include <cstring>

#include "sim/PlayerControl.h"
#include "sim/World.h"
#include "sim/WorldSteps.h"

namespace {

// The clock runs out only while the ball is this near the halfway line.
constexpr int32_t HalfEndReach = 614400;
// Ends of the pitch for the territory count.
constexpr int32_t Territory0From = 2075307;
constexpr int32_t Territory1Below = 1135957;
constexpr int32_t PossessionReach = 14400;  // 120 pitch units, squared

// Digit by digit, as the clock is shown: "mm?ss". True when it was already
// at zero (the time is up).
bool StepClockDown() {
  if (--ClockText[4] >= '0') return false;
  ClockText[4] = '9';
  if (--ClockText[3] >= '0') return false;
  ClockText[3] = '5';
  if (--ClockText[1] >= '0') return false;
  ClockText[1] = '9';
  if (--ClockText[0] >= '0') return false;
  return true;
}

void TimeUp() {
  if (GoldenGoal) {
    if (Score[0] != Score[1]) SetGamePhase(gpFullTime);
  } else if (std::abs(Ball.Y - HalfwayY) < HalfEndReach) {
    SetGamePhase(HalfNumber == 0 ? gpHalfTime : gpFullTime);
  }
  // Otherwise play goes on at zero and the test comes back every second.
  ClockText[0] = ClockText[1] = ClockText[3] = ClockText[4] = '0';
}

}  // namespace

void TickMatchClock() {
  if (GamePhase != gpOpenPlay) return;
  if (NearestDist[BallTeam] < PossessionReach) PossessionTime[BallTeam] += 1;
  if (Ball.Y > Territory0From)
    Territory[0] += 1;
  else if (Ball.Y < Territory1Below)
    Territory[1] += 1;
  else
    Territory[2] += 1;
  if (--ClockTick > 0) return;
  ClockTick = 60;
  if (StepClockDown()) TimeUp();
}

void ResetHalfClock(bool golden_goal) {
  if (golden_goal) {
    std::memcpy(ClockText, "00:00", 6);
    return;
  }
  const size_t n = strnlen(HalfLengthText, sizeof HalfLengthText);
  for (size_t i = 0; i < 5; ++i) ClockText[i] = i < n ? HalfLengthText[i] : '0';
  ClockText[5] = '\0';
}

void StepMatch(const TControlInput (&inputs)[2]) {
  for (int t = 0; t < 2; ++t) {
    CurrentMatch.Inputs[t] = inputs[t];
    if (inputs[t].Forget && Controls[t].ControllerType != ctComputer) DropHeldInput(Controls[t]);
  }
  StepSimulation();
  TickMatchClock();
  CurrentMatch.Frame += 1;  // unsigned: wraps
}
