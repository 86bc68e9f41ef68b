// A person's side driven by scripted control records through whole frames:
// running, dribbling, a pass, a shot, a trap, a slide and a header; and the
// rules that decide who acts in a frame.
#include <algorithm>

#include "input/Keys.h"
#include "tests/sim/controls_fixture.h"

namespace {

constexpr int32_t Unit = 1024;

struct MarkRecorder : EventRecorder {
  int laid = 0, moved = 0;
  int32_t last_yaw = -1;
  void MarkLaid(int32_t pool, int32_t, int32_t, int32_t yaw) override {
    EXPECT_EQ(pool, mkSlide);
    laid += 1;
    last_yaw = yaw;
  }
  void MarkMoved(int32_t pool, int32_t, int32_t, int32_t) override {
    EXPECT_EQ(pool, mkSlide);
    moved += 1;
  }
};

class ControlsPlayTest : public PlayTest {
 protected:
  MarkRecorder marks;
  void SetUp() override {
    PlayTest::SetUp();
    BindSimEvents(&marks);
  }

  struct Input {
    uint8_t dir = 0;
    bool kick = false;  // pressed in this frame (and held)
    bool kick_held = false;
    bool pass = false;  // pressed in this frame (and held)
    bool pass_held = false;
  };
  // One whole match frame with side 0's record set as a device would.
  static void Frame(const Input& in) {
    TControl& c = Controls[0];
    c.Dir = in.dir;
    c.KickPressed = in.kick;
    c.KickHeld = in.kick || in.kick_held;
    c.PassPressed = in.pass;
    c.PassHeld = in.pass || in.pass_held;
    StepSimulation();
  }
  static void Frames(int n, const Input& in) {
    for (int i = 0; i < n; ++i) Frame(in);
  }
  // Side 0's player 5 at (x, y) with the ball dx, dy units from him.
  static TActor& OnBall(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    TActor& p = Player(0, 5);
    Put(p, x, y);
    PutBall(x + dx * Unit, y + dy * Unit);
    return p;
  }
  static int32_t DistUnits(const TActor& a) {
    const double dx = (a.X - Ball.X) / 1024.0, dy = (a.Y - Ball.Y) / 1024.0;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
  }
};

TEST_F(ControlsPlayTest, RunningFollowsTheDirectionAndStopsFacingTheSameWay) {
  TActor& p = OnBall(0x108000, 0x150000, 100, 0);
  const int32_t x0 = p.X;
  Frames(30, {.dir = 3});
  EXPECT_EQ(ActivePlayer[0], 5);
  EXPECT_EQ(p.Dir, 3);
  EXPECT_TRUE(p.Running);
  EXPECT_EQ(Controls[0].LastDir, 3);
  EXPECT_EQ(Controls[0].PlayerIndex, 5);
  EXPECT_GT(p.X, x0 + 20 * Unit);
  Frames(30, {});
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Dir, 3);
  EXPECT_LT(std::abs(p.VX), 100);
}

TEST_F(ControlsPlayTest, DribblingCarriesTheBall) {
  TActor& p = OnBall(0x108000, 0x150000, 0, 3);
  BallTeam = 1;
  int32_t farthest = 0;
  for (int i = 0; i < 60; ++i) {
    Frame({.dir = 2});
    farthest = std::max(farthest, DistUnits(p));
  }
  EXPECT_GT(p.Y, 0x150000 + 50 * Unit);
  EXPECT_LT(farthest, 25);  // knocked ahead and caught up with, never lost
  EXPECT_GT(Ball.Y, p.Y);   // ahead of him
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(BallPlayer, 5);
  EXPECT_TRUE(marks.Has("cue", cueTouch));
}

TEST_F(ControlsPlayTest, APassFindsTheTeamMateAhead) {
  TActor& p = OnBall(0x108000, 0x150000, 0, 3);
  Put(Player(0, 7), 0x108000, 0x150000 + 300 * Unit);
  Frame({.dir = 2});
  Frame({.dir = 2, .pass = true});
  EXPECT_EQ(PassSide, 0);
  EXPECT_EQ(PassReceiver, 7);
  EXPECT_EQ(MatchStats[msPasses][0], 1);
  EXPECT_TRUE(p.Running);
  int32_t nearest = INT32_MAX;
  for (int i = 0; i < 120; ++i) {
    Frame({});
    nearest = std::min(nearest, DistUnits(Player(0, 7)));
  }
  EXPECT_LT(nearest, 15);
  EXPECT_EQ(PassSide, -1);
}

