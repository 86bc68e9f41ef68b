#include "match/Headless.h"

#include "engine3d/Figure.h"
#include "match/MatchParts.h"
#include "shell/Arena.h"
#include "shell/FrameClock.h"
#include "shell/Random.h"
#include "sim/World.h"

namespace {

const THeadlessOptions* Running = nullptr;
int64_t FramesRun = 0;
bool CutOff = false;

void HeadlessFrameEnd() {
  FramesRun += 1;
  // Every headless frame stands for a paced one; the computer reads the count.
  FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u);
  if (Running->OnFrame) Running->OnFrame(Running->Context);
  if (Running->MaxFrames > 0 && FramesRun >= Running->MaxFrames && !QuitMatch) {
    QuitMatch = true;
    CutOff = true;
  }
}

}  // namespace

bool PrepareHeadlessFigures() {
  if (FrameTotal == FigureFrameCount && Actors[BallFigureSlot].Figure) return true;
  if (!DataArena.Block && !AllocateDataArena()) return false;
  ResetModels();
  ResetFigures();
  ResetMatchWorld();
  if (LoadFigureModels() && CreateActorFigures()) return true;
  // Without the model files the match runs with no figures at all.
  ResetModels();
  ResetFigures();
  for (TActor& a : Actors) a.Figure = nullptr;
  return false;
}

THeadlessResult RunHeadlessMatch(const THeadlessOptions& options) {
  THeadlessResult result;
  result.Figures = options.BuildFigures && PrepareHeadlessFigures();

  const TMatchParts saved = MatchParts;
  MatchParts = TMatchParts{};
  MatchParts.FrameEnd = HeadlessFrameEnd;
  MatchParts.SaveTeams = options.SaveTeamSet ? SaveTeamSet : nullptr;
  MatchParts.Presentation = options.Presentation;
  Running = &options;
  FramesRun = 0;
  CutOff = false;

  // Every match starts from the same world, so a seed replays it exactly.
  ResetMatchWorld();
  ResetControls();
  SeedRandom(options.Seed);
  FrameCount = 0;
  result.Result.Home = options.Home;
  result.Result.Away = options.Away;
  result.Played = PlayMatch(options.Home, options.Away, result.Result, options.Kind, options.HomeController,
                            options.AwayController, options.Pitch, options.Wind, options.Referee,
                            options.Skill, options.HalfLength, false, false);
  result.Completed = result.Played && !CutOff;
  result.Frames = FramesRun;

  Running = nullptr;
  MatchParts = saved;
  return result;
}
