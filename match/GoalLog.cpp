#include "match/GoalLog.h"

#include "sim/World.h"

void TGoalLog::Frame() {
  Clock.Frame();
  // The sides change slots at half time; t is home or away throughout.
  for (int t = 0; t < 2; ++t) {
    const int slot = t ^ (HalfNumber & 1);
    int scorers = 0;
    for (int i = 0; i < SquadSize; ++i) {
      const uint8_t goals = MatchTeams[slot].Squad[i].MatchGoals;
      if (goals == LastGoals[t][i]) continue;
      LastGoals[t][i] = goals;
      scorers += 1;
      if (Count < MaxLoggedGoals) Goals[Count++] = {static_cast<uint8_t>(t), static_cast<int8_t>(i), Clock.Minute()};
    }
    // A goal nobody of the side is credited with went in off an opponent.
    const int own = Score[slot] - LastScore[t] - scorers;
    for (int k = 0; k < own; ++k)
      if (Count < MaxLoggedGoals) Goals[Count++] = {static_cast<uint8_t>(t), -1, Clock.Minute()};
    LastScore[t] = Score[slot];
  }
}

TGoalLog& MatchGoalLog() {
  static TGoalLog log;
  return log;
}
