/*
 * Builds the stadium and, each frame, collects the faces to draw and draws them. In perspective,
 * pieces and instances are tested against the view, sorted far to near, transformed and shaded
 * into SceneryFaceList and FaceList. From above, the ground is one textured rectangle and only
 * instances go through FaceList. The draw functions just walk these lists, so the matching pass
 * must run first. Setup has an order too: BuildStadium places the pieces, PrepareScenery links
 * each one, and BakeScenery then moves their vertices into the shared pool that ScenePassScenery
 * transforms.
 */
#include "engine3d/Scene.h"

#include <cstring>

#include "base/Arena.h"
#include "base/IntMath.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"
#include "graphics/Panels.h"

SceneryPiece SceneryPieces[MaxSceneryPieces];
int32_t SceneryCount = 0;
// World positions of the baked vertices. The four arrays below share its index, so one pool index
// names the same vertex in world, view, screen and both shadow forms.
Vec3 SceneryPool[SceneryPoolSize];
Vec3 SceneryView[SceneryPoolSize];
ScreenPoint SceneryScreen[SceneryPoolSize];
Vec3 SceneryShadowView[SceneryPoolSize];
ScreenPoint SceneryShadowScreen[SceneryPoolSize];
int32_t SceneryPoolCount = 0;
// Points into the pieces' own face arrays, in drawing order. ScenePassScenery starts it afresh.
Face* SceneryFaceList[MaxSceneryFaces];
int32_t SceneryFaceCount = 0;
Face* FaceList[MaxObjectFaces];
int32_t FaceListCount = 0;
uint8_t PitchMode = 0;

namespace {

constexpr int32_t GroundPageSlot = 4;  // the pitch texture
constexpr int32_t CrowdPageSlot = 5;
constexpr int32_t AdvertPageSlot = 6;
constexpr int32_t AdvertStandCount = 20;
constexpr int32_t AlwaysDrawKey = 2147483647;  // sorts first: drawn before everything

// The pitch's texture repeats every 6144 world units from world (1536, 2048).
constexpr int32_t GroundOriginX = 1536, GroundOriginY = 2048;
constexpr int32_t GroundRepeatScale = 1572864;  // 6144 * 256

// Sort buffers: one entry per piece or instance that passes the visibility
// test, one per face of the instance being drawn.
TSortEntry PieceOrder[MaxSceneryPieces];
TSortEntry InstanceOrder[MaxInstances];
// Sort entries keep their index in a byte, so 256 faces is the most that can be told apart.
TSortEntry FaceOrderOfInstance[256];
// The view point of each piece and instance tested.
Vec3 PieceView[MaxSceneryPieces];
Vec3 InstanceView[MaxInstances];
// Pool vertices already transformed this frame.
uint8_t PoolDone[SceneryPoolSize];

// Capped at the table size, so loops stay inside Instances even if the counter is larger.
int32_t Instances3D() { return InstanceCount < MaxInstances ? InstanceCount : MaxInstances; }
int32_t PiecesInUse() { return SceneryCount < MaxSceneryPieces ? SceneryCount : MaxSceneryPieces; }

// A model or piece made but never prepared has no references to draw through.
template <typename T>
bool Prepared(const T& m) {
  // PrepareScenery sets ViewNormal on every face, so the first face can stand for all. A piece
  // BakeScenery left out has FaceCount 0; it passes here but adds no faces.
  return m.FaceCount == 0 || (m.Faces && m.Faces[0].ViewNormal);
}

bool SamePoint(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

ViewRotation RotationOf(int32_t pitch, int32_t roll, int32_t yaw) {
  // The sum of a model's and the camera's angle can be negative or exceed a full turn. Masking
  // brings it back into the tables: with a mask of 2047, -512 becomes 1536.
  pitch &= AngleMask;
  roll &= AngleMask;
  yaw &= AngleMask;
  return {CosTable[pitch], SinTable[pitch], CosTable[roll], SinTable[roll], CosTable[yaw], SinTable[yaw]};
}

// The perspective test: the bounding sphere around view point c overlaps
// the screen's pyramid (32-bit products; no near test, faces see to that).
bool InView(const Vec3& c, int32_t r) {
  // A point is on the screen when x·F / y lies between -W and W; multiplying through by y avoids
  // the division. With F 256, W 320, y 1000 and r 100, x 1300 passes (307200 < 320000) and x 1400
  // fails (332800). Behind the camera y is negative and the bounds swap, so only a sphere large
  // for its distance passes.
  const int64_t f = ProjScale, w = HalfWidth, h = HalfHeight;
  const int64_t x = c.x, y = c.y, z = c.z;
  return Wrap32((x + r) * f) > Wrap32(-w * y) && Wrap32((x - r) * f) < Wrap32(w * y) &&
         Wrap32((z + r) * f) > Wrap32(-h * y) && Wrap32((z - r) * f) < Wrap32(h * y);
}

// Farther sorts first.
int32_t DistanceKey(const Vec3& c) {
  // The squared distance orders as well as the distance, with no root needed. Halving first makes
  // the key four times smaller and so keeps it within 32 bits for longer: (3000, 4000, 0) gives
  // 1500² + 2000² = 6250000.
  const int64_t x = c.x / 2, y = c.y / 2, z = c.z / 2;
  return Wrap32(x * x + y * y + z * z);
}

// An entry for each prepared piece or model that passes the test (or is
// always drawn), farthest first; view[i] holds its view point.
template <typename T>
int32_t SortInView(const T* items, int32_t count, TSortEntry* order, Vec3* view) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    const T& m = items[i];
    if (!Prepared(m)) continue;
    // Stored by the item's own index, not its place in the sorted order, so a reader must go
    // through the entry's Index. It is also filled for items that then fail the test.
    view[i] = WorldToView(CamRot, m.Pos);
    if (m.AlwaysDraw)
      order[n++] = {static_cast<uint8_t>(i), AlwaysDrawKey};
    else if (InView(view[i], m.Radius))
      order[n++] = {static_cast<uint8_t>(i), DistanceKey(view[i])};
  }
  if (n > 1) SortByKey(order, 0, n - 1);
  return n;
}

