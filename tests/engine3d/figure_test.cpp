// Figure frames, the common face order and the copy of the actors into
// their figures.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Arena.h"
#include "base/Random.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "input/Control.h"
#include "match/FigureSync.h"
#include "platform/Files.h"
#include "sim/World.h"
#include "tests/engine3d/ModelFiles.h"
#include "tests/shell/TempFolder.h"

namespace {

class FigureTest : public ::testing::Test {
 protected:
  TempFolder folder{"figure"};
  void SetUp() override {
    ASSERT_TRUE(AllocateDataArena());
    plat::SetDataFolder(folder.path());
    ForgetFigures();
    ResetMatchWorld();
  }
  void TearDown() override {
    ForgetFigures();
    plat::SetDataFolder({});
    FreeDataArena();
  }
  Model Load(const std::vector<Vec3>& verts, const std::vector<FixtureFace>& faces) {
    const auto b = CompactModelBytes(verts, faces);
    folder.Put("objects/t.qvo", b.data(), b.size());
    Model m;
    EXPECT_TRUE(LoadModel("objects\\t.qvo", m));
    return m;
  }
};

TEST_F(FigureTest, FramesStepFromOnePoseTowardTheNext) {
  const std::vector<FixtureFace> faces = {{0, {0, 1, 2, 0}}};
  Model a = Load({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, faces);
  Model b = Load({{70, -7, 3}, {100, 0, 100}, {0, 100, 0}}, faces);
  ASSERT_TRUE(BuildFrames(a, b, 7, a));
  EXPECT_EQ(FrameTotal, 7);
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(FrameTable[j][0].x, 10 * j) << j;
    EXPECT_EQ(FrameTable[j][0].y, -j) << j;
    EXPECT_EQ(FrameTable[j][0].z, static_cast<int32_t>(std::nearbyint(3.0f / 7.0f * static_cast<float>(j))))
        << j;
    EXPECT_EQ(FrameSize[j], 4);
  }
  // Each frame carries the normal of its own pose: the face tilts as vertex 1 rises.
  EXPECT_EQ(FrameTable[0][3].x, 0);
  EXPECT_NE(FrameTable[6][3].x, 0);
}

TEST_F(FigureTest, FramesRefuseToOverflowTheTableOrAShortPose) {
  const std::vector<FixtureFace> faces = {{0, {0, 1, 2, 0}}};
  Model a = Load({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, faces);
  Model small = Load({{0, 0, 0}, {1, 0, 0}}, {{2, {0, 1, 0, 0}}});
  EXPECT_FALSE(BuildFrames(a, small, 3, a));
  EXPECT_FALSE(BuildFrames(a, a, 0, a));
  ASSERT_TRUE(BuildFrames(a, a, MaxFrames - 1, a));
  EXPECT_FALSE(BuildFrames(a, a, 2, a));
  EXPECT_EQ(FrameTotal, MaxFrames - 1);
}

TEST_F(FigureTest, FaceOrderPutsTheLowestFacesFirst) {
  Model m = Load(PoseVerts(0), PoseFaces());
  SortFigureFaces(m);
  ApplyFaceOrder(m);
  PrepareModel(m);
  for (int k = 1; k < m.FaceCount; ++k) EXPECT_LE(m.Faces[k - 1].Centre.z, m.Faces[k].Centre.z) << k;
  // The order maps positions back to the faces as loaded (their colour is their index).
  for (int k = 0; k < m.FaceCount; ++k) EXPECT_EQ(m.Faces[k].Colour, FaceOrder[k].Index);
}

TEST_F(FigureTest, FigureSetUpBuildsTheWholeFrameTable) {
  PutFigureModels(folder);
  ASSERT_TRUE(LoadFigureModels());
  EXPECT_EQ(FrameTotal, FigureFrameCount);
  const Model& ply = Prototypes[1];
  // Frame 43 is exactly the standing pose; frame 42 lies 13/14 of the way
  // from plyfrr (lean 56) back to plyhr (lean 14).
  for (int i = 0; i < ply.VertCount; ++i) EXPECT_EQ(FrameTable[43][i].x, ply.Verts[i].x) << i;
  const int top = ply.VertCount - 1;
  const Vec3 frr = PoseVerts(56)[top], hr = PoseVerts(14)[top];
  const float d = static_cast<float>(hr.x - frr.x) / 14.0f;
  EXPECT_EQ(FrameTable[42][top].x,
            static_cast<int32_t>(std::nearbyint(static_cast<float>(frr.x) + 13.0f * d)));
  EXPECT_EQ(FrameSize[0], 2);  // the ball: one vertex, one face
  for (int s = 1; s <= 12; ++s)
    for (int k : {0, 1, 19}) EXPECT_EQ(Prototypes[s].Faces[k].ShadowCaster, 0) << s << " " << k;
  EXPECT_EQ(Prototypes[1].Faces[2].ShadowCaster, 1);
}

TEST_F(FigureTest, FigureSetUpFailsWithoutItsFiles) { EXPECT_FALSE(LoadFigureModels()); }

TEST_F(FigureTest, ActorsGetFiguresOfTheirKind) {
  PutFigureModels(folder);
  ASSERT_TRUE(LoadFigureModels());
  SeedRandom(5);
  ASSERT_TRUE(CreateActorFigures());
  EXPECT_EQ(InstanceCount, MatchActorCount);
  EXPECT_EQ(FigureOf(Actors[0])->FaceCount, Prototypes[1].FaceCount);
  EXPECT_EQ(FigureOf(Actors[BallFigureSlot])->VertCount, 1);
  EXPECT_EQ(FigureOf(Actors[PenaltyMarkerSlot])->Pos.z, 266);
  EXPECT_EQ(FigureOf(Actors[PenaltyMarkerSlot])->Faces[0].Colour, 251);
  for (int r : OfficialReferee) {
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 16);
  }
  // A figure shows the frame its actor shows, when that frame fits it.
  Actors[5].ShownFrame = 20;
  SyncFigures();
  EXPECT_EQ(FigureOf(Actors[5])->Verts, FrameTable[20]);
  Actors[BallFigureSlot].ShownFrame = 0;
  SyncFigures();
  Vec3* before = FigureOf(Actors[BallFigureSlot])->Verts;
  EXPECT_EQ(before, FrameTable[0]);
  for (int32_t frame : {20, FigureFrameCount, -1}) {
    Actors[BallFigureSlot].ShownFrame = frame;  // a player frame does not fit the ball
    Actors[5].ShownFrame = frame;
    SyncFigures();
    EXPECT_EQ(FigureOf(Actors[BallFigureSlot])->Verts, before) << frame;
    EXPECT_EQ(FigureOf(Actors[5])->Verts, FrameTable[20]) << frame;
    Actors[5].ShownFrame = 20;
    SyncFigures();
  }
}

TEST_F(FigureTest, SyncCopiesActorsIntoSceneUnits) {
  PutFigureModels(folder);
  ASSERT_TRUE(LoadFigureModels());
  ASSERT_TRUE(CreateActorFigures());
  Model markers[2] = {};
  ControlMarkers[0] = &markers[0];
  ControlMarkers[1] = &markers[1];

  TActor& p = *Players[0][4];
  p.X = 0x108000;
  p.Y = 0x188000;
  p.Z = 640;
  p.Dir = 2;
  p.Yaw = 146;
  ActiveActor[0] = &p;
  ActiveActor[1] = Players[1][3];
  Officials[0]->X = 0x400000 + 6400;  // bits above 22 are not the scene's
  Officials[0]->Y = 0x30000;
  Ball.X = 0x108000;
  Ball.Y = 1605632 + 1409025;
  Ball.Z = -1280;
  SyncFigures();
  EXPECT_EQ(FigureOf(p)->Pos.x, 0x108000 >> 6);
  EXPECT_EQ(FigureOf(p)->Pos.z, 10 + 620);
  EXPECT_EQ(FigureOf(p)->Yaw, 146);  // the actor's facing, as the simulation eased it
  EXPECT_EQ(FigureOf(*Officials[0])->Pos.x, 100);
  Model& ball = *FigureOf(Actors[BallFigureSlot]);
  EXPECT_EQ(ball.Pos.z, 20 - 1023) << "beyond a goal line the ball sorts low";
  EXPECT_EQ(ball.Verts[0].z, 1050);
  Ball.Y = 1605632 + 1409024;
  SyncFigures();
  EXPECT_EQ(ball.Pos.z, 21);
  EXPECT_EQ(ball.Verts[0].z, 26);
  EXPECT_EQ(markers[0].Pos.x, FigureOf(p)->Pos.x);
  EXPECT_EQ(markers[0].Yaw, 146 + 256);
  EXPECT_EQ(markers[1].Pos.y, FigureOf(*Players[1][3])->Pos.y);
}

// Each side's marker under its active player: a person's in his team's
// colour around a white ring, the computer's faint, and nobody's (a kept
// replay shown from the menus) faint as well. The colour follows the
// player's team through the change of ends, when the slots exchange.
TEST_F(FigureTest, ControlMarkersShowWhoseEachIs) {
  PutFigureModels(folder);
  ASSERT_TRUE(LoadFigureModels());
  ASSERT_TRUE(CreateActorFigures());
  plat::SetDataFolder(GV_GAME_DIR);
  Model markers[2];
  ASSERT_TRUE(LoadModel("objects\\newline.qvo", markers[0]));
  ASSERT_TRUE(LoadModel("objects\\newline.qvo", markers[1]));
  plat::SetDataFolder(folder.path());
  ControlMarkers[0] = &markers[0];
  ControlMarkers[1] = &markers[1];
  constexpr uint8_t Red = 221, Blue = 11, White = 255, Quiet = 156;
  TeamColour[0] = Red * 0x01010101u;
  TeamColour[1] = Blue * 0x01010101u;
  struct Side {
    uint8_t controller;
    int actor;            // the active player's actor slot
    int white, coloured;  // faces of each colour: 0, 0 for the faint marker
    uint8_t colour;
  };
  struct Case {
    const char* what;
    Side side[2];
  } cases[] = {
      {"keys 1 against the computer", {{ctKeys1, 4, 24, 28, Red}, {ctComputer, 14, 0, 0, 0}}},
      {"the computer against joystick 2", {{ctComputer, 4, 0, 0, 0}, {ctJoystick2, 14, 24, 28, Blue}}},
      {"two people after the change of ends",
       {{ctKeys2, 14, 24, 28, Blue}, {ctJoystick1, 4, 24, 28, Red}}},
      {"nobody's", {{ctNone, 4, 0, 0, 0}, {ctNone, 14, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int t = 0; t < 2; ++t) {
      Controls[t].ControllerType = c.side[t].controller;
      ActiveActor[t] = &Actors[c.side[t].actor];
    }
    SyncFigures();
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(t);
      const Model& m = markers[t];
      int white = 0, coloured = 0, faint = 0;
      for (int i = 0; i < m.FaceCount; ++i) {
        const Face& f = m.Faces[i];
        if (f.FaceType == 22 && f.Colour == Quiet) ++faint;
        if (f.FaceType != 2) continue;
        if (f.Colour == White) ++white;
        if (f.Colour == c.side[t].colour) ++coloured;
      }
      EXPECT_EQ(white, c.side[t].white);
      EXPECT_EQ(coloured, c.side[t].coloured);
      EXPECT_EQ(faint, c.side[t].white == 0 ? m.FaceCount : 0);
    }
  }
  TeamColour[0] = TeamColour[1] = 0;
  for (TControl& control : Controls) control.ControllerType = ctNone;
}

}  // namespace

namespace {

// The shipped key poses and ball, as the data builder makes them.
TEST(FigureData, TheShippedPosesBuildTheWholeFrameTable) {
  ASSERT_TRUE(AllocateDataArena());
  plat::SetDataFolder(GV_GAME_DIR);
  ResetModels();
  ResetFigures();
  ASSERT_TRUE(LoadFigureModels());
  EXPECT_EQ(FrameTotal, FigureFrameCount);
  const Model& ply = Prototypes[1];
  for (int i = 0; i < ply.VertCount; ++i) {
    EXPECT_EQ(FrameTable[43][i].x, ply.Verts[i].x);
    EXPECT_EQ(FrameTable[43][i].z, ply.Verts[i].z);
  }
  for (int f = 1; f < FrameTotal; ++f) EXPECT_EQ(FrameSize[f], ply.VertCount + ply.FaceCount) << f;
  EXPECT_EQ(FrameSize[0], Prototypes[0].VertCount + Prototypes[0].FaceCount);
  ResetModels();
  ResetFigures();
  plat::SetDataFolder({});
  FreeDataArena();
}

}  // namespace
