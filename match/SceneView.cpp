/*
 * Copies people, ball and penalty marker out of a match by value, but the match itself only by
 * pointer, so it must outlive the view.
 */
#include "match/SceneView.h"

TSceneView SceneView;

namespace {

TPersonShown Shown(const TActor& a) { return {a.X, a.Y, a.Z, a.Yaw, a.ShownFrame, a.Dir}; }

}  // namespace

TSceneView ViewOf(const TMatchState& match) {
  TSceneView v;
  for (int32_t n = 0; n < ScenePersons; ++n) v.People[n] = Shown(match.Actors[n]);
  v.Ball = Shown(match.Actors[BallFigureSlot]);
  // The actor supplies yaw and frame; the position comes from match.Ball.
  v.Ball.X = match.Ball.X;
  v.Ball.Y = match.Ball.Y;
  v.Ball.Z = match.Ball.Z;
  v.Aim = Shown(match.Actors[PenaltyMarkerSlot]);
  for (int t = 0; t < 2; ++t) {
    v.Marked[t] = match.ActiveActor[t].Index;
    v.MarkedEntry[t] = match.ActivePlayer[t];
  }
  v.Match = &match;
  return v;
}