// The model's view point v on the screen, and its shadow.
void ProjectWithShadow(Model& m, int v) {
  // ViewVerts[v] must already hold this frame's point. The shadow is worked out from it in view
  // space and then projected on its own.
  m.ScreenVerts[v] = ProjectPoint(m.ViewVerts[v]);
  m.ShadowVerts[v] = ShadowPoint(m.ViewVerts[v]);
  m.ShadowScreen[v] = ProjectPoint(m.ShadowVerts[v]);
}

void AppendObjectFace(Face& f) {
  // A face seen only through its shadow is listed too, since both drawing loops walk this one
  // list. When it is full, further faces are dropped; in the perspective pass those are the
  // nearest instances' faces, as they come last.
  if ((f.Visible || f.ShadowVisible) && FaceListCount < MaxObjectFaces) FaceList[FaceListCount++] = &f;
}

void ChooseClipper() { TriangleClipper = PerspectiveMode ? LibraryClipTriangle : ClipTriangle; }

// ---- Stadium building ----

SceneryPiece NewPiece(int faces, int verts) {
  // Returning the piece by value copies the array pointers, not the arrays, which stay in the
  // arena.
  SceneryPiece p{};
  p.FaceCount = static_cast<uint8_t>(faces);
  p.VertCount = static_cast<uint8_t>(verts);
  AllocPieceArrays(p);
  return p;
}

// Triangles use it as well and fill the fourth index with a spare value, as the crowd face of the
// corner stand does.
void SetQuad(Face& f, uint8_t type, uint16_t colour, const uint16_t (&index)[4]) {
  f.FaceType = type;
  f.Colour = colour;
  for (int k = 0; k < 4; ++k) f.VertIndex[k] = index[k];
}

