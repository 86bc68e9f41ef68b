/*
 * Turns one face at a time into calls on the 2D primitives. The scene passes first write a face's
 * view points, screen points and view normal. ShadeFace and ShadowFacing then judge it from those,
 * and DrawFace and DrawFaceShadow pass on the points already projected, picking a primitive by
 * face type. PrepareScenery comes before all this and links a piece's faces to the shared scenery
 * arrays.
 */
#include "engine3d/Pipeline.h"

#include <algorithm>
#include <cstdlib>

#include "base/IntMath.h"
#include "engine3d/Scene.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Images.h"

namespace {

constexpr uint8_t LineShade = 118;
constexpr uint8_t PlainShade = 128;
constexpr uint8_t GlowTone = 208;  // type 17

TPoint2 At(const ScreenPoint* p) { return {p->x, p->y}; }

// In view space y runs away from the camera, so y is what the near plane tests and the size
// divisions use.
int32_t Depth(const Vec3* v) { return v->y; }

// The face's k-th view point. A face with fewer corners than the shading
// rule reads (an unknown two- or one-corner type) uses its first corner
// there, as a scenery line or point does.
const Vec3& ViewCorner(const Face& f, int k) { return *f.ViewVert[k < FaceVertexCount(f.FaceType) ? k : 0]; }

// The first n depths all at or beyond the near plane.
bool InFront(Vec3* const* verts, int n) {
  for (int k = 0; k < n; ++k)
    if (Depth(verts[k]) < NearPlane) return false;
  return true;
}

void Corners(ScreenPoint* const* screen, int n, TPoint2* out) {
  for (int k = 0; k < n; ++k) out[k] = At(screen[k]);
}

// The signed width or radius byte of types 14 and 15.
int32_t SizeByte(const Face& f) { return static_cast<int8_t>(f.VertIndex[3] & 0xFF); }

// Only the low byte is a palette index. The textured types 4 and 5 pass the whole Colour on as a
// texture page instead.
uint8_t ColourIndex(const Face& f) { return static_cast<uint8_t>(f.Colour & 0xFF); }

// The projected diameter at the mean depth of the two ends: 2F·r / ((d0 + d1) / 2). With ProjScale
// 256, r 10 and depths 100 and 156 it is 10240 / 256 = 40. The depths are added in 64 bits, so the
// sum can't overflow.
float LineWidth(int32_t r, int32_t d0, int32_t d1) {
  return 4.0f * static_cast<float>(Wrap32(int64_t{ProjScale} * r)) / static_cast<float>(int64_t{d0} + d1);
}

// 2F·r div d, kept to the byte the sprite primitives take.
uint8_t PointSize(int32_t r, int32_t depth) {
  // Without the clamp a size of 300 would wrap to 44 in the byte. The caller tests the depth
  // against the near plane before this division.
  const int32_t s = Wrap32(int64_t{2} * ProjScale * r) / depth;
  return static_cast<uint8_t>(std::clamp(s, 0, 255));
}

// ClipActive is shared state, so both draw functions set it before any primitive; otherwise a face
// would inherit the setting of the one drawn before it.
void SetClipping(const Face& f) { ClipActive = PerspectiveMode || f.ClipFlag != 0; }

// The point where X -> Y crosses the near plane, on the screen.
TPoint2 Cut(const Face& f, int x, int y) {
  const ScreenPoint p = ProjectPoint(NearPlaneCut(*f.ViewVert[x], *f.ViewVert[y]));
  return {p.x, p.y};
}

}  // namespace

void PrepareScenery(SceneryPiece& piece) {
  piece.Radius = BoundingRadius(piece.Verts, piece.VertCount);
  const int vc = piece.VertCount, fc = piece.FaceCount;
  for (int i = 0; i < fc; ++i) {
    Face& f = piece.Faces[i];
    // Verts holds the vertices, then the normals, then the view normals. With 12 vertices and 6
    // faces, face 2 has its normal at 14 and its view normal at 20.
    f.Normal = &piece.Verts[vc + i];
    f.ViewNormal = &piece.Verts[vc + fc + i];
    // Lines and points have fewer than three corners, so the spare indexes repeat the first. Index
    // 3 is left alone: types 14 and 15 keep their size byte there.
    if (f.FaceType == 2 || f.FaceType == 14) f.VertIndex[2] = f.VertIndex[0];
    if (f.FaceType == 15) f.VertIndex[1] = f.VertIndex[2] = f.VertIndex[0];
    ShapeFace(f, piece.Verts, vc, true);
    for (int k = 0; k < FaceVertexCount(f.FaceType); ++k) {
      const int idx = f.VertIndex[k] < vc ? f.VertIndex[k] : 0;
      f.ViewVert[k] = &SceneryView[idx];
      f.ShadowViewVert[k] = &SceneryShadowView[idx];
      f.ScreenVert[k] = &SceneryScreen[idx];
      f.ShadowScreenVert[k] = &SceneryShadowScreen[idx];
    }
  }
}

