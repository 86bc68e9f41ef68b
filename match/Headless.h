// Whole matches without a display: the real set-up and loop, with the
// screens, sounds and scene bound to nothing and no frame pacing, as fast as
// the simulation runs. For tests, tools and benchmarks.
#pragma once
#include <cstdint>
#include <string>

#include "input/Control.h"
#include "match/Match.h"

class SimEvents;

struct THeadlessOptions {
  uint8_t Home = 0, Away = 1;  // team set indexes
  uint8_t HomeController = ctComputer, AwayController = ctComputer;
  int32_t Pitch = 3;     // 1..4, 5 random
  int32_t Wind = 1;      // 1 none, 2, 3, 4 random
  int32_t Referee = 16;  // 0..15, 16 random
  int32_t Skill = 3;     // 1..4
  std::string HalfLength = "01:00";
  uint8_t Kind = mkFriendly;
  uint64_t Seed = 1;
  // Frames after which the match is abandoned (a golden goal that nobody
  // scores would run for ever); 0 for no limit.
  int64_t MaxFrames = 0;
  bool SaveTeamSet = false;  // write the team set back as the game does
  bool BuildFigures = true;  // figures and frames from the model files, once
  SimEvents* Presentation = nullptr;
  // Called at the end of every match frame.
  void (*OnFrame)(void* context) = nullptr;
  void* Context = nullptr;
};

struct THeadlessResult {
  bool Played = false;     // false: a team index is not in the team set
  bool Completed = false;  // ended at full time, not cut off
  bool Figures = false;    // the figures and their frames were in place
  int64_t Frames = 0;
  TMatchResult Result{};
};

// Sets up and plays one match through PlayMatch. The team set (and, for
// named referees, the referee file) must be loaded and the data folder set.
// Whatever rules are plugged into the simulation's seams stay plugged in.
THeadlessResult RunHeadlessMatch(const THeadlessOptions& options);

// The data arena, the figure models, the frame table and the actors'
// figures, built once; false when the model files are missing.
bool PrepareHeadlessFigures();
