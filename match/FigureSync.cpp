#include "match/FigureSync.h"

#include <cstdlib>

#include "base/Random.h"
#include "engine3d/Figure.h"
#include "sim/World.h"

namespace {

// The figure shows the actor's frame of the frame table (a frame that does
// not exist or does not fit the figure leaves the one it shows).
void ShowFigureFrame(const TActor& actor) {
  const int32_t frame = actor.ShownFrame;
  if (!actor.Figure || frame < 0 || frame >= FrameTotal) return;
  Model& figure = *actor.Figure;
  if (FrameSize[frame] != figure.VertCount + figure.FaceCount) return;
  figure.Verts = FrameTable[frame];
}

// Where the actor stands and the way it faces, in the figure's terms.
void PlaceOnPitch(Model& figure, const TActor& a) {
  figure.Pos.x = SceneUnits(a.X);
  figure.Pos.y = SceneUnits(a.Y);
  figure.Yaw = static_cast<int16_t>(a.Yaw);
}

}  // namespace

int32_t SceneUnits(int32_t fine) { return (fine & 0x3FFFFF) >> 6; }

void SyncFigures() {
  for (TActor* o : Officials) {
    if (!o || !o->Figure) continue;
    PlaceOnPitch(*o->Figure, *o);
    ShowFigureFrame(*o);
  }

  const TActor& ball_actor = Actors[BallFigureSlot];
  if (Model* ball = ball_actor.Figure) {
    ShowFigureFrame(ball_actor);
    ball->Pos.x = SceneUnits(Ball.X);
    ball->Pos.y = SceneUnits(Ball.Y);
    const int32_t height = std::abs(Ball.Z) >> 6;
    // Beyond a goal line the ball sorts before the goal and the players,
    // so it is seen inside the net; the drawn height is the same.
    const bool beyond = std::abs(Ball.Y - HalfwayY) > 1409024;
    ball->Pos.z = beyond ? height - 1023 : height + 1;
    if (ball->VertCount > 0) ball->Verts[0].z = beyond ? 1050 : 26;
  }

  const TActor& aim = Actors[PenaltyMarkerSlot];
  if (aim.Figure) {
    ShowFigureFrame(aim);
    aim.Figure->Pos = {aim.X >> 6, aim.Y >> 6, 0};
  }

  for (int t = 0; t < 2; ++t)
    for (TActor* p : Players[t]) {
      if (!p || !p->Figure) continue;
      PlaceOnPitch(*p->Figure, *p);
      p->Figure->Pos.z = (p->Z >> 6) + FigureOriginHeight;  // a jump lifts the whole figure
      ShowFigureFrame(*p);
    }

  for (int t = 0; t < 2; ++t) {
    Model* marker = ControlMarkers[t];
    const TActor* active = ActiveActor[t];
    if (!marker || !active || !active->Figure) continue;
    marker->Pos.x = active->Figure->Pos.x;
    marker->Pos.y = active->Figure->Pos.y;
    marker->Yaw = static_cast<int16_t>(static_cast<uint16_t>(active->Yaw + 256));  // a 16-bit sum
  }
}

bool CreateActorFigures() {
  CreateActors();
  for (int n = 0; n < ActorCount; ++n) {
    TActor& a = Actors[n];
    const int slot = a.Kind;  // 0 ball, 1 goalkeeper, 2 outfield player or official
    a.Figure = CreateInstance(slot, a.X >> 6, a.Y >> 6, Prototypes[slot].Pos.z);
    if (!a.Figure) return false;
    if (n >= 22 && n < 25) OfficialReferee[n - 22] = Random(RefereeCount);
  }
  Model& marker = *Actors[PenaltyMarkerSlot].Figure;
  marker.Pos.z = 266;
  if (marker.FaceCount > 0) marker.Faces[0].Colour = 251;
  return true;
}

void ForgetFigures() {
  ResetModels();
  ResetFigures();
  for (TActor& a : Actors) a.Figure = nullptr;
}
