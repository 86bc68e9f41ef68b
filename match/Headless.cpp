#include "match/Headless.h"

#include "base/Arena.h"
#include "base/Counter.h"
#include "base/Random.h"
#include "engine3d/Figure.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/StandIn.h"
#include "sim/World.h"

void HeadlessPresentation::FrameEnd() {
  frames_ += 1;
  FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u);
  // The person sees the frame just ended and holds keys for the next one.
  if (options_->StandIn) StandInFrame();
  if (options_->OnFrame) options_->OnFrame(options_->Context);
  if (options_->MaxFrames > 0 && frames_ >= options_->MaxFrames && !QuitMatch) {
    QuitMatch = true;
    cut_off_ = true;
  }
}

bool PrepareHeadlessFigures() {
  if (FrameTotal == FigureFrameCount && FigureOf(Actors[BallFigureSlot])) return true;
  if (!DataArena.Block && !AllocateDataArena()) return false;
  ForgetFigures();
  ResetMatchWorld();
  if (LoadFigureModels() && CreateActorFigures()) return true;
  // Without the model files the match runs with no figures at all.
  ForgetFigures();
  return false;
}

THeadlessResult RunHeadlessMatch(const THeadlessOptions& options) {
  THeadlessResult result;
  result.Figures = options.BuildFigures && PrepareHeadlessFigures();

  MatchPresentation& saved = Presentation();
  HeadlessPresentation plain;
  HeadlessPresentation& headless = options.Presentation ? *options.Presentation : plain;
  headless.options_ = &options;
  headless.frames_ = 0;
  headless.cut_off_ = false;
  BindPresentation(&headless);

  // Every match starts from the same world, so a seed replays it exactly.
  ResetControls();
  FrameCount = 0;
  if (options.StandIn) PrepareStandIn();
  result.Result.Home = options.Match.Home;
  result.Result.Away = options.Match.Away;
  TMatchOptions match = options.Match;
  if (!match.Seed) match.Seed = options.Seed;
  result.Played = PlayMatch(match, result.Result);
  result.Completed = result.Played && !headless.cut_off_;
  result.Frames = headless.frames_;
  if (options.StandIn) ResetKeyState();  // no key stays down after his match

  BindPresentation(&saved);
  return result;
}
