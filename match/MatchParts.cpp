#include "match/MatchParts.h"

#include "data/TeamSet.h"
#include "engine3d/Model.h"
#include "input/Controls.h"
#include "shell/FrameClock.h"
#include "sim/Computer.h"
#include "sim/Goalkeepers.h"
#include "sim/PlayerControl.h"
#include "sim/Referee.h"
#include "sim/SetPieces.h"
#include "sim/World.h"

namespace {

TMatchParts GameBinding() {
  TMatchParts parts;
  parts.FrameEnd = RunMatchFrame;
  parts.SaveTeams = SaveTeamSet;
  return parts;
}

// The heading the figure is drawn with; an actor without a figure (a match
// run without models) faces along its direction code.
int32_t ActorFigureYaw(const TActor& actor) {
  return actor.Figure ? actor.Figure->Yaw & 2047 : DirAngle[actor.Dir];
}

}  // namespace

TMatchParts MatchParts = GameBinding();

void ResetMatchParts() { MatchParts = GameBinding(); }

void InstallMatchRules() {
  InstallPlayerControl();
  InstallControls();
  // The computer's periodic tests count the match loop's frames.
  InstallComputer(&FrameCount);
  InstallGoalkeepers();
  InstallSetPieces();
  InstallReferee();
  ControlParts.FigureYaw = ActorFigureYaw;
}
