// Formation positioning: every player not doing something else runs to his
// place in his team's shape for the ball's zone or the restart.
#pragma once
#include <cstdint>

// shape 0..11 the ball's zone, 12..17 the restart shapes.
void TakeFormation(int32_t shape);
