#include <cmath>
#include <cstdlib>

#include "engine3d/Figure.h"
#include "sim/Ball.h"
#include "sim/Computer.h"
#include "sim/Goalkeepers.h"
#include "sim/PlayerControl.h"
#include "sim/SetPieces.h"
#include "sim/WorldSteps.h"
#include "tests/sim/SimFixture.h"

namespace {

class SetPiece : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Spread();
  }
  static void PlaceBall(int32_t x, int32_t y) {
    Ball = TBall{};
    Ball.X = x;
    Ball.Y = y;
  }
  // Entered from a foul in open play: the frame's timer has already moved.
  static void FoulAt(int k, int taker, int32_t x, int32_t y) {
    Put(*Players[k][taker], x, y);
    PlaceBall(x, y);
    GamePhase = gpOpenPlay;
    SetGamePhase(gpFreeKick);
    PhaseTimer = 1;
    BallTeam = static_cast<uint8_t>(k);
    BallPlayer = static_cast<uint8_t>(taker);
    UpdateProximity();
  }
  // Frames of StepGamePhase until the step changes, up to a limit.
  static int FramesUntilStep(uint8_t step, int limit) {
    for (int n = 1; n <= limit; ++n) {
      StepGamePhase();
      if (PhaseStep == step) return n;
    }
    return -1;
  }
};

struct FoulCase {
  const char* what;
  int k;
  int32_t x, y;
  bool penalty;
};

TEST_F(SetPiece, AFoulInTheAttackedAreaBecomesAPenaltyAtOnce) {
  const FoulCase cases[] = {
      {"in goal 1's area", 0, 0x108000, 0x280000, true},
      {"in goal 0's area", 1, 0x108000, 0x90000, true},
      {"on the area's line", 0, 0x108000, 0x274000, false},
      {"on the area's side line", 0, 0x84000, 0x280000, false},
      {"in the own area", 0, 0x108000, 0x90000, false},
  };
  for (const FoulCase& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    recorder.events.clear();
    FoulAt(c.k, 5, c.x, c.y);
    StepGamePhase();
    EXPECT_EQ(MatchStats[msFreeKicks][c.k], 1);
    if (c.penalty) {
      EXPECT_EQ(GamePhase, gpPenalty);
      EXPECT_EQ(PhaseTimer, 0);  // the frame does not advance the timer
      ASSERT_EQ(recorder.Count("cue"), 1);
      EXPECT_TRUE(recorder.Has("cue", cueWhistleShort1));
    } else {
      EXPECT_EQ(GamePhase, gpFreeKick);
      EXPECT_GT(PhaseTimer, 0);
    }
  }
}

TEST_F(SetPiece, NearFreeKickHasAWallFarOneHasNone) {
  FoulAt(0, 5, 0x80000, 0x180000);  // 1400 units from goal 1
  StepGamePhase();
  EXPECT_EQ(RestartParam, 0);
  SetUp();
  FoulAt(0, 5, 0xC0000, 0x240000);  // about 300 units out, left of goal
  StepGamePhase();
  ASSERT_EQ(RestartParam, -1);
  // The wall line points at the near post, 24 units long.
  EXPECT_NEAR(std::hypot(double(WallX), double(WallY)), 0x6000, 2);
  EXPECT_GT(WallX, 0);
  EXPECT_GT(WallY, 0);
  // Players 4..7 of the defending side line up toward it.
  for (int i = 4; i <= 7; ++i) EXPECT_TRUE(Players[1][i]->Running) << i;
}

TEST_F(SetPiece, FreeKickWithoutAWallIsKickedWithASmallSpread) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SetUp();
    SeedRandom(seed);
    GamePhase = gpFreeKick;
    PhaseStep = 2;
    PhaseTimer = 1;
    BallTeam = 0;
    BallPlayer = 5;
    RestartParam = 0;
    RestartDir = 2;
    Put(*Players[0][5], 0x100000, 0x100000);
    PlaceBall(0x100000 + 2048, 0x100000 + 2048);
    UpdateProximity();
    StepGamePhase();
    EXPECT_LE(std::abs(Ball.VX), 1024);
    EXPECT_LE(std::abs(Ball.VY - 4500 * 270 / 100), 1024);
    EXPECT_EQ(Ball.VZ, 250);
    EXPECT_EQ(PhaseTimer, 991);
    // Not kicked twice while the ball is still at his feet.
    UpdateProximity();
    const int32_t vx = Ball.VX;
    StepGamePhase();
    EXPECT_EQ(Ball.VX, vx);
  }
}