// Texel corners (u0, v0), (u1, v0), (u1, v1), (u0, v1), as the quads go round.
void SetTexels(Face& f, uint8_t u0, uint8_t v0, uint8_t u1, uint8_t v1) {
  f.UV[0] = PackUV(u0, v0);
  f.UV[1] = PackUV(u1, v0);
  f.UV[2] = PackUV(u1, v1);
  f.UV[3] = PackUV(u0, v1);
}

// A copy of the template placed at (x, y) turned by yaw; nullptr when the
// piece table is full.
SceneryPiece* Place(const SceneryPiece& templ, int32_t x, int32_t y, int32_t yaw) {
  if (SceneryCount >= MaxSceneryPieces) return nullptr;
  SceneryPiece& p = SceneryPieces[SceneryCount++];
  CopyPiece(templ, p);
  // The template's Pos is the offset RecentrePiece left, so it turns with the piece, which thus
  // pivots on its original origin and not its middle. The advert stand's offset is (3840, -3840,
  // 2750); placed at (1536, 2048) with yaw 0, its Pos becomes (5376, -1792, 2750).
  const Vec3 offset = yaw != 0 ? RotateZ(yaw, templ.Pos) : templ.Pos;
  p.Pos = {x + offset.x, y + offset.y, offset.z};
  p.Yaw = static_cast<int16_t>(yaw);
  return &p;
}

}  // namespace

// ---- The frame ----

void DrawSceneWorld() {
  if (PerspectiveMode) {
    // With no depth buffer, later drawing covers earlier: backdrop, then scenery, then objects on
    // top.
    DrawBackdrop();
    ScenePassScenery();
    ScenePassObjects();
    DrawSceneryFaces();
    DrawObjectFaces();
  } else {
    // This also runs ScenePassTopDown, which fills the list that DrawObjectFaces walks next.
    DrawTopDownGround();
    DrawObjectFaces();
  }
}

void ScenePassScenery() {
  const int32_t n = SortInView(SceneryPieces, PiecesInUse(), PieceOrder, PieceView);
  // The camera may have moved since the last frame. A flag left set would keep that vertex at its
  // old view and screen position.
  std::memset(PoolDone, 0, sizeof PoolDone);
  SceneryFaceCount = 0;
  for (int32_t e = 0; e < n; ++e) {
    SceneryPiece& p = SceneryPieces[PieceOrder[e].Index];
    for (int i = 0; i < p.FaceCount; ++i) {
      // Baking has already turned normals and vertices into world space, so the camera's rotation
      // is all that is applied here, with no angles of the piece's own.
      Face& f = p.Faces[i];
      *f.ViewNormal = RotateView(CamRot, *f.Normal);
      for (int k = 0; k < FaceVertexCount(f.FaceType); ++k) {
        const uint16_t v = f.VertIndex[k];
        // Neighbouring faces and pieces share pool vertices, so each is transformed and projected
        // just once a frame, by the first face that reaches it.
        if (v >= SceneryPoolCount || PoolDone[v]) continue;
        SceneryView[v] = WorldToView(CamRot, SceneryPool[v]);
        SceneryScreen[v] = ProjectPoint(SceneryView[v]);
        SceneryShadowView[v] = ShadowPoint(SceneryView[v]);
        SceneryShadowScreen[v] = ProjectPoint(SceneryShadowView[v]);
        PoolDone[v] = 1;
      }
      // ShadeFace reads the view corners and the view normal, so both must be written by now.
      f.Visible = ShadeFace(f);
      if (f.Visible && SceneryFaceCount < MaxSceneryFaces) SceneryFaceList[SceneryFaceCount++] = &f;
    }
  }
}