TEST_F(ControlsPlayTest, AShotScores) {
  TActor& p = OnBall(CentreX, GoalLine1 - 150 * Unit, 0, 3);
  Put(Player(1, 0), 0x1C0000, GoalLine1 - 300 * Unit);  // the goalkeeper is nowhere
  Frame({.dir = 2});
  Frame({.dir = 2, .kick = true});
  EXPECT_EQ(MatchStats[msShots][0], 1);
  EXPECT_EQ(BallTeam, 0);
  EXPECT_GT(Controls[0].Aftertouch, 0);
  EXPECT_TRUE(marks.Has("cue", cueKick));
  // The kick stopped him: he landed with an eighth of his speed.
  EXPECT_EQ(p.VZ, 0);
  for (int i = 0; i < 60 && PhaseStep == 1; ++i) Frame({});
  EXPECT_EQ(Score[0], 1);
  EXPECT_EQ(PhaseStep, 2);
}

TEST_F(ControlsPlayTest, TrapHoldAndReleaseWithADirectionPasses) {
  TActor& p = OnBall(CentreX, 0x150000, 0, 8);
  Ball.VY = -3000;
  Put(Player(0, 7), CentreX, 0x150000 + 300 * Unit);
  Frame({.pass = true});  // standing: the press is used up, nothing happens
  EXPECT_EQ(PassSide, -1);
  Frames(3, {.pass_held = true});
  EXPECT_TRUE(Controls[0].Trapping);
  EXPECT_EQ(Ball.VX, 0);
  EXPECT_LT(DistUnits(p), 8);
  Frames(20, {.pass_held = true});
  EXPECT_TRUE(Controls[0].Trapping);
  EXPECT_FALSE(p.Running);
  EXPECT_LT(DistUnits(p), 8);
  // Let go with no direction: he keeps the ball and stands.
  Frames(10, {});
  EXPECT_TRUE(Controls[0].Trapping);
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(PassSide, -1);
  EXPECT_LT(DistUnits(p), 8);
  // A direction now plays the ball.
  Frame({.dir = 2});
  EXPECT_FALSE(Controls[0].Trapping);
  EXPECT_EQ(PassSide, 0);
  EXPECT_EQ(PassReceiver, 7);
}

