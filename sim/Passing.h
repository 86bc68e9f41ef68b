// Passes and shots: the ball's velocity when a player passes or shoots.
// Ball physics carries it from there.
#pragma once
#include <cstdint>

// The passing side's active player passes. True when the pass routine ran
// (a pass, a blind kick along his facing, or nothing because he stood
// still: the press is used up); false when no pass was possible.
bool Pass(int side);

// The side's active player shoots at the attacked goal with the given
// power (the kick strength); the caller sets the lift, the touch and the
// sound afterwards.
void Shoot(int side, int32_t power);

// SqrtTable read at an index that may run past its end: inside the table
// its entry (kept in 8 bits as the table keeps it), beyond it the rounded
// square root itself.
int32_t SqrtAt(int32_t i);