void ScenePassObjects() {
  const int32_t n = SortInView(Instances, Instances3D(), InstanceOrder, InstanceView);
  FaceListCount = 0;

  for (int32_t e = 0; e < n; ++e) {
    Model& m = Instances[InstanceOrder[e].Index];
    const Vec3& c = InstanceView[InstanceOrder[e].Index];
    // Adding the camera's angles to the model's gives one rotation from model space straight to
    // view space. The model's position, already a view point, is added after rotating.
    const ViewRotation rot = RotationOf(m.Pitch + CamPitch, m.Roll + CamRoll, m.Yaw + CamYaw);
    const int vc = m.VertCount;
    for (int v = 0; v < vc; ++v) {
      m.ViewVerts[v] = RotateYawPitch(rot, m.Verts[v]);
      AddVec3(m.ViewVerts[v], c);
      ProjectWithShadow(m, v);
    }
    // Far faces first.
    for (int i = 0; i < m.FaceCount; ++i)
      FaceOrderOfInstance[i] = {static_cast<uint8_t>(i), RotateYawPitch(rot, m.Faces[i].Centre).y};
    // The key is the depth of the rotated centre alone. The instance's own distance is the same
    // for all its faces, so leaving it out doesn't change their order.
    if (m.FaceCount > 1) SortByKey(FaceOrderOfInstance, 0, m.FaceCount - 1);
    for (int e2 = 0; e2 < m.FaceCount; ++e2) {
      const int i = FaceOrderOfInstance[e2].Index;
      Face& f = m.Faces[i];
      // The normal of the pose the figure shows now.
      *f.ViewNormal = RotateYawPitch(rot, m.Verts[vc + i]);
      f.Visible = ShadeFace(f);
      // Judged apart from Visible, so a face turned away from the camera can still cast a shadow.
      // A model at height 0 casts none.
      f.ShadowVisible = m.Pos.z != 0 && ShadowFacing(f);
      AppendObjectFace(f);
    }
  }
}

void ScenePassTopDown() {
  // The two opposite screen corners on the ground bound the world rectangle in view, which
  // replaces the pyramid test of the perspective pass.
  const Vec3 g0 = ScreenToGround(0, 0);
  const Vec3 g1 = ScreenToGround(ScreenWidth - 1, ScreenHeight - 1);
  int32_t n = 0;
  for (int32_t i = 0; i < Instances3D(); ++i) {
    Model& m = Instances[i];
    if (!Prepared(m)) continue;
    const int64_t x = m.Pos.x, y = m.Pos.y, r = m.Radius;
    int64_t height = m.Pos.z;
    if (r != 0) {
      if (!(g0.x < x + r && x - r < g1.x && g0.y < y + r && y - r < g1.y)) continue;
      // PartlyOff later becomes each face's ClipFlag, which turns clipping on in this view. With
      // the right edge at 1000 and radius 50, a model at x 980 is drawn (930 < 1000) but flagged,
      // since it reaches 1030.
      m.PartlyOff = x + r <= g1.x && x - r >= g0.x && y + r <= g1.y && y - r >= g0.y ? 0 : 1;
    } else if (m.AlwaysDraw) {
      // With radius 0 there is no extent to test, so clipping is assumed to be needed. Height 0
      // sorts the model with those on the ground, whatever its Pos.z.
      m.PartlyOff = 1;
      height = 0;
    } else {
      if (!(g0.x < x && x < g1.x && g0.y < y && y < g1.y)) continue;
      m.PartlyOff = 0;
    }
    // Larger keys sort first, so the height is negated: heights 0 and 500 become 0 and -500, and
    // the higher model is drawn later, over the lower one.
    InstanceOrder[n++] = {static_cast<uint8_t>(i), Wrap32(-height)};  // lowest first
  }
  if (n > 1) SortByKey(InstanceOrder, 0, n - 1);
  FaceListCount = 0;

  for (int32_t e = 0; e < n; ++e) {
    Model& m = Instances[InstanceOrder[e].Index];
    // Only yaw is used from above; the model's pitch and roll play no part in this pass.
    const int32_t yaw = (m.Yaw + CamYaw) & AngleMask;
    const int32_t cy = CosTable[yaw], sy = SinTable[yaw];
    // Looking straight down, depth is the height below the camera and world y becomes the view's
    // z. A camera at 8000 over a model at 500 gives a depth of 7500.
    const Vec3 d{m.Pos.x - CamPos.x, CamPos.z - m.Pos.z, m.Pos.y - CamPos.y};
    const int vc = m.VertCount;
    for (int v = 0; v < vc; ++v) {
      m.ViewVerts[v] = TopDownRotate(cy, sy, m.Verts[v]);
      AddVec3(m.ViewVerts[v], d);
      ProjectWithShadow(m, v);
    }
    // Faces in stored order: a figure's are already lowest first.
    for (int i = 0; i < m.FaceCount; ++i) {
      Face& f = m.Faces[i];
      f.ClipFlag = m.PartlyOff;
      *f.ViewNormal = TopDownRotate(cy, sy, m.Verts[vc + i]);
      f.Visible = ShadeFace(f);
      // Unlike the perspective pass, this one also asks for the face's ShadowCaster flag.
      f.ShadowVisible = f.ShadowCaster && m.Pos.z != 0 && ShadowFacing(f);
      AppendObjectFace(f);
    }
  }
}

