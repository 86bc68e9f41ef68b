// The referee: fouls come only from sliding tackles that reach the opposing
// active player without having won the ball. A foul stops play at once for
// a free kick (a penalty inside the area) and may bring a card; a second
// card sends the player off. Also the three officials' movement.
#pragma once
#include <cstdint>

struct TPlayerEntry;

// Takes the card ratings (CardRate, CardReach) from the match referee's entry (bytes 24 and 25, the
// second derived at set-up).
void SetRefereeRatings(const TPlayerEntry& referee);

// Every frame side's active player is sliding in open play.
void TackleContact(int side);
// When the free-kick or penalty taker is in place: the card for the
// offender, if any. Nothing when there is no offender.
void BookOffender();
// At the kick: a player booked twice leaves the pitch.
void SendOffOffender();
// Referee and linesmen, once per frame after the phase step.
void MoveOfficials();