bool ShadeFace(Face& face) {
  switch (face.FaceType) {
    case 2:
    case 15:
    case 20:
    case 22: face.Shade = PlainShade; return true;
    case 14: face.Shade = LineShade; return true;
    default: break;
  }
  // The camera is the origin of view space, so the sign of this product tells which side of the
  // face it is on; a clearly negative one means the face looks at the camera.
  const int64_t dot = DotProduct(ViewCorner(face, 1), *face.ViewNormal);
  // The divisor grows with depth, as the dot product does, and 240000 keeps it above zero. Depths
  // of 1000 and 1000 give 304000, so a dot of -30400000 shades to 64 + 100 = 164.
  const int64_t k =
      std::abs(int64_t{Depth(&ViewCorner(face, 0))} + Depth(&ViewCorner(face, 2))) * 32 + 240000;
  // Handled before the cull test and with the absolute dot, so this type shows from both sides.
  if (face.FaceType == 17) {
    face.Shade = static_cast<uint8_t>(64 + std::abs(dot) / k);  // kept to a byte
    return true;
  }
  if (dot >= CullLimit) return false;
  face.Shade = static_cast<uint8_t>(64 + (-dot) / k);
  return true;
}

bool ShadowFacing(const Face& face) {
  // The low two bits are 2 for types 2, 14 and 22 and 3 for type 15, which covers the lines and
  // the point.
  const int low = face.FaceType & 3;
  if (low == 2 || low == 3) return true;
  return DotProduct(LightDir, *face.ViewNormal) < LightFacingLimit;
}

void DrawFace(const Face& f) {
  SetClipping(f);
  TPoint2 p[4];
  switch (f.FaceType) {
    case 1:
      if (!InFront(f.ViewVert, 4)) return;
      Corners(f.ScreenVert, 4, p);
      DrawFlatQuad(p, ShadeTable[f.Shade][ColourIndex(f)]);
      return;
    case 2:
      if (!InFront(f.ViewVert, 2)) return;
      DrawColourLine(At(f.ScreenVert[0]), At(f.ScreenVert[1]), ColourIndex(f));
      return;
    case 4:
    case 5: {
      const int n = f.FaceType == 4 ? 3 : 4;
      if (!InFront(f.ViewVert, n)) return;
      Corners(f.ScreenVert, n, p);
      int32_t w[4];
      for (int k = 0; k < n; ++k) w[k] = Depth(f.ViewVert[k]);
      if (n == 3)
        DrawTexturedTriangle(p, f.UV, w, f.Colour);
      else
        DrawTexturedQuad(p, f.UV, w, f.Colour);
      return;
    }
    case 14: {
      if (!InFront(f.ViewVert, 2)) return;
      const float width = LineWidth(SizeByte(f), Depth(f.ViewVert[0]), Depth(f.ViewVert[1]));
      // A zero or negative size byte gives no width, and the line is skipped.
      if (width > 0.0f)
        DrawThickLine(At(f.ScreenVert[0]), At(f.ScreenVert[1]), ShadeTable[f.Shade][ColourIndex(f)], width);
      return;
    }
    case 15: {
      if (!InFront(f.ViewVert, 1)) return;
      // The sign picks the primitive: above zero a ball sprite, otherwise a disc of size -s. With
      // ProjScale 256 and depth 512, a byte of 3 gives a sprite of 3 and -3 a disc of 3.
      const int32_t s = Wrap32(int64_t{2} * ProjScale * SizeByte(f)) / Depth(f.ViewVert[0]);
      if (s > 0)
        DrawBallSprite(At(f.ScreenVert[0]), static_cast<uint8_t>(std::min(s, 255)), ColourIndex(f));
      else
        DrawDisc(At(f.ScreenVert[0]), static_cast<uint8_t>(std::min(-s, 255)), ColourIndex(f));
      return;
    }
    case 17:
      if (!InFront(f.ViewVert, 4)) return;
      Corners(f.ScreenVert, 4, p);
      DrawToneQuad(p, GlowTone);
      return;
    case 20:
      if (!InFront(f.ViewVert, 3)) return;
      DrawToneTriangle(At(f.ScreenVert[0]), At(f.ScreenVert[1]), At(f.ScreenVert[2]), ColourIndex(f));
      return;
    case 21:
      if (!InFront(f.ViewVert, 4)) return ClipQuadNear(f);
      Corners(f.ScreenVert, 4, p);
      DrawToneQuad(p, ColourIndex(f));
      return;
    case 22:
      if (!InFront(f.ViewVert, 2)) return;
      DrawToneLine(At(f.ScreenVert[0]), At(f.ScreenVert[1]), ColourIndex(f));
      return;
    default: return;  // prepared, culled and shaded, never drawn
  }
}

