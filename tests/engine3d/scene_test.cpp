// The match scene: procedural models, the stadium and its shared vertex
// pool, the passes' visibility tests and shadows, the fixed capacities, and
// frames drawn through the real accelerator.
#include <cstdint>
#include <vector>

#include "engine3d/Scene.h"
#include "tests/accel/AccelFixture.h"
#include "tests/engine3d/SceneFixture.h"

namespace {

using accel_test::ExpectGolden;
using scene_test::AddModel;
using scene_test::LookDown;
using scene_test::MakeFace;

using scene_test::Drawn;

class SceneDrawTest : public scene_test::SceneTest {
 protected:
  // The stadium as the match resource set-up leaves it.
  static void BuildAndBake() {
    BuildStadium();
    PrepareAllModels();
    BakeScenery();
  }
};

// A flat square facing up, for the visibility tests.
const std::vector<Vec3> Square = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
Face UpFacing(uint16_t colour = 40) { return MakeFace(1, {0, 1, 2, 3}, colour); }

TEST_F(SceneDrawTest, RingArcAndGroundMarkAreBuiltAsTheMarkingsNeed) {
  Model* ring = MakeRing(3840, 32, {16896, 25088, 0});
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->FaceCount, 32);
  EXPECT_EQ(ring->VertCount, 64);
  EXPECT_EQ(ring->Radius, 3840);
  // Spoke 0 at 5.625 degrees, 3809 and 3872 out.
  EXPECT_EQ(ring->Verts[0].x, 373);
  EXPECT_EQ(ring->Verts[0].y, 3791);
  EXPECT_EQ(ring->Verts[0].z, 0);
  EXPECT_EQ(ring->Verts[1].x, 380);
  EXPECT_EQ(ring->Verts[1].y, 3853);
  const Face& last = ring->Faces[31];
  EXPECT_EQ(last.FaceType, 21);
  EXPECT_EQ(last.Colour, 192);
  EXPECT_EQ((std::vector<int>{last.VertIndex[0], last.VertIndex[1], last.VertIndex[2], last.VertIndex[3]}),
            (std::vector<int>{0, 1, 63, 62}))
      << "the band closes on spoke 0";

  Model* arc = MakeArc(3840, 10, 228, -53.13f, 53.13f, {16896, 7680, 0});
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->VertCount, 21);
  EXPECT_EQ(arc->Verts[0].x, -arc->Verts[18].x) << "the spokes span the angles symmetrically";
  EXPECT_EQ(arc->Verts[0].y, arc->Verts[18].y);
  EXPECT_EQ(arc->Verts[20].x, 0);
  const Face& spot = arc->Faces[9];
  EXPECT_EQ(spot.FaceType, 15);
  EXPECT_EQ(spot.VertIndex[0], 20);
  EXPECT_EQ(spot.VertIndex[3] & 0xFF, 216);
  EXPECT_EQ(spot.Colour, 228);
  EXPECT_EQ(arc->Faces[8].FaceType, 21);

  Model* mark = MakeGroundMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Faces[0].FaceType, 20);
  EXPECT_EQ(mark->Faces[0].Colour, 104);
  EXPECT_EQ(mark->Faces[0].VertIndex[0], 2);
  EXPECT_EQ(mark->Radius, 400);
  EXPECT_EQ(InstanceCount, 3);
}

TEST_F(SceneDrawTest, ProceduralModelsRefuseCountsTheyCannotHoldAndAFullList) {
  EXPECT_EQ(MakeRing(100, 0, {}), nullptr);
  EXPECT_EQ(MakeRing(100, 128, {}), nullptr) << "256 vertices do not fit the count byte";
  EXPECT_EQ(MakeArc(100, 1, 0, 0, 10, {}), nullptr) << "one spoke has no angle step";
  EXPECT_EQ(InstanceCount, 0);
  while (InstanceCount < MaxInstances) ASSERT_NE(MakeGroundMark(), nullptr);
  EXPECT_EQ(MakeGroundMark(), nullptr);
  EXPECT_EQ(MakeRing(100, 4, {}), nullptr);
  EXPECT_EQ(InstanceCount, MaxInstances);
}

