// Player control: each side's active player acts on its control record
// (running, dribbling, trapping, passing, shooting, heading, sliding), by
// the same rules for a person and for the computer.
#pragma once
#include <cstdint>

struct TActor;

// Seams to rules that live elsewhere. One left empty does nothing.
struct TControlParts {
  // The referee judges a slide: called every frame a side's active player
  // is sliding.
  void (*TackleContact)(int side) = nullptr;
  // Outside open play, each side's record acts on the restart in progress
  // (called for both sides, in the frame's random order).
  void (*RestartInput)(int side) = nullptr;
  // The facing of an actor's figure, 0..2047; a slide's ground mark is laid
  // along it. Unbound, the facing of the actor's direction code is used.
  int32_t (*FigureYaw)(const TActor& actor) = nullptr;
};
extern TControlParts ControlParts;

// Kick strength by the squared distance (pitch units) to the ball: entry i
// is the fourth root of 512 - i, times 18, plus 234, rounded (320 down to
// 252). Built when the program starts.
extern int32_t KickCurve[512];
void BuildKickCurve();

// Reads both records (devices or computer), then processes the two sides in
// a random order; a kick or a pass ends the processing for the frame.
void RunControls();

// Binds RunControls and TakeFormation to the phase machine's seams.
void InstallPlayerControl();