void ClipQuadNear(const Face& f) {
  // Here a corner exactly on the plane counts as behind.
  bool behind[4];
  int count = 0;
  // Each flag is stored and added as 0 or 1 in the same expression.
  for (int k = 0; k < 4; ++k) count += behind[k] = Depth(f.ViewVert[k]) <= NearPlane;
  // One corner behind would leave five sides and three would leave a triangle; only two leave a
  // shape the quad primitive can take.
  if (count != 2) return;
  constexpr int A = 0, B = 1, C = 2, D = 3;
  TPoint2 p[4];
  Corners(f.ScreenVert, 4, p);
  // Each corner behind slides along its edge to the neighbour in front, so the corners keep their
  // order round the quad. With B and C behind, B moves toward A and C toward D.
  if (behind[B] && behind[C]) {
    p[B] = Cut(f, B, A);
    p[C] = Cut(f, C, D);
  } else if (behind[A] && behind[B]) {
    p[A] = Cut(f, A, D);
    p[B] = Cut(f, B, C);
  } else if (behind[A] && behind[D]) {
    p[A] = Cut(f, A, B);
    p[D] = Cut(f, D, C);
  } else if (behind[C] && behind[D]) {
    p[C] = Cut(f, C, B);
    p[D] = Cut(f, D, A);
  } else {
    return;  // opposite corners
  }
  DrawToneQuad(p, ColourIndex(f));
}

void DrawFaceShadow(const Face& f) {
  SetClipping(f);
  // A shadow has no texture, so type 5 shares the flat quad of type 1. Types without a case here,
  // such as 4, 17 and 20, cast none.
  switch (f.FaceType) {
    case 1:
    case 5: {
      if (!InFront(f.ShadowViewVert, 4)) return;
      TPoint2 p[4];
      Corners(f.ShadowScreenVert, 4, p);
      DrawFlatQuad(p, ShadeTable[PlainShade][ShadowColour]);
      return;
    }
    case 2:
      if (!InFront(f.ShadowViewVert, 2)) return;
      DrawColourLine(At(f.ShadowScreenVert[0]), At(f.ShadowScreenVert[1]), ShadowColour);
      return;
    case 14: {
      if (!InFront(f.ShadowViewVert, 2)) return;
      const float width = LineWidth(SizeByte(f), Depth(f.ShadowViewVert[0]), Depth(f.ShadowViewVert[1]));
      if (width > 0.0f)
        DrawThickLine(At(f.ShadowScreenVert[0]), At(f.ShadowScreenVert[1]),
                      ShadeTable[PlainShade][ShadowColour], width);
      return;
    }
    case 15:
      if (!InFront(f.ShadowViewVert, 1)) return;
      // The point's own radius, whichever sign: a negative byte read as
      // an unsigned index would cast a shadow hundreds of times too large.
      DrawDisc(At(f.ShadowScreenVert[0]), PointSize(std::abs(SizeByte(f)), Depth(f.ShadowViewVert[0])),
               ShadowColour);
      return;
    default: return;
  }
}
