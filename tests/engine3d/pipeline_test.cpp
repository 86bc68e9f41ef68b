// One face through the pipeline: shading and culling, the light test, the
// near plane, points and their shadows, and every face type drawn through
// the real accelerator.
#include <string>
#include <vector>

#include "engine3d/Pipeline.h"
#include "tests/accel/AccelFixture.h"
#include "tests/engine3d/SceneFixture.h"

namespace {

using accel_test::ExpectGolden;
using scene_test::AddModel;
using scene_test::MakeFace;

using PipelineTest = scene_test::SceneTest;
using scene_test::Drawn;

// A face over four view points of its own, projected, with its shadow points
// the same.
struct LooseFace {
  Vec3 view[4];
  ScreenPoint screen[4];
  Vec3 normal{};
  Face face{};
  LooseFace(uint8_t type, const Vec3 (&points)[4]) {
    face.FaceType = type;
    face.ViewNormal = &normal;
    for (int k = 0; k < 4; ++k) {
      view[k] = points[k];
      screen[k] = ProjectPoint(points[k]);
      face.ViewVert[k] = face.ShadowViewVert[k] = &view[k];
      face.ScreenVert[k] = face.ShadowScreenVert[k] = &screen[k];
    }
  }
};

TEST(ShadeFace, CullsAtTheThresholdAndShadesByTypeKeptToAByte) {
  // Vertex 1 is (0, 1, 0), so the dot is the normal's y; the depths of
  // vertices 0 and 2 give k = (1000 + 3000) * 32 + 240000 = 368000.
  struct Case {
    const char* what;
    uint8_t type;
    int32_t dot;
    bool visible;
    int shade;  // 7: left as it was
  } cases[] = {
      {"edge-on, exactly the threshold", 1, -1048576, false, 7},
      {"one past the threshold", 1, -1048577, true, 64 + 1048577 / 368000},
      {"facing away", 21, 5000000, false, 7},
      {"very near and square: the sum wraps at 256", 5, -100000000, true, (64 + 100000000 / 368000) % 256},
      {"unknown type, lit and culled", 9, -2000000, true, 64 + 2000000 / 368000},
      {"unknown type facing away", 9, 0, false, 7},
      {"type 17 is never culled", 17, 5000000, true, 64 + 5000000 / 368000},
      {"type 17 facing", 17, -5000000, true, 64 + 5000000 / 368000},
      {"line", 2, 5000000, true, 128},
      {"point", 15, 5000000, true, 128},
      {"tone triangle", 20, 5000000, true, 128},
      {"tone line", 22, 5000000, true, 128},
      {"thick line", 14, 5000000, true, 118},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LooseFace f(c.type, {{0, 1000, 0}, {0, 1, 0}, {0, 3000, 0}, {0, 1000, 0}});
    f.normal = {0, c.dot, 0};
    f.face.Shade = 7;
    EXPECT_EQ(ShadeFace(f.face), c.visible);
    EXPECT_EQ(f.face.Shade, c.shade);
  }
}

TEST(ShadeFace, AFaceOfFewerCornersReadsItsFirstCornerForTheOthers) {
  // Type 7: one corner by its low bits, culled and lit like any unknown type.
  LooseFace f(7, {{0, 1000, 0}, {0, 1, 0}, {0, 3000, 0}, {0, 1, 0}});
  f.face.ViewVert[1] = f.face.ViewVert[2] = nullptr;  // never set for a one-corner face
  f.normal = {0, -2000, 0};
  ASSERT_TRUE(ShadeFace(f.face));
  EXPECT_EQ(f.face.Shade, 64 + 2000000 / ((1000 + 1000) * 32 + 240000));
}

TEST(ShadowFacing, LinesAndPointsAlwaysOthersWhenTurnedToTheLight) {
  // LightDir is (4730, 4730, 4730): a normal (0, -n, 0) gives -4730 n.
  struct Case {
    uint8_t type;
    int32_t n;
    bool facing;
  } cases[] = {
      {1, 1773, false},  // -8386290: not below the limit
      {1, 1774, true},   // -8391020
      {5, -8192, false}, {2, -8192, true}, {14, -8192, true}, {15, -8192, true}, {22, -8192, true},
  };
  for (const Case& c : cases) {
    LooseFace f(c.type, {{0, 1000, 0}, {0, 1000, 0}, {0, 1000, 0}, {0, 1000, 0}});
    f.normal = {0, -c.n, 0};
    EXPECT_EQ(ShadowFacing(f.face), c.facing) << int{c.type} << " " << c.n;
  }
}

TEST_F(PipelineTest, TheNearPlaneDropsOrCutsAFace) {
  // Corners A, B, C, D of a square seen from above at the given depths; the
  // expected quad names each corner as drawn: "A" as stored, "B>A" cut on
  // the way from B to A.
  struct Case {
    const char* what;
    uint8_t type;
    int32_t depth[4];
    std::vector<std::string> quad;  // empty: nothing drawn
  } cases[] = {
      {"all in front", 21, {2000, 2000, 2000, 2000}, {"A", "B", "C", "D"}},
      {"all exactly on the plane: whole", 21, {1000, 1000, 1000, 1000}, {"A", "B", "C", "D"}},
      {"one behind: dropped", 21, {999, 2000, 2000, 2000}, {}},
      {"one behind, its neighbour on the plane", 21, {999, 1000, 2000, 2000}, {"A>D", "B>C", "C", "D"}},
      {"B and C behind", 21, {2000, 500, 500, 2000}, {"A", "B>A", "C>D", "D"}},
      {"A and D behind", 21, {500, 2000, 2000, 500}, {"A>B", "B", "C", "D>C"}},
      {"C and D behind", 21, {2000, 2000, 500, 500}, {"A", "B", "C>B", "D>A"}},
      {"opposite corners A and C", 21, {500, 2000, 500, 2000}, {}},
      {"opposite corners B and D", 21, {2000, 500, 2000, 500}, {}},
      {"three behind", 21, {500, 500, 500, 2000}, {}},
      {"flat quad, one at 999", 1, {999, 2000, 2000, 2000}, {}},
      {"flat quad on the plane", 1, {1000, 1000, 1000, 1000}, {"A", "B", "C", "D"}},
  };
  Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LooseFace f(
        c.type,
        {{-500, c.depth[0], -500}, {500, c.depth[1], -500}, {500, c.depth[2], 500}, {-500, c.depth[3], 500}});
    f.face.Colour = 150;
    Drawn.clear();
    DrawFace(f.face);
    if (c.quad.empty()) {
      EXPECT_TRUE(Drawn.empty());
      continue;
    }
    ASSERT_EQ(Drawn.size(), 6u) << "one quad, two triangles";
    const ScreenVertex* corner[4] = {&Drawn[0], &Drawn[1], &Drawn[2], &Drawn[5]};
    for (int k = 0; k < 4; ++k) {
      const std::string& name = c.quad[k];
      const int from = name[0] - 'A';
      ScreenPoint want = f.screen[from];
      if (name.size() == 3) want = ProjectPoint(NearPlaneCut(f.view[from], f.view[name[2] - 'A']));
      EXPECT_EQ(corner[k]->x, want.x) << name;
      EXPECT_EQ(corner[k]->y, want.y) << name;
    }
  }
}

