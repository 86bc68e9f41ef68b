#include "engine3d/FigureSync.h"

#include <cstdlib>

#include "engine3d/Figure.h"
#include "sim/World.h"

namespace {

// The bits of a position that the scene uses, in scene units.
int32_t SceneUnits(int32_t fine) { return (fine & 0x3FFFFF) >> 6; }

void PlaceOnPitch(Model& figure, const TActor& a) {
  figure.Pos.x = SceneUnits(a.X);
  figure.Pos.y = SceneUnits(a.Y);
}

}  // namespace

void EaseYaw(TActor& actor) {
  if (!actor.Figure) return;
  Model& figure = *actor.Figure;
  int32_t a = DirAngle[actor.Dir];
  int32_t y = figure.Yaw;
  if (std::abs(y - a) > 1024) {
    if (y < 1024) {
      y += 2048;
      figure.Yaw = static_cast<int16_t>(y);
    } else {
      a += 2048;
    }
  }
  int32_t eased = (6 * y + a) / 7;
  if (eased >= 2048) eased -= 2048;
  figure.Yaw = static_cast<int16_t>(eased);
}

void SyncFigures() {
  for (TActor* o : Officials) {
    if (!o || !o->Figure) continue;
    PlaceOnPitch(*o->Figure, *o);
    EaseYaw(*o);
  }

  if (Model* ball = Actors[BallFigureSlot].Figure) {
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
  if (aim.Figure) aim.Figure->Pos = {aim.X >> 6, aim.Y >> 6, 0};

  for (int t = 0; t < 2; ++t)
    for (TActor* p : Players[t]) {
      if (!p || !p->Figure) continue;
      PlaceOnPitch(*p->Figure, *p);
      p->Figure->Pos.z = (p->Z >> 6) + 620;  // the figure's origin stands above its feet
      EaseYaw(*p);
    }

  for (int t = 0; t < 2; ++t) {
    Model* marker = ControlMarkers[t];
    const TActor* active = ActiveActor[t];
    if (!marker || !active || !active->Figure) continue;
    marker->Pos.x = active->Figure->Pos.x;
    marker->Pos.y = active->Figure->Pos.y;
    marker->Yaw = static_cast<int16_t>(static_cast<uint16_t>(active->Figure->Yaw + 256));  // a 16-bit sum
  }
}

void ShowFigureFrame(TActor& actor, int32_t frame) {
  if (!actor.Figure || frame < 0 || frame >= FrameTotal) return;
  Model& figure = *actor.Figure;
  if (FrameSize[frame] != figure.VertCount + figure.FaceCount) return;
  figure.Verts = FrameTable[frame];
}
