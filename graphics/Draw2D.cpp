/*
 * Turns lines, triangles, quads, textured faces and disc sprites given in screen pixels into
 * accelerator vertices and draws them. A shape routine selects its render mode, fills the vertices
 * and passes them to SubmitTriangle or SubmitQuad; lines skip that layer and go to the library
 * unclipped. With ClipActive clear, triangles are drawn at once; with it set, shapes wholly beyond
 * one screen edge are dropped and the rest go to TriangleClipper. ClipTriangle sends some cut
 * pieces back through the clipper, and Cut reads RenderMode to choose what to interpolate, so the
 * mode must be selected before submitting.
 */
#include "graphics/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/Display.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"

bool ClipActive = false;
TriangleClipProc TriangleClipper = ClipTriangle;

namespace {

// A float between 2^19 and 2^20 has a spacing of 1/16, and the sum stays in that range for values
// from -262144 up to 262144. For example 10.30 comes back from Snap16 as 10.3125.
constexpr float SnapBias = 786432.0f;  // 3 * 2^18: adding it leaves 1/16 pixel steps
constexpr int32_t DiscPageSlot = 9;
constexpr uint32_t White = 0xFFFFFF;

// An opaque vertex without perspective (oow 1). Its colour stays zero, so modes that draw with the
// vertex colour need it filled in afterwards.
ScreenVertex Vertex(TPoint2 p, float alpha = 255.0f) {
  ScreenVertex v{};
  v.x = p.x;
  v.y = p.y;
  v.a = alpha;
  v.oow = 1.0f;
  return v;
}

uint32_t PaletteColour(uint8_t index) {
  const TPaletteEntry& c = Palette[index];
  return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B;
}

void Tint(ScreenVertex& v, const TColourF& c) {
  v.r = c.R;
  v.g = c.G;
  v.b = c.B;
}

// The library takes texture coordinates already multiplied by 1/w, so v.oow must be final before
// this call. With w = 2, s = 64 is stored as 32.
void Texel(ScreenVertex& v, float s, float t) {
  v.tmuvtx[0].sow = s * v.oow;
  v.tmuvtx[0].tow = t * v.oow;
  v.tmuvtx[0].oow = v.oow;
}

void FlatMode(uint32_t colour) {
  SetRenderMode(rmFlat);
  Glide.grConstantColorValue(colour);
}

// The tone picks only white or black here; how strongly it covers the picture is left to the alpha
// of the vertices.
void ToneMode(uint8_t tone) {
  SetRenderMode(rmFlatTranslucent);
  Glide.grConstantColorValue(tone >= 128 ? White : 0);
}

// The attributes the current render mode draws with.
bool ModeUsesColour() {
  return RenderMode == rmFlat || RenderMode == rmKeyedShaded || RenderMode == rmGouraud;
}
bool ModeUsesTexels() {
  return RenderMode == rmDecal || RenderMode == rmKeyedShaded || RenderMode == rmDecalTranslucent;
}
bool ModeUsesAlpha() { return RenderMode == rmFlatTranslucent || RenderMode == rmDecalTranslucent; }

float Lerp(float p, float q, float f) { return p + f * (q - p); }

// The point where edge p -> q crosses the line x = target (along_x) or
// y = target. It lands on the line exactly, so a cut piece never needs
// cutting at that edge again.
ScreenVertex Cut(const ScreenVertex& p, const ScreenVertex& q, float target, bool along_x) {
  // The callers cut only edges whose ends lie on different sides of the target, so the divisor is
  // not zero. From y = -10 to y = 30 with target 0, f is 10 / 40 = 0.25, and an x running from 100
  // to 140 becomes 110.
  const float f = along_x ? (target - p.x) / (q.x - p.x) : (target - p.y) / (q.y - p.y);
  ScreenVertex v = p;  // oow, and what the mode does not draw with, from p
  v.x = along_x ? target : Snap16(Lerp(p.x, q.x, f));
  v.y = along_x ? Snap16(Lerp(p.y, q.y, f)) : target;
  if (ModeUsesColour()) {
    v.r = Lerp(p.r, q.r, f);
    v.g = Lerp(p.g, q.g, f);
    v.b = Lerp(p.b, q.b, f);
  }
  if (ModeUsesTexels()) {
    v.tmuvtx[0].sow = Lerp(p.tmuvtx[0].sow, q.tmuvtx[0].sow, f);
    v.tmuvtx[0].tow = Lerp(p.tmuvtx[0].tow, q.tmuvtx[0].tow, f);
  }
  if (ModeUsesAlpha()) v.a = Lerp(p.a, q.a, f);
  return v;
}

void Draw(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  Glide.grDrawTriangle(&a, &b, &c);
}

void Line(const ScreenVertex& a, const ScreenVertex& b) { Glide.grDrawLine(&a, &b); }

// The four rejection tests on n corners: all beyond one screen edge.
bool Rejected(const ScreenVertex* const* v, int n) {
  // The comparisons are strict, so a corner exactly on an edge keeps the shape. A shape that lies
  // outside but beyond no single edge also passes, and is left to the clipper.
  const auto all = [&](auto beyond) {
    for (int i = 0; i < n; ++i)
      if (!beyond(*v[i])) return false;
    return true;
  };
  const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
  return all([h](const ScreenVertex& p) { return p.y > h; }) ||
         all([](const ScreenVertex& p) { return p.y < 0; }) ||
         all([w](const ScreenVertex& p) { return p.x > w; }) ||
         all([](const ScreenVertex& p) { return p.x < 0; });
}

void TexturedPolygon(const TPoint2* p, const uint16_t* uv, const int32_t* w, int n, int32_t slot) {
  SetRenderMode(rmDecal);
  SelectTexturePage(slot);
  ScreenVertex v[4];
  for (int i = 0; i < n; ++i) {
    v[i] = Vertex(p[i]);
    // The depth must not be zero. It has to be stored before Texel, which scales the coordinates
    // by it.
    v[i].oow = 1.0f / static_cast<float>(w[i]);
    // A pair of 0x4020 gives u = 32 from the low byte and v = 64 from the high byte.
    Texel(v[i], static_cast<float>(uv[i] & 0xFF), static_cast<float>(uv[i] >> 8));
  }
  if (n == 3)
    SubmitTriangle(v[0], v[1], v[2]);
  else
    SubmitQuad(v[0], v[1], v[2], v[3]);
}

void Sprite(TPoint2 c, uint8_t size, const TColourF& first, const TColourF& second, const TColourF& third,
            const TColourF& fourth) {
  const float half = static_cast<float>(size) * 0.5f;
  // The page holds one disc per size in 32 x 32 cells, eight to a row, starting with size 32 and
  // going down. Size 20 is cell 12, at column 4 of row 1, so s0 = 128 and t0 = 32. Size 40 uses
  // the size 32 cell and is stretched, because `half` still comes from the full size.
  const int32_t n = std::min<int32_t>(size, 32);
  const float s0 = static_cast<float>(32 * ((32 - n) % 8));
  const float t0 = static_cast<float>(32 * ((32 - n) / 8));
  const float span = static_cast<float>(n);
  SetRenderMode(rmKeyedShaded);
  SelectTexturePage(DiscPageSlot);
  // Corners run clockwise from the top left, and the four colours follow the same order.
  ScreenVertex a = Vertex({c.x - half, c.y - half}), b = Vertex({c.x + half, c.y - half}),
               d = Vertex({c.x + half, c.y + half}), e = Vertex({c.x - half, c.y + half});
  Texel(a, s0, t0);
  Texel(b, s0 + span, t0);
  Texel(d, s0 + span, t0 + span);
  Texel(e, s0, t0 + span);
  Tint(a, first);
  Tint(b, second);
  Tint(d, third);
  Tint(e, fourth);
  SubmitQuad(a, b, d, e);
}

}  // namespace

void LibraryClipTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  Glide.guDrawTriangleWithClip(&a, &b, &c);
}

float Snap16(float v) {
  // volatile keeps the two single-precision steps from being folded away.
  volatile float biased = v + SnapBias;
  return biased - SnapBias;
}

// Sets neither mode nor colour: the caller must have selected both. The end point is x + length.
void DrawHLine(int32_t x, int32_t y, int32_t length) {
  const float fy = static_cast<float>(y);
  Line(Vertex({static_cast<float>(x), fy}), Vertex({static_cast<float>(x + length), fy}));
}

void DrawVLine(int32_t x, int32_t y, int32_t length) {
  const float fx = static_cast<float>(x);
  Line(Vertex({fx, static_cast<float>(y)}), Vertex({fx, static_cast<float>(y + length)}));
}

void DrawColourLine(TPoint2 p0, TPoint2 p1, uint8_t index) {
  const uint32_t colour = PaletteColour(index);
  FlatMode(colour);
  ScreenVertex a = Vertex(p0), b = Vertex(p1);
  for (ScreenVertex* v : {&a, &b}) {
    v->r = static_cast<float>(Palette[index].R);
    v->g = static_cast<float>(Palette[index].G);
    v->b = static_cast<float>(Palette[index].B);
  }
  Line(a, b);
}

