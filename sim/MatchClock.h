// The match clock and the whole match step. The clock counts down the
// half's "mm:ss" digit by digit, once a second of open play; the match step
// is everything one frame of a match does to the match record.
#pragma once
#include <cstdint>

#include "input/Control.h"

// Possession, territory and the clock, in open play only.
void TickMatchClock();
// The clock shows a fresh half from HalfLengthText, or "00:00" in
// golden-goal time.
void ResetHalfClock(bool golden_goal);

// One frame of the match: the sides' device input taken, the simulation
// stepped, the clock ticked and the match's frame counted.
void StepMatch(const TControlInput (&inputs)[2]);
