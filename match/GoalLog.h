// Who scored and in which minute, watched frame by frame from the match's
// own records (the scorer's goal count, the score). The headless report
// and the competitions read it; nothing here touches the simulation.
#pragma once
#include <cstdint>

#include "data/TeamSet.h"
#include "match/Match.h"

// More goals than any match scores; past it the rest go unlisted.
constexpr int32_t MaxLoggedGoals = 64;

struct TLoggedGoal {
  uint8_t Side = 0;    // 0 home, 1 away: the side credited with the goal
  int8_t Squad = -1;   // the scorer's squad index, -1 an own goal
  int32_t Minute = 0;  // as TMatchMinute counts it
};

struct TGoalLog {
  TMatchMinute Clock;
  uint8_t LastScore[2] = {0, 0};
  uint8_t LastGoals[2][SquadSize] = {};
  int32_t Count = 0;
  TLoggedGoal Goals[MaxLoggedGoals];
  // Once per match frame, after the step: the goals that went in since.
  void Frame();
};

// The log of the match being played on screen: started with the match's
// highlights watch and framed with it.
TGoalLog& MatchGoalLog();
