// Player figures: every pose is built once at start-up as a complete vertex
// array (vertices, then the face normals of that pose), interpolated between
// a few key-pose models. A figure is animated by pointing its instance's
// Verts at the frame it shows; nothing is interpolated during play.
#pragma once
#include <cstdint>

#include "engine3d/Model.h"

constexpr int MaxFrames = 128;
// A player figure's origin stands this far above its feet (scene units).
constexpr int32_t FigureOriginHeight = 620;
constexpr int32_t FigureFrameCount = 105;  // frames after the figure set-up

extern Vec3* FrameTable[MaxFrames];
extern uint16_t FrameSize[MaxFrames];  // V + F of each frame
extern int32_t FrameTotal;

// Entry k: the index, as loaded, of the face that stands at position k of
// the common drawing order (lowest face first).
extern TSortEntry FaceOrder[MaxModelFaces];

// The referee record (0..15) each official wears, picked at set-up.
extern int32_t OfficialReferee[3];

// The two markers under the active players; the scene makes them.
extern Model* ControlMarkers[2];

// Appends n frames stepping from pose `from` toward pose `to` (the last is
// (n - 1)/n of the way), with base's faces giving each pose its normals.
// False, and nothing added, when the table is full or a pose has fewer
// vertices than base.
bool BuildFrames(const Model& from, const Model& to, int32_t n, Model& base);

// The drawing order from the face centres of the standing pose.
void SortFigureFaces(const Model& model);
// Rearranges the model's faces into FaceOrder.
void ApplyFaceOrder(Model& model);

// The ball into prototype slot 0 with frame 0, the twelve key poses into
// slots 1..12, their faces into the common order, then the nine player
// frame sets. False when a model file is missing or damaged.
bool LoadFigureModels();

// Frame table, face order and markers forgotten (tests).
void ResetFigures();
