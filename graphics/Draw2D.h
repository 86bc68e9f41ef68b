// The 2D drawing primitives every shape on screen ends as, 3D faces
// included: lines, triangles and quads in screen pixels, each selecting its
// render mode, filling accelerator vertices and handing them to the
// submission layer, which draws them at once or rejects and clips them
// against the screen first. There is no depth buffer: callers draw back to
// front. Nothing is allocated per primitive.
#pragma once
#include <cstdint>

#include "platform/glide_api.h"

using ScreenVertex = GrVertex;

// A screen point in pixels, origin top left.
struct TPoint2 {
  float x, y;
};

// Set: submitted triangles go through rejection and clipping.
extern bool ClipActive;

// The clipping routine in use: the scene chooses it at the start of each
// pass (the accelerator's own clipping draw in perspective views,
// ClipTriangle otherwise).
using TriangleClipProc = void (*)(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
extern TriangleClipProc TriangleClipper;
// The accelerator's clipping triangle draw, as a TriangleClipper.
void LibraryClipTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// v rounded to the nearest 1/16 pixel, in single precision.
float Snap16(float v);

void DrawHLine(int32_t x, int32_t y, int32_t length);  // current render mode
void DrawVLine(int32_t x, int32_t y, int32_t length);
void DrawColourLine(TPoint2 p0, TPoint2 p1, uint8_t index);
// Tone 128..255 lightens toward white, 0..127 darkens toward black.
void DrawToneLine(TPoint2 p0, TPoint2 p1, uint8_t tone);
// colour 0x00RRGGBB; a band of half-width width / 2.9 with square ends.
void DrawThickLine(TPoint2 p0, TPoint2 p1, uint32_t colour, float width);
void DrawFlatTriangle(TPoint2 p0, TPoint2 p1, TPoint2 p2, uint32_t colour);
void DrawFlatQuad(const TPoint2 p[4], uint32_t colour);
void DrawToneTriangle(TPoint2 p0, TPoint2 p1, TPoint2 p2, uint8_t tone);
void DrawToneQuad(const TPoint2 p[4], uint8_t tone);
// levels 0..255 per corner, in the corners' order; 128 is the palette colour.
void DrawGouraudQuad(const TPoint2 p[4], const uint8_t levels[4], uint8_t index);
// Texel pairs: u low byte, v (the stored row) high byte; w the depth of
// each vertex, divided out for perspective-correct texturing.
void DrawTexturedTriangle(const TPoint2 p[3], const uint16_t uv[3], const int32_t w[3], int32_t slot);
void DrawTexturedQuad(const TPoint2 p[4], const uint16_t uv[4], const int32_t w[4], int32_t slot);
// Pre-drawn discs of page slot 9, size pixels across (above 32 stretched).
void DrawBallSprite(TPoint2 centre, uint8_t size, uint8_t index);
void DrawDisc(TPoint2 centre, uint8_t size, uint8_t index);

void SubmitTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
// Drawn as (a, b, c) and (a, c, d).
void SubmitQuad(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const ScreenVertex& d);
// Keeps what lies in 0 <= x <= ScreenWidth, 0 <= y <= ScreenHeight.
void ClipTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// ClipActive clear and ClipTriangle as the clipper (tests).
void ResetDraw2D();