TEST_F(SceneDrawTest, StadiumSharesItsCornersInOnePool) {
  BuildAndBake();
  EXPECT_EQ(SceneryCount, StadiumPieceCount);
  // 11 x 16 tile corners; 102 more for the advert stands (120, less the 14
  // on the tiles' edges and the 4 that two sides share at the pitch
  // corners); the corner stands' corners are all their neighbours'.
  EXPECT_EQ(SceneryPoolCount, 278);
  for (int32_t i = 0; i < SceneryPoolCount; ++i)
    for (int32_t j = 0; j < i; ++j)
      ASSERT_FALSE(SceneryPool[i].x == SceneryPool[j].x && SceneryPool[i].y == SceneryPool[j].y &&
                   SceneryPool[i].z == SceneryPool[j].z);
  for (int32_t i = 0; i < SceneryCount; ++i) {
    const SceneryPiece& p = SceneryPieces[i];
    EXPECT_EQ(p.Yaw, 0);
    for (int f = 0; f < p.FaceCount; ++f)
      for (int k = 0; k < FaceVertexCount(p.Faces[f].FaceType); ++k) {
        ASSERT_LT(p.Faces[f].VertIndex[k], SceneryPoolCount);
        EXPECT_EQ(p.Faces[f].ViewVert[k], &SceneryView[p.Faces[f].VertIndex[k]]);
      }
  }
  // Each advert stand shows its own band of the page, four bands round.
  for (int k = 0; k < 20; ++k) {
    const Face& advert = SceneryPieces[25 + k].Faces[1];
    EXPECT_EQ(advert.UV[0], PackUV(0, static_cast<uint8_t>(64 * (k % 4)))) << k;
    EXPECT_EQ(advert.UV[2], PackUV(255, static_cast<uint8_t>(64 * (k % 4) + 63))) << k;
  }
  // The corner stands stand exactly on the pitch corners.
  EXPECT_EQ(SceneryPieces[45].Pos.x, 1536);
  EXPECT_EQ(SceneryPieces[48].Pos.y, 48128);
  // A turned stand keeps its centre for the visibility test: the first
  // stand on the right side (turned a quarter) is centred 3840 out from the
  // pitch's edge and 3840 along it.
  EXPECT_EQ(SceneryPieces[39].Pos.x, 32256 + 3840);
  EXPECT_EQ(SceneryPieces[39].Pos.y, 2048 + 3840);
}

TEST_F(SceneDrawTest, PiecesBeyondThePoolAreLeftOut) {
  // The stadium's 278 corners, then four more stands far out: two fit
  // (298), the others would not.
  BuildStadium();
  const SceneryPiece stand = MakeAdvertStand();
  for (int i = 0; i < 4; ++i) {
    CopyPiece(stand, SceneryPieces[SceneryCount]);
    SceneryPieces[SceneryCount++].Pos = {60000 + 10000 * i, 0, 0};
  }
  PrepareAllModels();
  BakeScenery();
  EXPECT_EQ(SceneryPoolCount, 298);
  EXPECT_EQ(SceneryPieces[SceneryCount - 3].FaceCount, 3);
  EXPECT_EQ(SceneryPieces[SceneryCount - 3].FaceCount, 3);
  EXPECT_EQ(SceneryPieces[SceneryCount - 2].FaceCount, 0);
  EXPECT_EQ(SceneryPieces[SceneryCount - 1].FaceCount, 0);
  PerspectiveMode = true;
  ScenePassScenery();  // nothing indexes past the pool
  EXPECT_LE(SceneryFaceCount, MaxSceneryFaces);
}

