// The match camera: its height for a zoom, the eased follow of the ball and
// the immediate placement, each held inside the stadium.
#include <gtest/gtest.h>

#include "engine3d/Camera.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen(640, 480); }
  void TearDown() override {
    ResetDisplayState();
    CamPivot = CamPos = {0, 0, 0};
    CamPitch = CamRoll = CamYaw = CamDistance = 0;
  }
  static void Screen(int32_t width, int32_t height) {
    ScreenWidth = width;
    ScreenHeight = height;
    HalfWidth = width / 2;
    HalfHeight = height / 2;
    ProjScale = width * 10 / 9;
  }
  // The match camera at rest over the centre spot at the zoom.
  static void AtRest(int32_t zoom) {
    CamPitch = 512;
    CamPos = {16968, 25160, 0};
    SetZoom(zoom);
  }
};

// Fine coordinates of a ball at scene position (x, y).
constexpr int32_t Fine(int32_t scene) { return scene * 64; }

TEST_F(CameraTest, ZoomSetsTheHeightOverWhereTheCameraStands) {
  struct Case {
    int32_t width, height, zoom, camera_height;
  } cases[] = {
      {640, 480, 148, 14758}, {640, 480, 240, 9100}, {640, 480, 66, 33093},
      {800, 600, 185, 14745}, {800, 600, 301, 9062}, {800, 600, 81, 33678},
  };
  for (const Case& c : cases) {
    Screen(c.width, c.height);
    CamPos = {12345, 23456, 777};
    SetZoom(c.zoom);
    EXPECT_EQ(CamPos.z, c.camera_height) << c.zoom;
    EXPECT_EQ(CamPos.x, 12345);
    EXPECT_EQ(CamPos.y, 23456);
    // At the farthest zoom the seen ground is still within the stadium.
    EXPECT_LE(ScreenToGround(c.width - 1, 0).x - ScreenToGround(0, 0).x, 30528);
  }
  SetZoom(0);
  EXPECT_EQ(CamPos.z, 33678) << "no height for zoom 0";
}

TEST_F(CameraTest, FollowRestsOverTheCentreSpotAndStopsShortOfItsTarget) {
  for (const auto& [w, h, zoom] : {std::tuple{640, 480, 148}, std::tuple{800, 600, 185}}) {
    Screen(w, h);
    AtRest(zoom);
    FollowBall(1081344, 1605632);
    EXPECT_EQ(CamPos.x, 16968);
    EXPECT_EQ(CamPos.y, 25160);
  }
  // From below, an eighth at a time, truncated: it settles 7 short.
  Screen(640, 480);
  AtRest(148);
  CamPos.x = 16868;
  for (int i = 0; i < 100; ++i) FollowBall(1081344, 1605632);
  EXPECT_EQ(CamPos.x, 16961);
}

TEST_F(CameraTest, FollowAndSnapAreHeldInsideTheStadium) {
  // At the default zoom (height 14758) half the screen covers 6642 across
  // and 4981 down the screen.
  struct Case {
    const char* what;
    int32_t ball_x, ball_y;
    bool snap;
    int32_t cam_x, cam_y;
  } cases[] = {
      {"follow to the top-left corner", Fine(1536), Fine(2048), false, 1632 + 6642, 2112 + 4981},
      {"follow to the bottom-right corner", Fine(32256), Fine(48128), false, 32160 - 6642, 48064 - 4981},
      {"snap to the top-left corner", Fine(1536), Fine(2048), true, 1536 + 6642, 2048 + 4981},
      {"snap to the bottom-right corner", Fine(32256), Fine(48128), true, 32256 - 6642, 48128 - 4981},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtRest(148);
    if (c.snap) {
      SnapToBall(c.ball_x, c.ball_y);
    } else {
      for (int i = 0; i < 200; ++i) FollowBall(c.ball_x, c.ball_y);
    }
    EXPECT_EQ(CamPos.x, c.cam_x);
    EXPECT_EQ(CamPos.y, c.cam_y);
  }
  // The ball on the goal line in the middle: the seen ground starts at 2112.
  AtRest(148);
  for (int i = 0; i < 200; ++i) FollowBall(1081344, Fine(3072));
  EXPECT_EQ(CamPos.x, 16968);
  EXPECT_EQ(ScreenToGround(0, 0).y, 2112);
}

TEST_F(CameraTest, SnapRunsFurtherAheadThanFollow) {
  // Along the pitch Follow divides by 64 - 14758 div 3000 = 60, Snap by
  // 64 - 14758 div 2000 = 57.
  AtRest(148);
  SnapToBall(1081344, 1605632 + 640000);
  EXPECT_EQ(CamPos.y, 640000 / 57 + 25160);
  AtRest(148);
  for (int i = 0; i < 200; ++i) FollowBall(1081344, 1605632 + 640000);
  EXPECT_EQ(CamPos.y, 640000 / 60 + 25160 - 7);
  // Across the pitch both divide by 14758 div 800 + 64 = 82.
  AtRest(148);
  SnapToBall(1081344 - 400000, 1605632);
  EXPECT_EQ(CamPos.x, -400000 / 82 + 16968);
}

}  // namespace
