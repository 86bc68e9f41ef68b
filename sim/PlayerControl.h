// Player control: each side's active player acts on its control record
// (running, dribbling, trapping, passing, shooting, heading, sliding), by
// the same rules for a person and for the computer.
#pragma once
#include <cstdint>

#include "input/Control.h"

// Kick strength by the squared distance (pitch units) to the ball: entry i
// is the fourth root of 512 - i, times 18, plus 234, rounded (320 down to
// 252). Built when the program starts.
extern int32_t KickCurve[512];
void BuildKickCurve();

// A person's side takes the frame's device input: the direction, and the
// button edges made against what it held.
void TakeInput(TControl& c, const TControlInput& in);
// The program lost the focus: nothing stays held, and no release acts.
void DropHeldInput(TControl& c);
// Once per frame before any use of the records: slot 0, then slot 1, from
// the frame's device input or, for a computer side, from the computer
// controller.
void ReadControls();
// Reads both records, then processes the two sides in a random order; a
// kick or a pass ends the processing for the frame.
void RunControls();