TEST_F(SceneDrawTest, DrawListsStopAtTheirCapacity) {
  // 128 instances of six faces each: 768 faces for a list of 701.
  const Face up = UpFacing();
  while (InstanceCount < MaxInstances)
    AddModel(Square, {up, up, up, up, up, up}, {16896 + 10 * InstanceCount, 25088, 0});
  ScenePassTopDown();
  EXPECT_EQ(FaceListCount, MaxObjectFaces);
  DrawObjectFaces();

  // One piece of 255 faces over two corners of the pool... twice: 510 for
  // a list of 301.
  ResetScene();
  for (int n = 0; n < 2; ++n) {
    SceneryPiece& p = SceneryPieces[SceneryCount++];
    p.FaceCount = 255;
    p.VertCount = 4;
    AllocPieceArrays(p);
    for (int k = 0; k < 4; ++k) p.Verts[k] = {Square[k].x * 10, Square[k].y * 10, 0};
    for (int f = 0; f < 255; ++f) p.Faces[f] = up;
    p.Pos = {16896, 25088 + 4000 * n, 0};
    PrepareScenery(p);
  }
  BakeScenery();
  PerspectiveMode = true;
  CamPivot = {16896, 27088, 9000};
  UpdateCamera();
  ScenePassScenery();
  EXPECT_EQ(SceneryFaceCount, MaxSceneryFaces);
  DrawSceneryFaces();
}