TEST_F(SetPiece, FreeKickOverAWallIsAShotAtAPost) {
  GamePhase = gpFreeKick;
  PhaseStep = 2;
  PhaseTimer = 1;
  BallTeam = 0;
  BallPlayer = 5;
  RestartParam = -1;
  RestartDir = 5;  // +x, +y: the far side post, forward
  Put(*Players[0][5], 0xC0000, 0x240000);
  PlaceBall(0xC0000 + 2048, 0x240000 + 2048);
  UpdateProximity();
  StepGamePhase();
  EXPECT_NEAR(std::hypot(double(Ball.VX), double(Ball.VY)), 14875, 1);
  EXPECT_EQ(Ball.VZ, 50);
  EXPECT_EQ(MatchStats[msShots][0], 1);
  // Aimed at x = centre + 0x1B000 on goal line 1.
  const double t = double(0x2E0000 - Ball.Y) / Ball.VY;
  EXPECT_NEAR(Ball.X + t * Ball.VX, 0x108000 + 0x1B000, 4096);
}

TEST_F(SetPiece, PenaltyClearsOnlyThoseStrictlyInsideTheArea) {
  struct {
    int32_t x, y;
    bool runs;
  } const cases[] = {
      {0x84000, 0x2A0000, false},     // on the side line
      {0x84000 + 1, 0x2A0000, true},  // just inside it
      {0x90000, 0x274000, false},     // on the front line
      {0x90000, 0x274000 + 1, true},  // just inside it
  };
  GamePhase = gpPenalty;
  PhaseStep = 1;
  PhaseTimer = 5;
  BallTeam = 0;
  BallPlayer = 5;
  RestartX = 0x108000;
  RestartY = 0x298000;
  RestartParam = -1;
  PlaceBall(RestartX, RestartY);
  for (int n = 0; n < 4; ++n) Put(*Players[1][n + 1], cases[n].x, cases[n].y);
  UpdateProximity();
  StepGamePhase();
  for (int n = 0; n < 4; ++n) {
    const TActor& p = *Players[1][n + 1];
    EXPECT_EQ(bool(p.Running), cases[n].runs) << std::hex << cases[n].x << ", " << cases[n].y;
    EXPECT_EQ(p.Dir, cases[n].runs ? 1 : 2);
  }
}

// The goal that follows a penalty or a free kick over the wall is the same
// shot, counted once.
TEST_F(SetPiece, GoalFromARestartShotIsOneShot) {
  for (const uint8_t phase : {gpPenalty, gpFreeKick}) {
    SetUp();
    SCOPED_TRACE(int(phase));
    GamePhase = phase;
    PhaseStep = 2;
    PhaseTimer = 2;
    BallTeam = 0;
    BallPlayer = 5;
    RestartParam = phase == gpPenalty ? 0x108000 : -1;  // the aim, or the wall
    RestartDir = 2;
    FramesSinceShot = 500;
    Put(*Players[0][5], 0x108000, 0x298000 - 2048);
    PlaceBall(0x108000, 0x298000);
    UpdateProximity();
    StepGamePhase();
    ASSERT_EQ(GamePhase, phase == gpPenalty ? gpOpenPlay : gpFreeKick);
    EXPECT_EQ(MatchStats[msShots][0], 1);
    // In it goes.
    GamePhase = gpOpenPlay;
    PhaseStep = 2;
    PhaseTimer = 0;
    StepGamePhase();
    EXPECT_EQ(MatchStats[msShots][0], 1);
  }
}

struct ThrowCase {
  bool right;
  uint8_t input;
  uint8_t restart_dir;
};

