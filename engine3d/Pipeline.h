// The polygon pipeline: what happens to one face each frame. Shading and
// back-face culling, whether it turns toward the light, and handing it, or
// its shadow on the ground, to the 2D primitives as screen points. There is
// no depth buffer: the scene passes draw in sorted order, all shadows before
// all faces.
#pragma once
#include <cstdint>

#include "engine3d/Model.h"

// One piece of the fixed stadium scenery. It has no view or screen arrays
// of its own: once baked its faces index the shared scenery pool.
struct SceneryPiece {
  Vec3 Pos;
  int16_t Pitch, Roll, Yaw;
  Face* Faces;
  Vec3* Verts;  // VertCount vertices, FaceCount normals, FaceCount view normals
  uint8_t FaceCount, VertCount;
  uint8_t AlwaysDraw;
  uint8_t PartlyOff;
  int32_t Radius;
};

// Culled faces with a lighting dot at or above this face away or edge-on.
constexpr int32_t CullLimit = -1048576;
// A face turns toward the light when its normal's dot with LightDir is below this.
constexpr int32_t LightFacingLimit = -8388608;
constexpr uint8_t ShadowColour = 18;  // palette colour of every shadow

// PrepareModel for a scenery piece: radius, normals (lines too get their
// direction), centres, and the vertex references into the shared scenery
// arrays by the piece's own vertex indexes, until baking re-points them.
void PrepareScenery(SceneryPiece& piece);

// Visible or not, by the face's type; sets Shade. Needs the face's view
// points and ViewNormal of this frame.
bool ShadeFace(Face& face);
// Lines and points always; other faces when they turn toward the light.
bool ShadowFacing(const Face& face);
// Draws a face (or its shadow) whose Visible (ShadowVisible) is set,
// clipping at the screen edges in perspective views or when its ClipFlag
// is set.
void DrawFace(const Face& face);
void DrawFaceShadow(const Face& face);
// A type 21 face with a corner nearer than the near plane: cut there when
// exactly two adjacent corners lie at or behind it, else not drawn.
void ClipQuadNear(const Face& face);
