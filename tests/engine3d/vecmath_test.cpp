/*
 * Checks the fixed-point maths under the 3D view against numbers worked out by hand: lookup
 * tables, vector helpers, the camera, shadows and projection. The functions work on shared
 * globals, which the fixture sets to known values before each test. A camera test changes the
 * pivot, angles or distance, calls UpdateCamera to bring CamPos and CamRot up to date, and only
 * then converts points. In view space y is the depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine3d/VecMath.h"
#include "graphics/Display.h"

namespace {

class VecMath : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    CamPivot = {0, 0, 0};
    CamPitch = CamRoll = CamYaw = 0;
    CamDistance = 0;
    PerspectiveMode = false;
    LightDir = {4730, 4730, 4730};
    UpdateCamera();
    HalfWidth = 320;
    HalfHeight = 240;
    // Integer division: 6400 / 9 gives 711, the scale the projection tests count on.
    ProjScale = 640 * 10 / 9;
  }
  void TearDown() override { ResetDisplayState(); }
};

// A full turn is 2048 steps and 16384 stands for 1.0, so index 512 is a quarter turn and index 256
// gives 16384 / sqrt 2 = 11585.
TEST_F(VecMath, TrigTableLandmarks) {
  struct Case {
    const int32_t* table;
    int index;
    int32_t value;
  } cases[] = {
      {SinTable, 0, 0},        {SinTable, 512, 16384}, {SinTable, 1024, 0},      {SinTable, 1536, -16384},
      {CosTable, 0, 16384},    {CosTable, 512, 0},     {CosTable, 1024, -16384}, {SinTable, 256, 11585},
      {CosTable, 1792, 11585}, {SinTable, 2047, -50},
  };
  for (const auto& c : cases) EXPECT_EQ(c.table[c.index], c.value) << "index " << c.index;
  // Cosines follow the sines in one array.
  EXPECT_EQ(&SinTable[2048], &CosTable[0]);
  for (int i = 0; i < 2048; ++i) {
    // Allows an entry to be about one unit off: 16383 squared falls 32767 short of 16384 squared,
    // just within the bound.
    ASSERT_LE(std::abs(SinTable[i] * SinTable[i] + CosTable[i] * CosTable[i] - 16384 * 16384), 2 * 16384);
  }
}

// The root of 240 is 15.49 and gives 15, that of 241 is 15.52 and gives 16. From 65281 the root
// rounds to 256, whose low byte is 0.
TEST_F(VecMath, SqrtTableRoundsAndDropsTheNinthBit) {
  struct Case {
    int index;
    int value;
  } cases[] = {{0, 0},    {1, 1},    {2, 1},    {3, 2},       {6, 2},     {7, 3},
               {225, 15}, {240, 15}, {241, 16}, {65280, 255}, {65281, 0}, {65536, 0}};
  for (const auto& c : cases) EXPECT_EQ(SqrtTable[c.index], c.value) << "index " << c.index;
}

TEST_F(VecMath, ByteFillRepeatsTheByte) {
  EXPECT_EQ(ByteFill[0], 0u);
  EXPECT_EQ(ByteFill[0x5A], 0x5A5A5A5Au);
  EXPECT_EQ(ByteFill[255], 0xFFFFFFFFu);
}

// A right shift would round down instead, giving -1 for -16383 and -3 for -32769.
TEST_F(VecMath, FixedPointTruncatesTowardZero) {
  struct Case {
    int64_t sum;
    int32_t result;
  } cases[] = {{-16384, -1}, {-16383, 0}, {16383, 0}, {16384, 1}, {-32769, -2}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(FixDiv(c.sum), c.result) << c.sum;
}

// U is the low byte and 255 - v the high one: v = 63 gives 192, or 0xC0.
TEST_F(VecMath, PackUVFlipsV) {
  EXPECT_EQ(PackUV(0, 0), 0xFF00);
  EXPECT_EQ(PackUV(255, 63), 0xC0FF);
}

TEST_F(VecMath, NearPlaneCutMeetsDepth1000) {
  const Vec3 cut = NearPlaneCut({0, 500, 0}, {1000, 1500, 0});
  EXPECT_EQ(cut.x, 500);
  EXPECT_EQ(cut.y, 1000);
  EXPECT_EQ(cut.z, 0);
  // A half-way cut of an odd span rounds to even.
  const Vec3 odd = NearPlaneCut({0, 0, 1}, {5, 2000, 4});
  EXPECT_EQ(odd.x, 2);  // 2.5 -> 2
  // The offset is rounded before the start is added; rounding the sum 2.5 to even would give 2.
  EXPECT_EQ(odd.z, 3);  // 1 + 1.5 -> 1 + 2
}

TEST_F(VecMath, VectorHelpers) {
  Vec3 a = SetVec3(1, 2, 3);
  AddVec3(a, {10, 20, 30});
  EXPECT_EQ(a.x, 11);
  EXPECT_EQ(a.z, 33);
  EXPECT_EQ(DotProduct({1, 2, 3}, {4, -5, 6}), 12);
  const Vec3 c = CrossProduct({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c.z, 1);
  const Vec3 n = NormalizeVec({0, 0, 100});
  EXPECT_EQ(n.z, 8192);
  const Vec3 d = NormalizeVec({1000, 1000, 0});
  EXPECT_EQ(d.x, 5793);  // 8192 / sqrt 2
  EXPECT_EQ(d.y, 5793);
  // A vector without length has no direction and comes back as zero.
  const Vec3 zero = NormalizeVec({0, 0, 0});
  EXPECT_EQ(zero.x | zero.y | zero.z, 0);
  // Corners running from x towards y give a normal along +z.
  const Vec3 up = FaceNormal({0, 0, 0}, {100, 0, 0}, {0, 100, 0});
  EXPECT_EQ(up.z, 8192);
  const Vec3 r = RotateZ(512, {100, 0, 7});
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 100);
  EXPECT_EQ(r.z, 7);
}

TEST_F(VecMath, ZeroDistanceKeepsTheCameraOnThePivot) {
  CamPivot = {123, 456, 789};
  // UpdateCamera also writes pitch and roll back within 0 to 2047, here from values as far out as
  // 4000 and -4000.
  for (int32_t angle : {0, 300, 1024, 4000}) {
    CamPitch = angle;
    CamYaw = angle * 3;
    CamRoll = -angle;
    UpdateCamera();
    EXPECT_EQ(CamPos.x, 123);
    EXPECT_EQ(CamPos.y, 456);
    EXPECT_EQ(CamPos.z, 789);
    EXPECT_GE(CamPitch, 0);
    EXPECT_LE(CamPitch, 2047);
    EXPECT_GE(CamRoll, 0);
    EXPECT_LE(CamRoll, 2047);
  }
}

TEST_F(VecMath, TopDownCameraLooksStraightDown) {
  CamPivot = {16896, 25038, 5000};
  CamPitch = 512;
  UpdateCamera();
  // The point lies (1000, 500, -4900) from the camera.
  const Vec3 v = WorldToView(CamRot, {17896, 25538, 100});
  EXPECT_EQ(v.x, 1000);  // across the screen is world x
  EXPECT_EQ(v.y, 4900);  // depth is the camera height minus the point's
  EXPECT_EQ(v.z, 500);   // down the screen is world y
  const Vec3 back = ViewToWorld(CamRot, v);
  EXPECT_EQ(back.x, 17896);
  EXPECT_EQ(back.y, 25538);
  EXPECT_EQ(back.z, 100);
  // Moving the camera back along its axis lifts it.
  CamDistance = -1000;
  // CamPos follows a new distance only after this call.
  UpdateCamera();
  EXPECT_EQ(CamPos.z, 6000);
  const Vec3 td = TopDownRotate(CosTable[0], SinTable[0], {5, 6, 7});
  EXPECT_EQ(td.x, 5);
  EXPECT_EQ(td.y, -7);
  EXPECT_EQ(td.z, 6);
}

TEST_F(VecMath, TopDownShadowUsesTwoDivisors) {
  CamPivot = {0, 0, 5000};
  CamPitch = 512;
  UpdateCamera();
  // A point 1000 above the ground: h = -1000.
  const Vec3 s = ShadowPoint({100, 4000, 200});
  EXPECT_EQ(s.x, 100 + 4730000 / 10922);
  EXPECT_EQ(s.y, 5000);
  EXPECT_EQ(s.z, 200 + 4730000 / 13653);
}

TEST_F(VecMath, PerspectiveShadowFallsOnTheGround) {
  CamPivot = {0, 0, 5000};
  CamPitch = 512;
  UpdateCamera();
  PerspectiveMode = true;
  // A point already on the ground is its own shadow.
  const Vec3 on_ground = WorldToView(CamRot, {300, 400, 0});
  const Vec3 s = ShadowPoint(on_ground);
  EXPECT_EQ(s.x, on_ground.x);
  EXPECT_EQ(s.y, on_ground.y);
  EXPECT_EQ(s.z, on_ground.z);
}

TEST_F(VecMath, ProjectionSnapsToSixteenthsAndSkipsDepthZero) {
  const ScreenPoint p = ProjectPoint({100, 1000, 50});
  EXPECT_FLOAT_EQ(p.x, 391.125f);   // 391.1
  EXPECT_FLOAT_EQ(p.y, 275.5625f);  // 275.55
  // At depth 0 the division is left out and the scaled coordinates are used as they are.
  const ScreenPoint flat = ProjectPoint({3, 0, -2});
  EXPECT_FLOAT_EQ(flat.x, 711.0f * 3 + 320);
  EXPECT_FLOAT_EQ(flat.y, -711.0f * 2 + 240);
  // A negative depth is still divided by, which mirrors the point to the other side of the centre:
  // -71.1 snaps to -71.125.
  const ScreenPoint behind = ProjectPoint({100, -1000, 0});
  EXPECT_FLOAT_EQ(behind.x, 320 - 71.125f);
}

TEST_F(VecMath, ScreenToGroundTruncates) {
  CamPivot = {1000, 2000, 7000};
  CamPitch = 512;
  UpdateCamera();
  // One pixel right and one up of the centre. Both offsets lose their fraction towards zero, so
  // -9.8 becomes -9, not -10.
  const Vec3 g = ScreenToGround(321, 239);
  EXPECT_EQ(g.x, 1000 + 9);  // 7000 / 711 = 9.8
  EXPECT_EQ(g.y, 2000 - 9);
  const Vec3 c = ScreenToGround(320, 240);
  EXPECT_EQ(c.x, 1000);
  EXPECT_EQ(c.y, 2000);
}

}  // namespace