TEST_F(SetPiece, ThrowInDirectionIsTurnedIntoThePitch) {
  const ThrowCase cases[] = {
      {true, 3, 6},  {true, 4, 1},  {true, 5, 2},  {true, 6, 6},  {true, 7, 7},  {true, 2, 2},  {true, 0, 6},
      {false, 6, 3}, {false, 7, 1}, {false, 8, 2}, {false, 3, 3}, {false, 5, 5}, {false, 0, 3},
  };
  for (const ThrowCase& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << (c.right ? "right " : "left ") << int(c.input));
    GamePhase = gpThrowIn;
    PhaseStep = 1;
    PhaseTimer = 5;
    BallTeam = 0;
    BallPlayer = 5;
    RestartX = c.right ? 0x1E2000 : 0x2E000;
    RestartY = 0x100000;
    RestartParam = c.right ? -20480 : 20480;
    RestartDir = c.right ? 6 : 3;
    TActor& thrower = *Players[0][5];
    Put(thrower, RestartX, RestartY);
    thrower.Action = acThrowIn;
    PlaceBall(RestartX, RestartY);
    UpdateProximity();
    Controls[0].Dir = c.input;
    StepGamePhase();
    EXPECT_EQ(RestartDir, c.restart_dir);
    EXPECT_EQ(thrower.Dir, c.restart_dir);
    EXPECT_EQ(PhaseStep, 1);  // no button: he waits
  }
}

TEST_F(SetPiece, LongThrowPointedOutIsThrownIn) {
  GamePhase = gpThrowIn;
  PhaseStep = 1;
  BallTeam = 0;
  BallPlayer = 5;
  RestartX = 0x1E2000;
  RestartY = 0x100000;
  RestartParam = -20480;
  RestartDir = 6;
  TActor& thrower = *Players[0][5];
  Put(thrower, RestartX, RestartY);
  thrower.Action = acThrowIn;
  PlaceBall(RestartX, RestartY);
  UpdateProximity();
  Controls[0].Dir = 4;  // out and up the line
  Controls[0].KickPressed = true;
  StepGamePhase();
  EXPECT_EQ(PhaseStep, 2);
  EXPECT_EQ(Ball.VX, -2560);  // only the push into the pitch
  EXPECT_EQ(Ball.VZ, 1350);
  EXPECT_EQ(Controls[0].Aftertouch, 75);
  EXPECT_EQ(thrower.FrameStep, 1);
}

TEST_F(SetPiece, ShortThrowWithTooLittleSpeedIsNotTaken) {
  GamePhase = gpThrowIn;
  PhaseStep = 1;
  BallTeam = 0;
  BallPlayer = 5;
  RestartX = 0x2E000;
  RestartY = 0x60000;
  RestartParam = 20480;
  RestartDir = 3;
  TActor& thrower = *Players[0][5];
  // Nobody to throw to.
  for (int i = 1; i <= 10; ++i) Put(*Players[0][i], 0x180000, 0x2C0000);
  Put(thrower, RestartX, RestartY);
  thrower.Action = acThrowIn;
  thrower.FrameStep = 0;
  PlaceBall(RestartX, RestartY);
  UpdateProximity();
  Controls[0].PassPressed = true;
  StepGamePhase();
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_EQ(thrower.Action, acThrowIn);
  EXPECT_EQ(thrower.FrameStep, 0);
}

TEST_F(SetPiece, CornerAndFreeKickAreTakenAfterTheirWaits) {
  GamePhase = gpCorner;
  PhaseStep = 1;
  PhaseTimer = 1;
  BallTeam = 0;
  BallPlayer = 5;
  RestartX = 0x2A000;
  RestartY = 0x2E6000;
  RestartParam = 12;
  PlaceBall(0x30000, 0x2E0000);
  UpdateProximity();
  EXPECT_EQ(FramesUntilStep(2, 500), 100);

  SetUp();
  GamePhase = gpFreeKick;
  PhaseStep = 1;
  PhaseTimer = 1;
  BallTeam = 0;
  BallPlayer = 5;
  RestartParam = 0;
  PlaceBall(Players[0][5]->X, Players[0][5]->Y);
  UpdateProximity();
  EXPECT_EQ(FramesUntilStep(2, 500), 300);
}

