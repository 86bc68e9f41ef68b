#include "match/MatchScene.h"

#include <algorithm>

#include "data/TeamSet.h"
#include "engine3d/Camera.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "engine3d/Model.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"
#include "input/Control.h"
#include "match/FigureSync.h"
#include "match/Match.h"
#include "match/Overlays.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

namespace {

constexpr int32_t FlagCount = 6;
constexpr int32_t ParkedAt = -1000;
// A mark's model: a sliver from its base (y 100, 60 wide) to its tip (y -400).
constexpr int32_t MarkBaseY = 100;
constexpr int32_t MarkTipY = -400;
constexpr int32_t MarkLongest = 4000;

struct TMarkRing {
  Model** marks;
  int32_t count;
  int32_t current;  // the mark laid last; -1 before the first
  int32_t length;   // how far its base reaches behind the maker
};
TMarkRing Rings[2] = {{GroundMarks, GroundMarkCount, -1, 0}, {SkidMarks, SkidMarkCount, -1, 0}};

int32_t Sway[2] = {0, 0};  // the flags' present lean

// The figure of a team slot's squad entry in a match: the actor playing there.
Model* Figure(const TMatchState& match, int side, int index) {
  const uint8_t actor = match.Players[side][index].Index;
  return actor < MaxActors ? ActorFigures[actor] : nullptr;
}

void ShapeMark(Model& mark, int32_t length) {
  if (mark.VertCount < 3) return;
  // The base vertices stretch back with the mark's length; the tip stays.
  mark.Verts[0].y = mark.Verts[1].y = MarkBaseY + length;
  mark.Verts[2].y = MarkTipY;
}

}  // namespace

bool PaintMatchKits(bool check, TMatchState& match) {
  // The home side first, whichever slot it plays in now: the team colours
  // stay with the sides through the change of ends.
  const int home = match.HalfNumber % 2;
  Model* outfield[2][OutfieldFigures] = {};
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < OutfieldFigures; ++i) outfield[t][i] = Figure(match, t ^ home, i + 1);
  return SetUpKits(check, match.MatchTeams[home], match.MatchTeams[1 - home], outfield);
}

void DressTeams(const TMatchState& match) {
  for (int t = 0; t < 2; ++t) {
    Model* figures[11];
    for (int i = 0; i < 11; ++i) figures[i] = Figure(match, t, i);
    DressTeam(figures, match.MatchTeams[t]);
  }
}

void DressReferee(const TMatchState& match) {
  const uint8_t referee = match.Officials[0].Index;
  if (referee < MaxActors && ActorFigures[referee]) DressOfficial(*ActorFigures[referee], match.MatchReferee);
}

void ParkMarks() {
  for (TMarkRing& ring : Rings)
    for (int32_t i = 0; i < ring.count; ++i)
      if (ring.marks[i]) ring.marks[i]->Pos = {ParkedAt, ParkedAt, 0};
}

void SwayFlags(int32_t dx, int32_t dy) {
  for (int32_t f = FlagsStart; f < FlagsStart + FlagCount && f < InstanceCount; ++f) {
    Model& flag = Instances[f];
    if (flag.VertCount < 4) continue;
    for (int v : {2, 3}) {
      flag.Verts[v].x += dx - Sway[0];
      flag.Verts[v].y += dy - Sway[1];
    }
    PrepareModel(flag);  // the cloth's normals follow its new shape
  }
  Sway[0] = dx;
  Sway[1] = dy;
}

void LayMark(int32_t pool, int32_t x, int32_t y, int32_t yaw) {
  if (pool != mkSlide && pool != mkSkid) return;
  TMarkRing& ring = Rings[pool];
  ring.current = (ring.current + 1) % ring.count;
  ring.length = 0;
  Model* mark = ring.marks[ring.current];
  if (!mark) return;
  mark->Pos = {SceneUnits(x), SceneUnits(y), 0};
  mark->Yaw = static_cast<int16_t>(yaw & 2047);
  ShapeMark(*mark, 0);
}

void MoveMark(int32_t pool, int32_t x, int32_t y, int32_t length_change) {
  if (pool != mkSlide && pool != mkSkid) return;
  TMarkRing& ring = Rings[pool];
  if (ring.current < 0) return;
  Model* mark = ring.marks[ring.current];
  if (!mark) return;
  // A shrinking mark never turns inside out; a growing one stops somewhere.
  ring.length = std::clamp(ring.length + length_change, MarkTipY - MarkBaseY + 1, MarkLongest);
  mark->Pos = {SceneUnits(x), SceneUnits(y), 0};
  ShapeMark(*mark, ring.length);
}

void FollowTheBall() { FollowBall(Ball.X, Ball.Y); }

void CentreCamera() {
  CamPitch = 512;
  CamRoll = CamYaw = 0;
  CamDistance = 0;
  CamPivot.x = PitchCentreX;
  CamPivot.y = 25038;
  UpdateCamera();
  SetZoom(ZoomLevel);
}

void ClearMatchScene() {
  // No match: a fresh record, the actors waiting in the world's corner (off
  // the seen ground and off the radar), nobody in control, the clock at
  // "00.00".
  ResetMatchWorld();
  for (int t = 0; t < 2; ++t) {
    // The markers wait on the centre spot, faint, where the game's set-up
    // put them.
    if (Model* marker = ControlMarkers[t]) {
      marker->Pos = {PitchCentreX, PitchCentreY, 0};
      marker->Yaw = 0;
    }
  }
  TacticsRequests = 0;
  ParkMarks();
  SwayFlags(0, 0);
  SyncFigures();
  CentreCamera();
  if (DisplayOpen) BuildScorePage();
}

void ResetMatchScene() {
  for (TMarkRing& ring : Rings) ring.current = -1, ring.length = 0;
  Sway[0] = Sway[1] = 0;
}