TEST_F(SceneDrawTest, TopDownVisibilityAtTheEdgeOfTheSeenGround) {
  const Vec3 g0 = ScreenToGround(0, 0), g1 = ScreenToGround(ScreenWidth - 1, ScreenHeight - 1);
  const int32_t mid_y = (g0.y + g1.y) / 2;
  struct Case {
    const char* what;
    int32_t x, radius;
    bool always, drawn;
    int partly_off;
  } cases[] = {
      {"radius 0 exactly on the left edge", g0.x, 0, false, false, 0},
      {"radius 0 just inside", g0.x + 1, 0, false, true, 0},
      {"radius 0 exactly on the right edge", g1.x, 0, false, false, 0},
      {"radius 0 always drawn, far off", g1.x + 50000, 0, true, true, 1},
      {"radius 100 touching the edge from outside", g0.x - 100, 100, false, false, 0},
      {"radius 100 reaching over the edge", g0.x - 99, 100, false, true, 1},
      {"radius 100 just inside", g1.x - 100, 100, false, true, 0},
      {"radius 100 always drawn but off screen", g1.x + 50000, 100, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModels();
    Model& m = AddModel(Square, {UpFacing()}, {c.x, mid_y, 0});
    m.Radius = c.radius;
    m.AlwaysDraw = c.always;
    ScenePassTopDown();
    EXPECT_EQ(FaceListCount, c.drawn ? 1 : 0);
    if (c.drawn) {
      EXPECT_EQ(m.PartlyOff, c.partly_off);
      EXPECT_EQ(m.Faces[0].ClipFlag, c.partly_off);
    }
  }
}

TEST_F(SceneDrawTest, TopDownDrawsLowestFirst) {
  AddModel(Square, {UpFacing()}, {16896, 25088, 900});
  AddModel(Square, {UpFacing()}, {16896, 25088, -5});
  Model& always = AddModel(Square, {UpFacing()}, {16896, 25088, 300});
  always.Radius = 0;
  always.AlwaysDraw = 1;  // sorted as if on the ground
  ScenePassTopDown();
  ASSERT_EQ(FaceListCount, 3);
  EXPECT_EQ(FaceList[0], &Instances[1].Faces[0]);
  EXPECT_EQ(FaceList[1], &Instances[2].Faces[0]);
  EXPECT_EQ(FaceList[2], &Instances[0].Faces[0]);
}

// A wall standing up-left of the camera and facing further up-left turns
// its back to the camera but its face to the light.
TEST_F(SceneDrawTest, AFigureFacingAwayStillCastsItsShadow) {
  const std::vector<Vec3> wall = {{-200, 200, -600}, {200, -200, -600}, {200, -200, 0}, {-200, 200, 0}};
  const Face face = MakeFace(1, {0, 1, 2, 3}, 40);
  struct Case {
    const char* what;
    bool perspective, caster, shadow;
  } cases[] = {
      {"top-down", false, true, true},
      {"top-down, not a shadow caster", false, false, false},
      {"perspective ignores the caster flag", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModels();
    Model& m = AddModel(wall, {face}, {14000, 23000, 620});
    m.Faces[0].ShadowCaster = c.caster;
    if (c.perspective) {
      PerspectiveMode = true;
      CamPivot = {16896, 25088, 9100};
      UpdateCamera();
      ScenePassObjects();
    } else {
      ScenePassTopDown();
    }
    EXPECT_FALSE(m.Faces[0].Visible) << "its back is to the camera";
    EXPECT_EQ(m.Faces[0].ShadowVisible, c.shadow);
    EXPECT_EQ(FaceListCount, c.shadow ? 1 : 0);
  }
  // Drawn: shadow pixels, none of the wall's own colour.
  ResetModels();
  LookDown(16896, 25088, 9100);
  AddModel(wall, {face}, {14000, 23000, 620});
  ClearScreen(0);
  DrawSceneWorld();
  const auto pixels = Read();
  const uint32_t shadow = ShadeTable[128][ShadowColour];
  int shadow_pixels = 0;
  for (uint32_t p : pixels) shadow_pixels += (p & 0xFFFFFF) == shadow;
  EXPECT_GT(shadow_pixels, 100);
}

TEST_F(SceneDrawTest, GroundTexelsFollowTheTruncatingArithmetic) {
  // With world x 1536 exactly on the left screen edge (ox = 0) the texel
  // column there is 0 at every zoom; the camera x for that is the smallest
  // with (x - 1536) * 711 div h = 320.
  struct Case {
    int32_t height;
  } cases[] = {{33093}, {14758}, {9100}};
  Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const int32_t x = 1536 + (320 * c.height + 710) / 711;
    LookDown(x, 25088, c.height);
    Drawn.clear();
    DrawTopDownGround();
    ASSERT_EQ(Drawn.size(), 6u);
    EXPECT_EQ(Drawn[0].x, 0.0f);
    EXPECT_EQ(Drawn[0].tmuvtx[0].sow, 0.0f);
    TGroundTexels t;
    ASSERT_TRUE(GroundTexels(t));
    EXPECT_EQ(Drawn[1].tmuvtx[0].sow, t.SRight);
    EXPECT_EQ(Drawn[2].tmuvtx[0].tow, t.TBottom);
  }
  // Left of that the offset is negative and keeps its sign: ox = -320,
  // L = 75776, (-81920 rem 75776) div 256 = -24 (not 272, as a floor would).
  LookDown(1536, 25088, 14758);
  TGroundTexels t;
  ASSERT_TRUE(GroundTexels(t));
  EXPECT_FLOAT_EQ(t.SLeft, -24.0f * 65536.0f / 75776.0f);
  EXPECT_FLOAT_EQ(t.SRight - t.SLeft, 640.0f * 65536.0f / 75776.0f);
  // No ground is drawn from a camera that is not above it.
  LookDown(16896, 25088, 0);
  EXPECT_FALSE(GroundTexels(t));
}

TEST_F(SceneDrawTest, TopDownGroundAtTwoZooms) {
  LookDown(9000, 30000, 14758);  // the default zoom
  DrawSceneWorld();
  ExpectGolden("scene/ground_zoom148", Read());
  LookDown(9000, 30000, 9100);  // the closest zoom
  DrawSceneWorld();
  ExpectGolden("scene/ground_zoom240", Read());
}

TEST_F(SceneDrawTest, StadiumInPerspectiveFromAboveACorner) {
  BuildAndBake();
  PerspectiveMode = true;
  CamPivot = {3000, 3500, 7000};
  CamPitch = 512 + 420;
  CamYaw = 1280;
  UpdateCamera();
  DrawSceneWorld();
  ExpectGolden("scene/stadium_corner", Read());
}

}  // namespace