TEST_F(SetPiece, ShortCornerThatFindsNobodyIsCrossed) {
  GamePhase = gpCorner;
  PhaseStep = 2;
  PhaseTimer = 1001;  // the pass button was pressed
  BallTeam = 0;
  BallPlayer = 5;
  RestartX = 0x2A000;
  RestartY = 0x2E6000;
  RestartParam = 12;
  RestartDir = 0;
  PlaceBall(0x30000, 0x2E0000);
  Put(*Players[0][5], 0x30000 - 0x2000, 0x2E0000 + 0x2000);
  Put(*Players[1][3], 0x30000, 0x2E0000);  // an opponent on the ball: no pass
  UpdateProximity();
  StepGamePhase();
  EXPECT_EQ(Ball.VX, 0);
  EXPECT_EQ(PhaseTimer, 101);
  UpdateProximity();
  StepGamePhase();
  EXPECT_EQ(Ball.VX, 9 * 1550);
  EXPECT_EQ(Ball.VY, 400 - 4000);
  EXPECT_EQ(PhaseTimer, 101);
  for (int n = 0; n < 5; ++n) {  // the cross flies off
    Ball.X += Ball.VX;
    Ball.Y += Ball.VY;
    UpdateProximity();
    StepGamePhase();
  }
  EXPECT_EQ(GamePhase, gpOpenPlay);
}

// A cross still within the taker's reach the frame after it was struck is
// not struck again: it flies on and open play follows on time.
TEST_F(SetPiece, StruckCornerIsNotKickedAgain) {
  GamePhase = gpCorner;
  PhaseStep = 2;
  PhaseTimer = 1;
  BallTeam = 0;
  BallPlayer = 5;
  RestartX = 0x2A000;
  RestartY = 0x2E6000;
  RestartParam = 12;
  RestartDir = 0;
  PlaceBall(0x30000, 0x2E0000);
  Put(*Players[0][5], 0x30000 - 0x2000, 0x2E0000 + 0x2000);
  UpdateProximity();
  StepGamePhase();
  ASSERT_EQ(Ball.VX, 9 * 1550);
  EXPECT_EQ(PhaseTimer, 101);
  Ball.VZ = 123;  // gravity has had its say; the ball has not moved far yet
  UpdateProximity();
  StepGamePhase();
  EXPECT_EQ(Ball.VZ, 123);
  EXPECT_EQ(PhaseTimer, 102);
  for (int n = 0; n < 3; ++n) StepGamePhase();
  EXPECT_EQ(GamePhase, gpCorner);
  StepGamePhase();  // frame 105
  EXPECT_EQ(GamePhase, gpOpenPlay);
}

// The goal kick is the goalkeeper's: the attacker who put the ball out is
// no longer the last to touch it.
TEST_F(SetPiece, GoalKickIsTakenByTheGoalkeeper) {
  GamePhase = gpGoalKick;
  PhaseStep = 0;
  PhaseTimer = 0;
  BallTeam = 1;
  BallPlayer = 9;
  PlaceBall(0x140000, 0x2C000);
  UpdateProximity();
  StepGamePhase();
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(BallPlayer, 0);
  EXPECT_EQ(RestartX, 0x13E000);
  EXPECT_EQ(RestartY, 0x53400);
}

TEST_F(SetPiece, GoalKickWithNoDirectionGoesAlongTheKeepersFacing) {
  GamePhase = gpGoalKick;
  PhaseStep = 2;
  PhaseTimer = 70;
  BallTeam = 0;
  RestartDir = 0;
  TActor& keeper = *Keepers[0];
  Put(keeper, 0xD2000, 0x50000);
  keeper.Dir = 2;
  PlaceBall(0xD2000, 0x53400);
  UpdateProximity();
  StepGamePhase();
  EXPECT_EQ(GamePhase, gpOpenPlay);
  EXPECT_EQ(Ball.VX, 0);
  EXPECT_EQ(Ball.VY, (4500 * 260 + 4500 * 65) / 100);
  EXPECT_EQ(Ball.VZ, Ball.VY * 100 / 400);  // a quarter of its speed as lift
  EXPECT_EQ(Controls[0].Aftertouch, KickPower(keeper.BallControl) * 4 / 5);
}

TEST_F(SetPiece, KeeperReleasesTheBallAtTheEdgeOfHisArea) {
  GamePhase = gpKeeperBall;
  PhaseStep = 2;
  PhaseTimer = 10;
  BallTeam = 0;
  RestartDir = 1;
  RestartParam = 0;
  TActor& keeper = *Keepers[0];
  Put(keeper, 0x108000, 0x9E000);
  PlaceBall(0x108000, 0xA0000);
  Ball.Z = 25600;
  UpdateProximity();
  StepGamePhase();
  EXPECT_EQ(PhaseTimer, 61);  // released at once
  EXPECT_EQ(Ball.VX, 0);
  EXPECT_EQ(Ball.VY, (4500 * 260 - 4500 * 65) / 100);  // a punt along his facing
  EXPECT_EQ(Ball.VZ, Ball.VY * 100 / 900);
  for (int n = 0; n < 4; ++n) StepGamePhase();
  EXPECT_EQ(GamePhase, gpKeeperBall);
  StepGamePhase();
  EXPECT_EQ(GamePhase, gpOpenPlay);
}

