// The scene's side of a match: the kits and colours of the figures, the
// ground marks the simulation lays, the corner flags in the wind and the
// camera that follows the ball. The game's presentation calls these.
#pragma once
#include <cstdint>

#include "sim/World.h"

// Both sides' kits and the overlay colours (the home side's first, in
// whichever slot it plays), on the figures of the actors playing for each
// side in `match`; true when the away side changed into its second kit
// (which only the clash test does, at match set-up). Without the clash test
// (check false) each side is painted in the kit its record holds, for teams
// whose kits were settled before, and the match is only read.
bool PaintMatchKits(bool check = true, TMatchState& match = CurrentMatch);
// Every player's figure in his team's colours (keepers in theirs).
void DressTeams(const TMatchState& match = CurrentMatch);
// The referee's figure in the match referee's colours.
void DressReferee(const TMatchState& match = CurrentMatch);
// Every ground and skid mark off the pitch, as a match starts.
void ParkMarks();
// The six flags lean by (dx, dy) scene units at the top.
void SwayFlags(int32_t dx, int32_t dy);
// A mark of a pool (mkSlide, mkSkid) laid at a fine-unit position with a
// yaw, or the current one moved there and its length changed.
void LayMark(int32_t pool, int32_t x, int32_t y, int32_t yaw);
void MoveMark(int32_t pool, int32_t x, int32_t y, int32_t length_change);
// The camera's eased step after the ball.
void FollowTheBall();
// The centre spot, in scene units.
constexpr int32_t PitchCentreX = 16896, PitchCentreY = 25088;

// Straight down over the centre spot at ZoomLevel, as the game starts.
void CentreCamera();
// After a match: the scene behind the menus as it was before the first one,
// the empty pitch with nothing of the last match on it or over it (no
// players, marks or leaning flags; no teams, score, names or radar dots).
// The next match's set-up places everything afresh; the facing of each
// figure, which the simulation carries over, is left alone.
void ClearMatchScene();

// The mark rings back to their first marks (tests).
void ResetMatchScene();
