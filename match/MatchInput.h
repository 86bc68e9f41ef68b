// Where each match frame's control input comes from and where it is kept:
// the sides' devices, or a whole-match recording played back; and a
// recording being made of the match in play.
#pragma once
#include <cstdint>

#include "input/Control.h"

// This frame's input of both sides, before the match steps: a played-back
// recording's next frame (its team-sheet changes of this frame applied
// first), else each person's device; a computer side's is empty.
void ReadFrameInputs(TControlInput (&inputs)[2]);
// After the match stepped on those inputs.
void NoteFrameInputs(const TControlInput (&inputs)[2]);
// A person changed a slot's team sheet at a stoppage, before this frame.
void NoteTeamSheet(int slot);