bool GroundTexels(TGroundTexels& texels) {
  const int32_t h = CamPos.z;
  // The height is the divisor below, so a camera at or under the ground gets no texels.
  if (h <= 0) return false;
  const int32_t f = ProjScale;
  // Pixels from the texture's origin to the left screen edge. With ProjScale 256, height 6144,
  // HalfWidth 320 and the camera at x 7680 it is 256 - 320 = -64.
  const int32_t ox = Wrap32(int64_t{CamPos.x - GroundOriginX} * f) / h - HalfWidth;
  const int32_t oy = Wrap32(int64_t{CamPos.y - GroundOriginY} * f) / h - HalfHeight;
  // The length of one texture repeat on the screen, in 1/256 pixels. In the same example it is
  // 65536, or 256 pixels. It divides below, so a zero or a product wrapped to negative is refused.
  const int32_t l = Wrap32(int64_t{f} * GroundRepeatScale) / h;
  if (l <= 0) return false;
  // Truncating remainders and divisions: the offsets keep the sign of ox, oy.
  const int32_t px = Wrap32(int64_t{ox} * 256) % l / 256;
  const int32_t py = Wrap32(int64_t{oy} * 256) % l / 256;
  const auto fl = static_cast<float>(l);
  // The remainder leaves less than one repeat, which keeps the coordinates small. The example
  // gives SLeft -64, and a 640 pixel screen takes SRight to 576. T runs the other way, falling
  // down the screen.
  texels.SLeft = static_cast<float>(px * 65536) / fl;
  texels.TTop = static_cast<float>(-py * 65536) / fl;
  texels.SRight = texels.SLeft + static_cast<float>(ScreenWidth * 65536) / fl;
  texels.TBottom = texels.TTop - static_cast<float>(ScreenHeight * 65536) / fl;
  return true;
}

void DrawTopDownGround() {
  SelectTexturePage(GroundPageSlot);
  SetRenderMode(rmDecal);
  TGroundTexels t;
  if (GroundTexels(t)) {
    const auto w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    const auto corner = [](float x, float y, float s, float tt) {
      ScreenVertex v{};
      v.x = x;
      v.y = y;
      v.r = v.g = v.b = 255.0f;
      v.a = 255.0f;
      // Glide takes texture coordinates already multiplied by 1/w. The whole ground is at one
      // depth from above, so 1 for every corner lets s and t pass through unchanged.
      v.oow = 1.0f;
      v.tmuvtx[0].sow = s;
      v.tmuvtx[0].tow = tt;
      v.tmuvtx[0].oow = 1.0f;
      return v;
    };
    const ScreenVertex a = corner(0, 0, t.SLeft, t.TTop), b = corner(w, 0, t.SRight, t.TTop),
                       c = corner(w, h, t.SRight, t.TBottom), d = corner(0, h, t.SLeft, t.TBottom);
    // Straight to the accelerator: the rectangle is the screen.
    Glide.grDrawTriangle(&a, &b, &c);
    Glide.grDrawTriangle(&a, &c, &d);
  }
  // Outside the condition above, so the object list is rebuilt even when no ground is drawn.
  ScenePassTopDown();
}