TEST_F(ControlsPlayTest, SlideStartsOnlyTowardALowBallOutOfReach) {
  struct Case {
    const char* what;
    int32_t dx, z;
    uint8_t dir;
    bool slides;
  } cases[] = {
      {"toward the ball", 40, 0, 3, true},
      {"away from the ball", 40, 0, 6, false},
      {"ball within reach is kicked instead", 15, 0, 3, false},
      {"ball too high", 40, 17066, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spread();
    TActor& p = OnBall(0x108000, 0x150000, c.dx, 0);
    Ball.Z = c.z;
    p.Action = acRun;
    Frame({.dir = c.dir});
    marks.laid = 0;
    Frame({.dir = c.dir, .kick = true});
    EXPECT_EQ(p.Action == acSlide, c.slides);
    EXPECT_EQ(marks.laid, c.slides ? 1 : 0);
    if (c.slides) {
      EXPECT_EQ(p.FrameStep, 1);
      EXPECT_GE(marks.last_yaw, 0);
      EXPECT_LE(marks.last_yaw, 2047);
    }
    p.Action = acRun;
  }
}

TEST_F(ControlsPlayTest, ASlideWinsTheBall) {
  TActor& p = OnBall(0x108000, 0x150000, 40, 0);
  BallTeam = 1;
  Frame({.dir = 3});
  Frame({.dir = 3, .kick = true});
  ASSERT_EQ(p.Action, acSlide);
  for (int i = 0; i < 30 && BallTeam != 0; ++i) Frame({.dir = 3});
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(BallPlayer, 5);
  EXPECT_GT(Ball.VX, 0);
  EXPECT_GT(marks.moved, 0);
  EXPECT_LE(TackleClock, 0);
  EXPECT_GT(TackleClock, -30);
}

TEST_F(ControlsPlayTest, AHighBallMakesHimJumpAndTheHeaderComesByItself) {
  TActor& p = OnBall(0x108000, 0x150000, 0, 5);
  Frame({.dir = 2});
  // The ball hangs high in front of him, out of reach of a kick.
  PutBall(p.X, p.Y + 5 * Unit, 60000);
  Frame({.dir = 2, .kick = true});
  EXPECT_GT(p.Z, 0);
  EXPECT_EQ(Controls[0].PreferredDir, 2);
  bool headed = false;
  for (int i = 0; i < 40 && !headed; ++i) {
    Frame({.dir = 6});  // in the air the direction input does not turn him
    EXPECT_TRUE(p.Dir == 2 || p.VZ == 0);
    headed = marks.Has("cue", cueKick);
  }
  EXPECT_TRUE(headed);
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(MatchStats[msPasses][0], 1);  // far from goal: a headed clearance
  EXPECT_GT(Ball.VY, 0);
}

TEST_F(ControlsPlayTest, OnlyOneOfTwoKicksInTheSameFrameIsTaken) {
  int firsts[2] = {0, 0};
  for (int seed = 0; seed < 40; ++seed) {
    SeedRandom(seed);
    Spread();
    Put(Player(0, 5), 0x108000, 0x150000);
    Put(Player(1, 5), 0x108000, 0x150000 + 10 * Unit);
    PutBall(0x108000, 0x150000 + 5 * Unit);
    Controls[1].ControllerType = ctNone;
    for (TControl& c : Controls) {
      c.Dir = 3;
      c.KickPressed = c.KickHeld = true;
      c.Aftertouch = 0;
    }
    marks.events.clear();
    UpdateProximity();
    RunControls();
    EXPECT_EQ(marks.Count("cue"), 1);
    EXPECT_GT(Controls[BallTeam].Aftertouch, 0);
    EXPECT_EQ(Controls[1 - BallTeam].Aftertouch, 0);
    firsts[BallTeam] += 1;
  }
  EXPECT_GT(firsts[0], 0);
  EXPECT_GT(firsts[1], 0);
}

TEST_F(ControlsPlayTest, SupportRunForAPersonsSideOnly) {
  struct Case {
    uint8_t type;
    bool runs;
  } cases[] = {{ctNone, true}, {ctKeys1, true}, {ctComputer, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    Spread();
    TActor& p = OnBall(0x108000, 0x150000, 0, 60);
    TActor& n = Player(0, 4);  // found just before him: the runner-up
    Put(n, 0x108000 + 50 * Unit, 0x150000 + 20 * Unit);
    n.Running = false;
    n.Dir = 1;
    Controls[0].ControllerType = c.type;
    Controls[0].Dir = 2;
    p.Running = false;
    UpdateProximity();
    ASSERT_EQ(ActivePlayer[0], 5);
    ASSERT_EQ(NextPlayer[0], 4);
    // The key set's direction comes with the frame's input; the scripted
    // and computer sides keep the record as set.
    CurrentMatch.Inputs[0] = TControlInput{};
    if (c.type == ctKeys1) CurrentMatch.Inputs[0].Dir = 2;
    RunControls();
    EXPECT_TRUE(p.Running);
    EXPECT_EQ(n.Running, c.runs);
    EXPECT_EQ(n.Dir, c.runs ? 2 : 1);
  }
}

TEST_F(ControlsPlayTest, OutsideOpenPlayOnlyTheRestartInputsCount) {
  TActor& p = OnBall(0x108000, 0x150000, 0, 5);
  GamePhase = gpThrowIn;
  BallTeam = 1;  // the other side's throw: side 0's presses do nothing at all
  UpdateProximity();
  Controls[0].Dir = 3;
  Controls[0].KickPressed = Controls[0].KickHeld = true;
  RunControls();
  EXPECT_FALSE(p.Running);  // no running, no kick
  EXPECT_EQ(Ball.VY, 0);
  EXPECT_EQ(Controls[0].PlayerIndex, 5);
  // A player in the air starts nothing: his edges are cleared first.
  p.VZ = 500;
  RunControls();
  EXPECT_FALSE(Controls[0].KickPressed);
  EXPECT_TRUE(Controls[0].KickHeld);
}

}  // namespace
