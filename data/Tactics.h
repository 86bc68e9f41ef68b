// The formation table both match teams play from: for team slot t, block d
// (the slot treated as having the ball), player i (0 the goalkeeper) and
// shape z, a place in fine units. The file form is the same table in pitch
// units, block by block, so one file fills one slot's 3,168 bytes.
#pragma once
#include <cstdint>

constexpr int TacticsShapes = 18;

struct TTacticsPoint {
  int32_t X, Y;
};

using TTeamTactics = TTacticsPoint[2][11][TacticsShapes];
static_assert(sizeof(TTeamTactics) == 3168);

extern TTeamTactics TeamTactics[2];