void DrawToneLine(TPoint2 p0, TPoint2 p1, uint8_t tone) {
  SetRenderMode(rmFlatTranslucent);
  const bool light = tone >= 128;
  // Kept to a byte: tone 0 would give 256, and comes out fully transparent.
  const auto alpha = static_cast<float>(light ? 2 * (tone - 128) : (2 * (128 - tone)) & 0xFF);
  Glide.guColorCombineFunction(light ? GV_COLORCOMBINE_ONE : GV_COLORCOMBINE_ZERO);
  ScreenVertex a = Vertex(p0, alpha), b = Vertex(p1, alpha);
  for (ScreenVertex* v : {&a, &b}) v->r = v->g = v->b = 255.0f;
  Line(a, b);
  // The shortcut changed the colour combine behind the render mode's back:
  // put back the translucent mode's own, or the next tone shape of the same
  // mode would come out in this line's white or black.
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_CONSTANT, 0);
}

void DrawThickLine(TPoint2 p0, TPoint2 p1, uint32_t colour, float width) {
  const float dx = p1.x - p0.x, dy = p1.y - p0.y;
  const float length_sq = dx * dx + dy * dy;
  // Two equal points have no direction; leaving here avoids a division by zero and keeps the
  // render mode as it was.
  if (length_sq == 0.0f) return;
  // (h, l) is the line's direction scaled to width / 2.9. Adding or subtracting it and its
  // perpendicular gives the corners, so the band also reaches that far past both ends. A level
  // line of length 10 and width 5.8 has k = 0.2, h = 2, l = 0 and u = v = 2, which puts the
  // corners 2 pixels out in x and y.
  const float k = width / (2.9f * std::sqrt(length_sq));
  const float h = Snap16(dx * k), l = Snap16(dy * k);
  const float u = h - l, v = h + l;
  FlatMode(colour);
  SubmitQuad(Vertex({p0.x - u, p0.y - v}), Vertex({p1.x + v, p1.y - u}), Vertex({p1.x + u, p1.y + v}),
             Vertex({p0.x - v, p0.y + u}));
}

void DrawFlatTriangle(TPoint2 p0, TPoint2 p1, TPoint2 p2, uint32_t colour) {
  FlatMode(colour);
  SubmitTriangle(Vertex(p0), Vertex(p1), Vertex(p2));
}

void DrawFlatQuad(const TPoint2 p[4], uint32_t colour) {
  FlatMode(colour);
  SubmitQuad(Vertex(p[0]), Vertex(p[1]), Vertex(p[2]), Vertex(p[3]));
}

