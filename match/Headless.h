// Whole matches without a display: the real set-up and loop, with the
// screens, sounds and scene bound to nothing and no frame pacing, as fast as
// the simulation runs. For tests, tools and benchmarks.
#pragma once
#include <cstdint>

#include "match/Match.h"
#include "match/Presentation.h"

struct THeadlessOptions;

struct THeadlessResult {
  bool Played = false;     // false: a team index is not in the team set, or both are one team
  bool Completed = false;  // ended at full time, not cut off
  bool Figures = false;    // the figures and their frames were in place
  int64_t Frames = 0;
  TMatchResult Result{};
};

// A headless match's presentation: each frame end counts the screen's
// frame as a paced one would be counted, reports it and cuts
// the match off at its frame limit. Tests and tools that want to hear the
// rest override the other calls.
class HeadlessPresentation : public MatchPresentation {
 public:
  void FrameEnd() final;

 private:
  friend THeadlessResult RunHeadlessMatch(const THeadlessOptions& options);
  const THeadlessOptions* options_ = nullptr;
  int64_t frames_ = 0;
  bool cut_off_ = false;
};

struct THeadlessOptions {
  TMatchOptions Match{.SaveTeamSet = false, .Seed = {}};  // a headless match leaves the file alone unless asked
  uint64_t Seed = 1;
  // Frames after which the match is abandoned (a golden goal that nobody
  // scores would run for ever); 0 for no limit.
  int64_t MaxFrames = 0;
  bool BuildFigures = true;  // figures and frames from the model files, once
  // A side on a key set (HomeController or AwayController ctKeys1 or
  // ctKeys2) is played by the stand-in of match/StandIn.h, who holds that
  // set's keys; without it such a side's keys are whatever the key-state
  // table holds.
  bool StandIn = false;
  // What the match tells the presentation goes here; nothing when empty.
  HeadlessPresentation* Presentation = nullptr;
  // Called at the end of every match frame.
  void (*OnFrame)(void* context) = nullptr;
  void* Context = nullptr;
};

// Sets up and plays one match through PlayMatch from a fresh match world.
// The team set (and, for named referees, the referee file) must be loaded
// and the data folder set.
THeadlessResult RunHeadlessMatch(const THeadlessOptions& options);

// The data arena, the figure models, the frame table and the actors'
// figures, built once; false when the model files are missing.
bool PrepareHeadlessFigures();