TEST_F(SetPiece, SecondBookingSendsOffAtTheKick) {
  MatchTeams[1].Squad[3].Bookings = 1;
  GamePhase = gpFreeKick;
  PhaseStep = 0;
  PhaseTimer = 5;
  BallTeam = 0;
  BallPlayer = 5;
  Offender = 3;
  RestartParam = 0;
  RestartX = Players[0][5]->X;
  RestartY = Players[0][5]->Y;
  PlaceBall(RestartX, RestartY);
  UpdateProximity();
  StepGamePhase();  // the taker is in place: the red card
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_EQ(MatchTeams[1].Squad[3].Bookings, 2);
  EXPECT_EQ(Offender, 3);
  EXPECT_NE(Players[1][3]->Action, acSentOff);
  SetPhaseStep(2);
  StepGamePhase();
  EXPECT_EQ(Players[1][3]->Action, acSentOff);
  EXPECT_EQ(Offender, 0);
}

}  // namespace

namespace {

TEST_F(SetPiece, ComputerTakesAPenaltyAtTheSwingingMarker) {
  Controls[0].ControllerType = ctComputer;
  GamePhase = gpPenalty;
  PhaseStep = 0;
  PhaseTimer = 0;
  BallTeam = 0;
  BallPlayer = 5;
  RestartParam = -1;
  Put(*Players[0][5], 0x108000, 0x200000);
  int frames = 0;
  bool marker_seen = false;
  while (GamePhase == gpPenalty && frames < 3000) {
    StepSimulation();
    frames += 1;
    marker_seen |= PhaseStep == 1 && Actors[PenaltyMarkerSlot].X != 0;
  }
  ASSERT_EQ(GamePhase, gpOpenPlay) << "never taken";
  EXPECT_TRUE(marker_seen);
  EXPECT_EQ(Actors[PenaltyMarkerSlot].X, 0);  // hidden once the run-up starts
  EXPECT_EQ(MatchStats[msShots][0], 1);
  EXPECT_GT(Ball.VY, 0);  // at goal 1
  EXPECT_GT(Controls[0].Aftertouch, 0);
}

TEST_F(SetPiece, KeeperHoldsTheBallInTheHandsOfHisFigure) {
  // Frame 20 of the figure frames, as the keeper shows it, 80 units up.
  Vec3 verts[12] = {};
  verts[8] = {1, 10, 100};
  verts[9] = {2, 20, 200};
  ResetFigures();
  TActor& g = *Keepers[0];
  g.ShownFrame = 20;
  EXPECT_EQ(KeeperHands(g).v, 0) << "no figure frames, no hands";
  FrameTable[20] = verts;
  FrameSize[20] = 12;
  FrameTotal = 21;
  const TKeeperHands hands = KeeperHands(g);
  EXPECT_EQ(hands.h, 30 * 32);
  EXPECT_EQ(hands.v, 300 * 32);
  g.Z = 80 * 64;
  EXPECT_EQ(FigureHeight(g), 700);

  GamePhase = gpKeeperBall;
  PhaseStep = 0;
  BallTeam = 0;
  RestartParam = 0;
  Put(g, 0x108000, 0x40000);
  g.Dir = 6;
  g.Action = acDiveLow0;
  g.Z = 80 * 64;
  PlaceBall(0x108000, 0x40000);
  StepGamePhase();
  // Drawn toward him, then into the hands: across by h, up by v over the
  // figure's origin, 4096 in front of him.
  EXPECT_EQ(Ball.X, (hands.h + 0x108000 + 0x108000) / 2);
  EXPECT_EQ(Ball.Y, (0x40000 + 0x40000 + 0x4000 - 8192) / 2);
  EXPECT_EQ(Ball.Z, (hands.v + 64 * 700 + 51200 / 3) / 2);
  ResetFigures();
}

}  // namespace