void DrawToneTriangle(TPoint2 p0, TPoint2 p1, TPoint2 p2, uint8_t tone) {
  ToneMode(tone);
  const auto alpha = static_cast<float>(tone >= 128 ? 2 * (tone - 128) : 2 * (128 - tone));
  SubmitTriangle(Vertex(p0, alpha), Vertex(p1, alpha), Vertex(p2, alpha));
}

void DrawToneQuad(const TPoint2 p[4], uint8_t tone) {
  ToneMode(tone);
  const int32_t b = std::min(tone >= 128 ? 2 * (255 - tone) + 32 : 2 * (128 - tone) + 32, 255);
  // Corners 0 and 2 get 64 less alpha than corners 1 and 3: tone 20 gives 2 * 108 + 32 = 248 for
  // the inner value and 184 for the outer.
  const auto outer = static_cast<float>(b - 64), inner = static_cast<float>(b);
  SubmitQuad(Vertex(p[0], outer), Vertex(p[1], inner), Vertex(p[2], outer), Vertex(p[3], inner));
}

void DrawGouraudQuad(const TPoint2 p[4], const uint8_t levels[4], uint8_t index) {
  SetRenderMode(rmGouraud);
  const TPaletteEntry& c = Palette[index];
  const auto scaled = [](int32_t level, uint8_t component) {
    // Level 192 turns a component of 100 into 150; level 255 on 200 would give 398 and is held at
    // 255.
    return static_cast<float>(std::min(level * component / 128, 255));
  };
  ScreenVertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = Vertex(p[i]);
    v[i].r = scaled(levels[i], c.R);
    v[i].g = scaled(levels[i], c.G);
    v[i].b = scaled(levels[i], c.B);
  }
  SubmitQuad(v[0], v[1], v[2], v[3]);
}

void DrawTexturedTriangle(const TPoint2 p[3], const uint16_t uv[3], const int32_t w[3], int32_t slot) {
  TexturedPolygon(p, uv, w, 3, slot);
}

void DrawTexturedQuad(const TPoint2 p[4], const uint16_t uv[4], const int32_t w[4], int32_t slot) {
  TexturedPolygon(p, uv, w, 4, slot);
}

void DrawBallSprite(TPoint2 centre, uint8_t size, uint8_t index) {
  // The bright colour goes to the top left corner, the dark one to both right corners and the
  // normal one to the bottom left, so the ball looks lit from the upper left.
  Sprite(centre, size, BrightColours[index], DarkColours[index], DarkColours[index], NormalColours[index]);
}

void DrawDisc(TPoint2 centre, uint8_t size, uint8_t index) {
  const TColourF& c = NormalColours[index];
  Sprite(centre, size, c, c, c, c);
}

void SubmitTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  if (!ClipActive) return Draw(a, b, c);
  const ScreenVertex* corners[3] = {&a, &b, &c};
  if (!Rejected(corners, 3)) TriangleClipper(a, b, c);
}

void SubmitQuad(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const ScreenVertex& d) {
  if (!ClipActive) {
    Draw(a, b, c);
    Draw(a, c, d);
    return;
  }
  const ScreenVertex* corners[4] = {&a, &b, &c, &d};
  if (Rejected(corners, 4)) return;
  // The rejection test covered the quad as a whole, so one half may still lie entirely off screen;
  // the clipper has to cope with that.
  TriangleClipper(a, b, c);
  TriangleClipper(a, c, d);
}

namespace {

// Three corners in order, equal ones kept as they came: an insertion sort,
// since the library's stable sort takes a heap buffer for every call.
template <typename Less>
void SortThree(ScreenVertex (&v)[3], Less less) {
  if (less(v[1], v[0])) std::swap(v[0], v[1]);
  if (less(v[2], v[1])) {
    std::swap(v[1], v[2]);
    if (less(v[1], v[0])) std::swap(v[0], v[1]);
  }
}

}  // namespace

