// The referee's clock of the match: the game-phase machine run once per
// frame between the proximity update and the officials' movement.
#pragma once
#include <cstdint>

#include "sim/World.h"

void StepGamePhase();
// A referee's short whistle: one of the two at a random volume.
void Whistle();
// Both goalkeepers back to their standing action.
void KeepersStand();
struct TKickOffPair {
  int32_t Kicker, Receiver;
};
// Scanning players 10 down to 1, the first two not sent off.
TKickOffPair PickKickOffPair(int side);
// The aftertouch a restart kick gives.
inline int32_t KickPower(int32_t rating) { return rating / 3 + 109; }
// Half time: the two team slots exchange everything that belongs to them.
void ChangeEnds();
