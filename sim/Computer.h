// The computer controller: fills a computer side's control record once per
// frame exactly as a key set or joystick would (a direction and the button
// edges), so the same player-control rules serve a person and the computer.
// Its only direct effects are the dribble (it writes the ball's position),
// the lunge of a strike and the start of a through ball's pass tracking.
#pragma once
#include <cstdint>

// Fills Controls[side] for this frame: the restart behaviour outside open
// play, the aftertouch, the delayed view of the ball, shots, pressure play,
// dribbling, chasing and close play in open play. Its periodic tests read
// the match's own frame count.
void ComputerControl(int side);

// The first team-mate between 576 and 960 units from the ball in the mid
// sector of direction d becomes a through ball's runner; the pass tracking
// is started toward a point ahead of the ball. False, and nothing changed,
// when there is none.
bool ThroughBall(int side, uint8_t d);

// Presses kick toward the point (tx, ty) when it lies along one of the eight
// directions and the opponent's active player is not in the way. True when
// kick was pressed.
bool TryChallenge(int side, int32_t tx, int32_t ty);
