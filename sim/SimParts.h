// Seams for the rules that plug into the phase machine and the frame: the
// formation, the control of the active players, the goalkeepers, the set
// pieces, the officials, the tactics reload and the figure frames. Each is a
// plain function pointer; one left empty does nothing, so the world runs
// headless with whatever rules exist.
#pragma once
#include <cstdint>

struct TActor;

struct TSimParts {
  void (*TakeFormation)(int32_t shape) = nullptr;  // every player not under control
  void (*RunControls)() = nullptr;                 // both sides' active players act
  void (*RunGoalkeepers)() = nullptr;              // the open-play goalkeeper
  // Phases 1, 2, 3, 4, 6 and 7. Returns false in the one frame whose phase
  // timer must not advance (a free kick turning into a penalty).
  bool (*StepRestart)() = nullptr;
  void (*MoveOfficials)() = nullptr;  // referee and linesmen
  void (*ReloadTactics)() = nullptr;  // both sides' formation tables
  // The figure of an actor now shows this frame of the figure frame table.
  void (*ShowFigureFrame)(TActor& actor, int32_t frame) = nullptr;
};

extern TSimParts SimParts;
