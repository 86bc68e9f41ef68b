// Formation positioning: every player not doing something else runs to his
// place in his team's shape for the ball's zone or the restart.
#pragma once
#include <cstdint>

// The line each team slot's outfield players stay short of, rebuilt at
// every call: [0] limits slot 0 (attacking +y), [1] limits slot 1.
extern int32_t OnsideLine[2];

// shape 0..11 the ball's zone, 12..17 the restart shapes.
void TakeFormation(int32_t shape);