void DrawSceneryFaces() {
  // The same clipper as the objects: a frame draws alike whatever the
  // frame before it chose.
  ChooseClipper();
  for (int32_t i = 0; i < SceneryFaceCount; ++i) DrawFace(*SceneryFaceList[i]);
}

void DrawObjectFaces() {
  ChooseClipper();
  for (int32_t i = 0; i < FaceListCount; ++i)
    if (FaceList[i]->ShadowVisible) DrawFaceShadow(*FaceList[i]);
  for (int32_t i = 0; i < FaceListCount; ++i)
    if (FaceList[i]->Visible) DrawFace(*FaceList[i]);
}

// ---- The stadium ----

void AllocPieceArrays(SceneryPiece& piece) {
  const size_t f = piece.FaceCount, v = piece.VertCount;
  piece.Faces = AllocFaces(f);
  // Room for the vertices, the normals and the view normals, in the order PrepareScenery relies
  // on, plus one spare entry so that an empty piece still asks for some memory. 6 faces and 12
  // vertices take 25 entries.
  piece.Verts = static_cast<Vec3*>(ArenaAlloc((2 * f + v + 1) * sizeof(Vec3)));
}

void CopyPiece(const SceneryPiece& source, SceneryPiece& destination) {
  destination = source;
  // The assignment above also copied the source's array pointers. New arrays must be in place
  // before the copying below, or it would write onto the source itself.
  AllocPieceArrays(destination);
  std::memcpy(destination.Faces, source.Faces, source.FaceCount * sizeof(Face));
  // View normals are left out, as each frame writes them. The copied faces still carry the
  // source's pointers until PrepareScenery links the copy to its own arrays.
  std::memcpy(destination.Verts, source.Verts, (source.VertCount + source.FaceCount) * sizeof(Vec3));
}

