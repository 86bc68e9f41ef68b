#include "match/Highlights.h"

#include <string>

#include "base/DebugLog.h"
#include "match/GoalLog.h"
#include "match/Match.h"
#include "match/ReplayFile.h"
#include "sim/World.h"

namespace {

struct TWatch {
  TMatchMinute Minute;
  int32_t Goals = 0;
  int32_t Wait = -1;      // frames until the waiting goal is kept; -1 none
  TReplayHeader Waiting;  // the match as it was when the goal went in
  int32_t Written = 0;
};
TWatch Watch;

void Keep(TReplayHeader header) {
  header.Frames = ReplayCount;
  if (header.Frames < 1) return;
  const std::string name = NextHighlightName();
  if (name.empty()) {
    ReportFailure("A highlight was not kept: the replays folder holds " + std::to_string(MaxHighlights) +
                  " already");
    return;
  }
  if (WriteReplayFile(name, header))
    Watch.Written += 1;
  else
    ReportFailure("A highlight could not be written: " + name);
}

}  // namespace

void StartHighlightWatch() {
  Watch = TWatch{};
  MatchGoalLog() = TGoalLog{};
}

void WatchForGoals() {
  Watch.Minute.Frame();
  MatchGoalLog().Frame();
  const int32_t goals = Score[0] + Score[1];
  if (goals > Watch.Goals) {
    // A goal before the last one was kept: the last one is kept as it stands.
    KeepWaitingHighlight();
    Watch.Waiting = CurrentReplayHeader(Watch.Minute.Minute());
    Watch.Wait = HighlightDelay;
  } else if (Watch.Wait > 0 && --Watch.Wait == 0) {
    KeepWaitingHighlight();
  }
  Watch.Goals = goals;
}

void KeepWaitingHighlight() {
  if (Watch.Wait < 0) return;
  Watch.Wait = -1;
  Keep(Watch.Waiting);
}

void KeepWatchedHighlight() { Keep(CurrentReplayHeader(Watch.Minute.Minute())); }

int32_t CurrentMatchMinute() { return Watch.Minute.Minute(); }

int32_t HighlightWait() { return Watch.Wait; }

int32_t HighlightsWritten() { return Watch.Written; }
