// The six restarts of the phase machine: goal kick, goalkeeper's ball, free
// kick (with its wall, or a penalty when the foul was in the area), penalty,
// corner and throw-in. Each brings the taker to the ball (step 0), waits for
// the taking side's input or a time-out (step 1), then takes the kick or
// throw and returns to open play (step 2).
#pragma once
#include <cstdint>

// One frame of the restart in progress (GamePhase 1, 2, 3, 4, 6 or 7).
// False in the one frame in which a free kick turns into a penalty: that
// frame does not advance the phase timer.
bool StepRestart();

// Outside open play, what a side's control record does to the restart in
// progress; only the side taking it counts.
void RestartInput(int side);
