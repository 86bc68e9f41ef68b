// Player control: each side's active player acts on its control record
// (running, dribbling, trapping, passing, shooting, heading, sliding), by
// the same rules for a person and for the computer.
#pragma once
#include <cstdint>

// Kick strength by the squared distance (pitch units) to the ball: entry i
// is the fourth root of 512 - i, times 18, plus 234, rounded (320 down to
// 252). Built when the program starts.
extern int32_t KickCurve[512];
void BuildKickCurve();

// Once per frame before any use of the records: slot 0, then slot 1, from
// its device or, for a computer side, from the computer controller.
void ReadControls();
// Reads both records, then processes the two sides in a random order; a
// kick or a pass ends the processing for the frame.
void RunControls();