TEST_F(PipelineTest, PointsDrawBySignOfTheirRadiusAndCastAShadowOfTheSameSize) {
  // Depth 2000 for the point and its shadow: 2 * 711 * 40 div 2000 = 28.
  struct Case {
    const char* what;
    uint16_t fourth;
    bool sprite;
  } cases[] = {
      {"radius 40: a shaded ball sprite", 40, true},
      {"byte 216 (-40): a flat disc", 216, false},
      {"-40 as a compact file widens it", 0xFFD8, false},
  };
  Record();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LooseFace f(15, {{0, 2000, 0}, {0, 2000, 0}, {0, 2000, 0}, {0, 2000, 0}});
    f.face.VertIndex[3] = c.fourth;
    f.face.Colour = 251;
    Drawn.clear();
    DrawFace(f.face);
    ASSERT_EQ(Drawn.size(), 6u);
    EXPECT_EQ(Drawn[1].x - Drawn[0].x, 28.0f);
    EXPECT_EQ(Drawn[0].r == Drawn[1].r, !c.sprite) << "a sprite is brighter at its first corner";
    Drawn.clear();
    DrawFaceShadow(f.face);
    ASSERT_EQ(Drawn.size(), 6u);
    EXPECT_EQ(Drawn[1].x - Drawn[0].x, 28.0f) << "the shadow is as large as the point";
  }
}

// Every face type on a small model of its own, held 600 units above the
// grass so that its shadow falls beside it, seen from straight above.
TEST_F(PipelineTest, EveryFaceTypeWithItsShadow) {
  const std::vector<Vec3> square = {{-500, -500, 0}, {500, -500, 0}, {500, 500, 0}, {-500, 500, 0}};
  const std::vector<Vec3> line = {{-500, -300, 0}, {500, 300, 0}};
  const std::vector<Vec3> point = {{0, 0, 0}};
  struct Piece {
    std::vector<Vec3> verts;
    Face face;
  };
  Face textured_tri = MakeFace(4, {0, 1, 2}, 7);
  textured_tri.UV[0] = PackUV(0, 0);
  textured_tri.UV[1] = PackUV(255, 0);
  textured_tri.UV[2] = PackUV(255, 255);
  Face textured_quad = MakeFace(5, {0, 1, 2, 3}, 6);
  textured_quad.UV[0] = PackUV(0, 64);
  textured_quad.UV[1] = PackUV(255, 64);
  textured_quad.UV[2] = PackUV(255, 127);
  textured_quad.UV[3] = PackUV(0, 127);
  const Piece pieces[] = {
      {square, MakeFace(1, {0, 1, 2, 3}, 40)},
      {line, MakeFace(2, {0, 1}, 251)},
      {square, textured_tri},
      {square, textured_quad},
      {line, MakeFace(14, {0, 1, 0, 40}, 120)},
      {point, MakeFace(15, {0, 0, 0, 100}, 251)},
      {point, MakeFace(15, {0, 0, 0, 156}, 228)},  // radius -100: a flat disc
      {square, MakeFace(17, {0, 1, 2, 3}, 0)},
      {square, MakeFace(20, {0, 1, 2}, 104)},
      {square, MakeFace(21, {0, 1, 2, 3}, 192)},
      {line, MakeFace(22, {0, 1}, 170)},
  };
  // A 4 x 3 grid of cells 2048 units square around the camera.
  for (size_t i = 0; i < std::size(pieces); ++i) {
    const int32_t x = 13824 + 2048 * static_cast<int32_t>(i % 4);
    const int32_t y = 23040 + 2048 * static_cast<int32_t>(i / 4);
    AddModel(pieces[i].verts, {pieces[i].face}, {x, y, 600});
  }
  // The last cell: a penalty arc with its spot, on the ground.
  ASSERT_NE(MakeArc(700, 6, 228, -60, 60, {19968, 27136, 0}), nullptr);
  PrepareModel(Instances[InstanceCount - 1]);
  DrawSceneWorld();
  ExpectGolden("scene/face_types", Read());
}

}  // namespace