void RecentrePiece(SceneryPiece& piece) {
  // The first vertex seeds the bounds, so there must be one.
  if (piece.VertCount == 0) return;
  Vec3 lo = piece.Verts[0], hi = piece.Verts[0];
  for (int i = 1; i < piece.VertCount; ++i) {
    const Vec3& v = piece.Verts[i];
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The middle of the bounding box. Taking it off the vertices and adding it to Pos leaves the
  // piece where it was but puts Pos at its centre, the point the view tests measure from. A ground
  // tile gives (3072, 4608, 0).
  const Vec3 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  for (int i = 0; i < piece.VertCount; ++i) {
    Vec3& v = piece.Verts[i];
    v = {v.x - mid.x, v.y - mid.y, v.z - mid.z};
  }
  AddVec3(piece.Pos, mid);
}

SceneryPiece MakeGroundTile(bool b_variant) {
  SceneryPiece p = NewPiece(6, 12);
  for (int row = 0; row <= 3; ++row)
    for (int col = 0; col <= 2; ++col) p.Verts[row * 3 + col] = {3072 * col, 3072 * row, 0};
  int i = 0;
  for (int row = 0; row <= 2; ++row)
    for (int col = 0; col <= 1; ++col, ++i) {
      Face& f = p.Faces[i];
      // Vertices lie in rows of three, so row 2, column 1 is vertex 7.
      const auto at = [](int r, int c) { return static_cast<uint16_t>(r * 3 + c); };
      SetQuad(f, 5, GroundPageSlot, {at(row, col), at(row, col + 1), at(row + 1, col + 1), at(row + 1, col)});
      // Rows 0 and 2 of variant A take the page's first half in v, row 1 the
      // other half; B the reverse: alternating tiles make the stripes.
      const bool upper = (row == 1) != b_variant;
      // The two columns take u 0 to 127 and 128 to 255, so a tile spans the full width of the
      // page.
      const uint8_t u0 = col == 0 ? 0 : 128, v0 = upper ? 128 : 0;
      SetTexels(f, u0, v0, static_cast<uint8_t>(u0 + 127), static_cast<uint8_t>(v0 + 127));
    }
  return p;
}

SceneryPiece MakeAdvertStand() {
  SceneryPiece p = NewPiece(3, 10);
  // A side profile drawn out along x: each even vertex is a profile point at x 0 and the odd one
  // after it the same point at 7680.
  const Vec3 verts[10] = {{0, -4000, 5500}, {7680, -4000, 5500}, {0, -1000, 4000}, {7680, -1000, 4000},
                          {0, -7680, 4000}, {7680, -7680, 4000}, {0, 0, 500},      {7680, 0, 500},
                          {0, 0, 0},        {7680, 0, 0}};
  std::memcpy(p.Verts, verts, sizeof verts);
  SetQuad(p.Faces[0], 5, CrowdPageSlot, {4, 5, 9, 8});
  SetTexels(p.Faces[0], 0, 0, 255, 255);
  SetQuad(p.Faces[1], 5, AdvertPageSlot, {6, 7, 9, 8});
  // A starting band only; BuildStadium gives each placed stand its own rows.
  SetTexels(p.Faces[1], 0, 0, 255, 63);
  SetQuad(p.Faces[2], 1, 0, {0, 1, 5, 4});  // the black roof
  return p;
}

SceneryPiece MakeCornerStand() {
  SceneryPiece p = NewPiece(2, 5);
  // Vertex 0 is the ground corner. Vertices 1 and 2 are 7680 out and 4000 up, the depth and height
  // of an advert stand's rear edge, so the crowd triangle fills the gap between two stands.
  const Vec3 verts[5] = {{0, 0, 0}, {0, -7680, 4000}, {7680, 0, 4000}, {0, -4000, 5500}, {4000, 0, 5500}};
  std::memcpy(p.Verts, verts, sizeof verts);
  Face& crowd = p.Faces[0];
  SetQuad(crowd, 4, CrowdPageSlot, {0, 1, 2, 0});
  crowd.UV[0] = PackUV(128, 255);
  crowd.UV[1] = PackUV(0, 0);
  crowd.UV[2] = PackUV(255, 0);
  SetQuad(p.Faces[1], 1, 0, {4, 2, 1, 3});
  return p;
}

void BuildStadium() {
  SceneryCount = 0;
  SceneryPiece a = MakeGroundTile(false), b = MakeGroundTile(true);
  RecentrePiece(a);
  RecentrePiece(b);
  for (int i = 0; i < 5; ++i) {
    // Tiles are 6144 by 9216, so five each way cover x 1536 to 32256 and y 2048 to 48128. The two
    // variants alternate along y, which carries the stripes across the seams.
    const int32_t x = 1536 + 6144 * i;
    for (int32_t y : {2048, 20480, 38912}) Place(a, x, y, 0);
    for (int32_t y : {11264, 29696}) Place(b, x, y, 0);
  }

  SceneryPiece stand = MakeAdvertStand();
  RecentrePiece(stand);
  struct Spot {
    int32_t x, y, yaw;
  };
  Spot spots[AdvertStandCount];
  int s = 0;
  // Four stands of 7680 fill each short side and six each long one, 20 in all. A stand extends
  // from its spot in the direction its yaw gives, so the side turned by 1024 starts at 32256 and
  // counts down.
  for (int i = 0; i <= 3; ++i) spots[s++] = {1536 + 7680 * i, 2048, 0};
  for (int i = 0; i <= 3; ++i) spots[s++] = {32256 - 7680 * i, 48128, 1024};
  for (int i = 1; i <= 6; ++i) spots[s++] = {1536, 2048 + 7680 * i, 1536};
  for (int i = 0; i <= 5; ++i) spots[s++] = {32256, 2048 + 7680 * i, 512};
  for (int k = 0; k < AdvertStandCount; ++k) {
    SceneryPiece* p = Place(stand, spots[k].x, spots[k].y, spots[k].yaw);
    // A full table would refuse the remaining stands as well.
    if (!p) break;
    // Each stand shows its own 64-row band of the advert page.
    const auto d = static_cast<uint8_t>((64 * k) % 256);
    // CopyPiece gave this stand its own faces, so the template and the other stands keep their
    // texels. Stand 5 has d = 320 % 256 = 64 and shows rows 64 to 127; the bands repeat every four
    // stands.
    SetTexels(p->Faces[1], 0, d, 255, static_cast<uint8_t>(d + 63));
  }

  const SceneryPiece corner = MakeCornerStand();
  for (const Spot& c :
       {Spot{1536, 2048, 1536}, Spot{32256, 2048, 0}, Spot{1536, 48128, 1024}, Spot{32256, 48128, 512}}) {
    // The corner template was not recentred, so vertex 0 is its pivot and sits exactly on the
    // corner of the ground.
    if (SceneryPiece* p = Place(corner, c.x, c.y, c.yaw)) p->Pos = {c.x, c.y, 0};
  }
}

void BakeScenery() {
  SceneryPoolCount = 0;
  // Maps the piece's own vertex indexes to pool indexes; 256 entries cover a VertCount held in a
  // byte.
  uint16_t pool_of[256];
  for (int32_t i = 0; i < PiecesInUse(); ++i) {
    SceneryPiece& p = SceneryPieces[i];
    const int32_t yaw = p.Yaw & AngleMask;
    const int32_t before = SceneryPoolCount;
    // Faces without vertices have nothing to point at, so such a piece is treated as not fitting.
    bool fits = p.VertCount > 0 || p.FaceCount == 0;
    for (int v = 0; v < p.VertCount && fits; ++v) {
      Vec3 w = RotateZ(yaw, p.Verts[v]);
      AddVec3(w, p.Pos);
      int32_t at = 0;
      while (at < SceneryPoolCount && !SamePoint(SceneryPool[at], w)) ++at;
      // No equal point was found. Only exact matches are merged, which joins tiles along their
      // shared edges and saves pool space and work each frame.
      if (at == SceneryPoolCount) {
        if (SceneryPoolCount >= SceneryPoolSize) {
          fits = false;
          break;
        }
        SceneryPool[SceneryPoolCount++] = w;
      }
      pool_of[v] = static_cast<uint16_t>(at);
    }
    if (!fits) {
      // Left out whole: a piece with corners missing would draw wrong.
      SceneryPoolCount = before;
      // Restoring the count frees the entries this piece added, and no earlier piece refers to
      // them. With no faces the passes draw nothing for it.
      p.FaceCount = 0;
      continue;
    }
    const int vc = p.VertCount;
    for (int f = 0; f < p.FaceCount; ++f) {
      Face& face = p.Faces[f];
      // Normals turn with the piece but are not moved by Pos, being directions.
      p.Verts[vc + f] = RotateZ(yaw, p.Verts[vc + f]);
      for (int k = 0; k < FaceVertexCount(face.FaceType); ++k) {
        const uint16_t pool = pool_of[face.VertIndex[k] < vc ? face.VertIndex[k] : 0];
        // From here the index means a pool entry and no longer a vertex of the piece. Baking or
        // preparing the same piece again would misread it, so both need freshly placed pieces.
        face.VertIndex[k] = pool;
        face.ViewVert[k] = &SceneryView[pool];
        face.ShadowViewVert[k] = &SceneryShadowView[pool];
        face.ScreenVert[k] = &SceneryScreen[pool];
        face.ShadowScreenVert[k] = &SceneryShadowScreen[pool];
      }
    }
    // The turn is now in the pool vertices and normals, so the angles must not be applied again.
    // Pos stays, as the view test still needs it.
    p.Pitch = p.Roll = p.Yaw = 0;
  }
}

void ResetScene() {
  // The pieces' arrays belong to the arena, so only the references are dropped. Clearing the list
  // counts as well keeps the draw functions from following old face pointers.
  for (SceneryPiece& p : SceneryPieces) p = SceneryPiece{};
  SceneryCount = 0;
  SceneryPoolCount = 0;
  SceneryFaceCount = 0;
  FaceListCount = 0;
  PitchMode = 0;
}
