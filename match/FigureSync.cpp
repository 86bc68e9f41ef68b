#include "match/FigureSync.h"

#include <cstdlib>

#include "base/Random.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "input/Control.h"
#include "sim/World.h"

Model* ActorFigures[MaxActors];

namespace {

// The figure shows a frame of the frame table (a frame that does not exist
// or does not fit the figure leaves the one it shows).
void ShowFigureFrame(Model* figure, int32_t frame) {
  if (!figure || frame < 0 || frame >= FrameTotal) return;
  if (FrameSize[frame] != figure->VertCount + figure->FaceCount) return;
  figure->Verts = FrameTable[frame];
}

// Where the person stands and the way he faces, in the figure's terms.
void PlaceOnPitch(Model& figure, const TPersonShown& p) {
  figure.Pos.x = SceneUnits(p.X);
  figure.Pos.y = SceneUnits(p.Y);
  figure.Yaw = static_cast<int16_t>(p.Yaw);
}

// How a control marker is drawn: a person's marker in his side's colour
// with a white ring inside it, plain on any grass and in any kit; the
// computer's a faint ring and arrow.
constexpr uint8_t ftToneLine = 22, ftColourLine = 2;
constexpr uint8_t ComputerMarkerTone = 156;
constexpr uint8_t MarkerWhite = 255;
constexpr int32_t InnerRingReach = 232;  // between the two rings' radii (220 and 244)

bool IsPerson(uint8_t controller) { return controller >= ctKeys1 && controller <= ctJoystick2; }

// A line on the inner ring: its first end lies inside the outer ring.
bool OnInnerRing(const Model& marker, const Face& face) {
  const uint16_t v = face.VertIndex[0];
  if (!marker.Verts || v >= marker.VertCount) return false;
  const Vec3& p = marker.Verts[v];
  return int64_t{p.x} * p.x + int64_t{p.y} * p.y < int64_t{InnerRingReach} * InnerRingReach;
}

void DressMarker(Model& marker, bool person, uint8_t side_colour) {
  for (int32_t i = 0; i < marker.FaceCount; ++i) {
    Face& face = marker.Faces[i];
    if (!person) {
      face.FaceType = ftToneLine;
      face.Colour = ComputerMarkerTone;
      continue;
    }
    face.FaceType = ftColourLine;
    face.Colour = OnInnerRing(marker, face) ? MarkerWhite : side_colour;
  }
}

}  // namespace

int32_t SceneUnits(int32_t fine) { return (fine & 0x3FFFFF) >> 6; }

void SyncFigures(const TSceneView& view) {
  if (&view != &SceneView) SceneView = view;
  const TSceneView& v = SceneView;
  for (int32_t n = 22; n < ScenePersons; ++n) {  // the referee and the linesmen
    Model* figure = ActorFigures[n];
    if (!figure) continue;
    PlaceOnPitch(*figure, v.People[n]);
    ShowFigureFrame(figure, v.People[n].Frame);
  }

  if (Model* ball = ActorFigures[BallFigureSlot]) {
    ShowFigureFrame(ball, v.Ball.Frame);
    ball->Pos.x = SceneUnits(v.Ball.X);
    ball->Pos.y = SceneUnits(v.Ball.Y);
    const int32_t height = std::abs(v.Ball.Z) >> 6;
    // Beyond a goal line the ball sorts before the goal and the players,
    // so it is seen inside the net; the drawn height is the same.
    const bool beyond = std::abs(v.Ball.Y - HalfwayY) > 1409024;
    ball->Pos.z = beyond ? height - 1023 : height + 1;
    if (ball->VertCount > 0) ball->Verts[0].z = beyond ? 1050 : 26;
  }

  if (Model* aim = ActorFigures[PenaltyMarkerSlot]) {
    ShowFigureFrame(aim, v.Aim.Frame);
    aim->Pos = {v.Aim.X >> 6, v.Aim.Y >> 6, 0};
  }

  for (int32_t n = 0; n < 22; ++n) {  // both sides' players
    Model* figure = ActorFigures[n];
    if (!figure) continue;
    PlaceOnPitch(*figure, v.People[n]);
    figure->Pos.z = (v.People[n].Z >> 6) + FigureOriginHeight;  // a jump lifts the whole figure
    ShowFigureFrame(figure, v.People[n].Frame);
  }

  for (int t = 0; t < 2; ++t) {
    Model* marker = ControlMarkers[t];
    if (!marker) continue;
    const uint8_t active = v.Marked[t];
    const Model* figure = active < ScenePersons ? ActorFigures[active] : nullptr;
    if (!figure) {
      DressMarker(*marker, false, 0);  // nobody's: where it was left, faint
      continue;
    }
    marker->Pos.x = figure->Pos.x;
    marker->Pos.y = figure->Pos.y;
    marker->Yaw = static_cast<int16_t>(static_cast<uint16_t>(v.People[active].Yaw + 256));  // a 16-bit sum
    // The colour goes with the actor, whose team keeps its slot of the
    // team colours through the change of ends.
    const int32_t kit = active < 11 ? 0 : 1;
    DressMarker(*marker, IsPerson(v.Match->Controls[t].ControllerType),
                static_cast<uint8_t>(TeamColour[kit] & 0xFF));
  }
}

void SyncFigures() { SyncFigures(ViewOf(CurrentMatch)); }

bool CreateActorFigures() {
  for (int n = 0; n < MatchActorCount; ++n) {
    // 0 ball or marker, 1 goalkeeper, 2 outfield player or official: the
    // kinds the match gives its actors.
    const int slot = n >= BallFigureSlot ? akObject : (n < 22 && n % 11 == 0 ? akKeeper : akOutfield);
    ActorFigures[n] = CreateInstance(slot, 0, 0, Prototypes[slot].Pos.z);
    if (!ActorFigures[n]) return false;
    if (n >= 22 && n < 25) OfficialReferee[n - 22] = Random(ShowRandom, RefereeCount);
  }
  Model& marker = *FigureOf(Actors[PenaltyMarkerSlot]);
  marker.Pos.z = 266;
  if (marker.FaceCount > 0) marker.Faces[0].Colour = 251;
  return true;
}

void ForgetFigures() {
  ResetModels();
  ResetFigures();
  for (Model*& figure : ActorFigures) figure = nullptr;
}