// Cuts at the top and bottom edges first, then at the left and right. Where a cut leaves four
// corners, they are split into two triangles. The calls back into the clipper come to an end
// because a cut corner lies exactly on its edge and does not count as outside it. Sorting changes
// the order of the corners, so their winding is not kept.
void ClipTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
  // 1. Top, middle, bottom.
  ScreenVertex v[3] = {a, b, c};
  SortThree(v, [](const ScreenVertex& p, const ScreenVertex& q) { return p.y < q.y; });
  ScreenVertex t = v[0], m = v[1], bottom = v[2];
  // 2. The top edge.
  if (t.y < 0) {
    // Only the top corner is outside. The four-cornered rest is split: p1, p2, m is submitted on
    // its own, and p2, m, bottom carries on with the order by y intact.
    if (m.y >= 0) {
      const ScreenVertex p1 = Cut(t, m, 0, false), p2 = Cut(t, bottom, 0, false);
      SubmitTriangle(p1, p2, m);
      t = p2;
    } else {
      // Two corners are outside, so a single smaller triangle remains, with both new corners on y
      // = 0; if all three are outside, nothing is left.
      if (bottom.y < 0) return;
      const ScreenVertex p1 = Cut(m, bottom, 0, false), p2 = Cut(t, bottom, 0, false);
      t = p1;
      m = p2;
    }
  }
  // 3. The bottom edge: what is left goes back through the clipper.
  if (bottom.y > h) {
    // Both pieces now end at y = h, so on their second pass they skip this step and go on to the
    // side edges. When even the top corner is below the screen, neither branch runs and nothing is
    // drawn.
    if (m.y <= h) {
      const ScreenVertex p3 = Cut(t, bottom, h, false), p4 = Cut(m, bottom, h, false);
      TriangleClipper(t, p3, p4);
      TriangleClipper(t, m, p4);
    } else if (t.y <= h) {
      const ScreenVertex p4 = Cut(t, m, h, false), p3 = Cut(t, bottom, h, false);
      TriangleClipper(t, p3, p4);
    }
    return;
  }
  // 4. Left, middle, right.
  v[0] = t, v[1] = m, v[2] = bottom;
  SortThree(v, [](const ScreenVertex& p, const ScreenVertex& q) { return p.x < q.x; });
  ScreenVertex l = v[0], mid = v[1], r = v[2];
  // 5. The left edge.
  if (l.x < 0) {
    if (mid.x >= 0) {
      const ScreenVertex q1 = Cut(l, mid, 0, true), q2 = Cut(l, r, 0, true);
      // The piece cut off here may still cross the right edge, so it goes through the clipper
      // again, while q2, mid, r continues below.
      TriangleClipper(q2, mid, q1);
      l = q2;
    } else {
      if (r.x < 0) return;
      const ScreenVertex q1 = Cut(mid, r, 0, true), q2 = Cut(l, r, 0, true);
      l = q1;
      mid = q2;
    }
  }
  // 6. The right edge.
  if (r.x > w) {
    if (mid.x <= w) {
      const ScreenVertex r1 = Cut(l, r, w, true), r2 = Cut(mid, r, w, true);
      TriangleClipper(l, r1, mid);
      // The piece l, r1, mid has been handed over; r2, mid, r1 is what remains. Here l, mid and r
      // are just three corners, no longer sorted by x.
      l = r2;
      r = r1;
    } else {
      if (l.x > w) return;
      // Only l is inside, so both edges leading to it are cut and the two outer corners move onto
      // x = w.
      const ScreenVertex r1 = Cut(r, l, w, true), r2 = Cut(mid, l, w, true);
      mid = r1;
      r = r2;
    }
  }
  // 7. What is left lies inside.
  Draw(l, mid, r);
}

void ResetDraw2D() {
  ClipActive = false;
  TriangleClipper = ClipTriangle;
}
