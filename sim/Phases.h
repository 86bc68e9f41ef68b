// The referee's clock of the match: the game-phase machine run once per
// frame between the proximity update and the officials' movement.
#pragma once
#include <cstdint>

#include "sim/World.h"

// Pass tracking and the open-play counters.
extern int32_t PassSide;       // team slot of the pass in flight, -1 for none
extern int32_t PassReceiver;   // index of the player it is aimed at
extern int32_t PassTarget[2];  // x, y the receiver runs to
extern int32_t PassDist;       // smoothed squared distance receiver-ball
extern int32_t PassTimer;      // frames the pass stays tracked
extern int32_t FramesSincePass;
extern int32_t FramesSinceShot;
extern int32_t KeeperClock;
extern int32_t KeeperWait;
extern int32_t DribbleClock;
extern int32_t TackleClock;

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
// Pass tracking and counters back to their match-start values.
void ResetPhaseState();
