// What the scene shows this frame: where each person and the ball stand,
// the way each faces and the figure frame each shows, the players marked on
// each side, and the match whose teams, kits, referee and score the
// overlays name. A match frame takes it from the live match; a replay frame
// from the replay's tracks, over the match the replay was kept in. The
// figures and the overlays draw from it alone, so a replay shows its frames
// without ever writing the match.
#pragma once
#include <cstdint>

#include "sim/World.h"

// The people by actor: the two teams' players (the slots they started the
// match in), the referee and the two linesmen.
constexpr int32_t ScenePersons = 25;

struct TPersonShown {
  int32_t X, Y, Z;  // fine units
  int32_t Yaw;      // the facing shown, 0..2047
  int32_t Frame;    // the figure frame shown
  uint8_t Dir;      // direction code
  bool operator==(const TPersonShown&) const = default;
};

struct TSceneView {
  TPersonShown People[ScenePersons];
  TPersonShown Ball;  // its figure's frame in Frame; Yaw and Dir unused
  TPersonShown Aim;   // the penalty aiming marker
  // Each side's marked player: his actor (TActorRef::None for nobody) and
  // the squad entry whose name shows under the pitch.
  uint8_t Marked[2];
  int32_t MarkedEntry[2];
  // The match named around the pitch: the teams, kits, referee, score and
  // half, who controls each side and which actors play in each team slot.
  const TMatchState* Match = &CurrentMatch;
  bool operator==(const TSceneView&) const = default;
};

// What the scene shows now: the view the figures were last put in.
extern TSceneView SceneView;

// Everything of the view from a match as it stands.
TSceneView ViewOf(const TMatchState& match);
// The match the scene names.
inline const TMatchState& ShownMatch() { return *SceneView.Match; }
