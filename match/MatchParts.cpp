#include "match/MatchParts.h"

#include "data/TeamSet.h"
#include "shell/FrameClock.h"

namespace {

TMatchParts GameBinding() {
  TMatchParts parts;
  parts.FrameEnd = RunMatchFrame;
  parts.SaveTeams = SaveTeamSet;
  return parts;
}

}  // namespace

TMatchParts MatchParts = GameBinding();

void ResetMatchParts() { MatchParts = GameBinding(); }
