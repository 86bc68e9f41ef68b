// Passes and shots: refusals, receivers, the lead, the error and the clamp,
// the blind kick, the pass speed, and the shot's aim and power.
#include <cmath>

#include "tests/sim/controls_fixture.h"

namespace {

constexpr int32_t Unit = 1024;

class PassingTest : public PlayTest {
 protected:
  // Side s's player 5 on the ball at (x, y), running in direction d.
  TActor& Passer(int s, int32_t x, int32_t y, uint8_t d) {
    TActor& p = Player(s, 5);
    Put(p, x, y);
    PutBall(x, y + 2 * Unit);
    p.Dir = d;
    // Pass kicks only for a passer with Running set; without it the press is used up and the ball
    // stays where it is. The caller still has to set PlayerIndex and run Measure before Pass.
    p.Running = true;
    return p;
  }
  // Gives the pass speed before the fixed 2500 is added. l is a squared distance held between 120
  // and 672 units squared, so the double root is the square root of the distance: 298 units gives
  // 17.26 * 435, about 7509.
  static int32_t ExpectedSpeed(int32_t l) {
    l = std::clamp(l, 14400, 451584);
    return static_cast<int32_t>(std::lround(std::sqrt(std::sqrt(double(l))) * 435.0));
  }
};

TEST_F(PassingTest, SqrtAtReadsTheTableThenTheRootItself) {
  // The fraction of the root is dropped below the switch and above it: 2 gives 1, and 115200,
  // whose root is about 339.4, gives 339.
  struct Case {
    int32_t i, root;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {65280, 255}, {65281, 0}, {65536, 0}, {65537, 256}, {115200, 339}};
  for (const Case& c : cases) EXPECT_EQ(SqrtAt(c.i), c.root) << c.i;
}

TEST_F(PassingTest, Refusals) {
  // Height 34133 is still allowed in open play and 34134 is not. Speed counts in whole units, so 8
  // * 1024 + 1023 still counts as 8 while 9 * 1024 is refused. The throw-in and goalkeeper's ball
  // rows show a refusal that each of those phases lifts.
  struct Case {
    const char* what;
    uint8_t phase;
    int32_t ball_z, ball_vx;
    bool opponent_close;
    bool passes;
  } cases[] = {
      {"plain", gpOpenPlay, 0, 0, false, true},
      {"high ball", gpOpenPlay, 34134, 0, false, false},
      {"high ball at a throw-in", gpThrowIn, 34134, 0, false, true},
      {"ball at the limit height", gpOpenPlay, 34133, 0, false, true},
      {"fast ball", gpOpenPlay, 0, 9 * Unit, false, false},
      {"ball at the limit speed", gpOpenPlay, 0, 8 * Unit + 1023, false, true},
      {"opponent close", gpOpenPlay, 0, 0, true, false},
      {"opponent close at the goalkeeper's ball", gpKeeperBall, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spread();
    Passer(0, 0x108000, 0x150000, 2);
    Put(Player(0, 7), 0x108000, 0x150000 + 300 * Unit);
    // The ball is 2 units from the passer along y and 2 units from this opponent along x. Equal
    // distances are enough for a refusal, because twice the passer's figure is held against the
    // opponent's.
    if (c.opponent_close) Put(Player(1, 5), 0x108000 + 2 * Unit, 0x150000 + 2 * Unit);  // 2 x 5 > 5
    Ball.Z = c.ball_z;
    Ball.VX = c.ball_vx;
    GamePhase = c.phase;
    Controls[0].PlayerIndex = 5;
    Measure();
    // Set before Measure so that it sees the case's speed, and again here so that Pass gets
    // exactly this value whatever Measure did to the ball.
    Ball.VX = c.ball_vx;
    const int32_t vy_before = Ball.VY;
    EXPECT_EQ(Pass(0), c.passes);
    if (!c.passes) {
      EXPECT_EQ(Ball.VY, vy_before);
    }
  }
}

TEST_F(PassingTest, AStandingPasserUsesThePressAndNothingHappens) {
  TActor& p = Passer(0, 0x108000, 0x150000, 2);
  Put(Player(0, 7), 0x108000, 0x150000 + 300 * Unit);
  p.Running = false;
  Controls[0].PlayerIndex = 5;
  Measure();
  BallTeam = 1;
  EXPECT_TRUE(Pass(0));
  EXPECT_EQ(Ball.VX, 0);
  EXPECT_EQ(Ball.VY, 0);
  EXPECT_EQ(FramesSincePass, 100);
  EXPECT_EQ(BallTeam, 1);
  EXPECT_EQ(PassSide, -1);
  EXPECT_EQ(MatchStats[msPasses][0], 0);
}

TEST_F(PassingTest, NoTeamMateInTheWideSectorIsABlindKickAlongTheFacing) {
  Passer(0, 0x108000, 0x150000, 2);  // team-mates all level with him: none ahead
  Controls[0].PlayerIndex = 5;
  Controls[0].Aftertouch = 50;
  Measure();
  BallTeam = 1;
  EXPECT_TRUE(Pass(0));
  EXPECT_GE(Ball.VX, -1024);
  EXPECT_LT(Ball.VX, 1024);
  EXPECT_GE(Ball.VY, 8100 - 1024);
  EXPECT_LT(Ball.VY, 8100 + 1024);
  EXPECT_EQ(Ball.VZ, 1260);
  EXPECT_EQ(PassSide, -1);
  EXPECT_EQ(MatchStats[msPasses][0], 0);
  EXPECT_EQ(FramesSincePass, 0);
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(Controls[0].Aftertouch, 0);
  // Each component is cut to whole units before squaring, so a VY of 8100 adds 7 * 7 = 49 and not
  // 62.
  EXPECT_EQ(Ball.SpeedSq, (Ball.VX / 1024) * (Ball.VX / 1024) + (Ball.VY / 1024) * (Ball.VY / 1024));
  EXPECT_TRUE(recorder.Has("cue", cueKick));
}

// With a perfect passer (no error) the target is the receiver, led toward
// the attacked goal unless the receiver is the goalkeeper.
TEST_F(PassingTest, LeadTowardTheAttackedGoalButNotToTheGoalkeeper) {
  struct Case {
    int side;
    int receiver;
    uint8_t dir;
    int32_t dy;  // receiver's place from the passer, pitch units along y
  } cases[] = {
      {0, 7, 2, 300}, {0, 0, 1, -300}, {1, 7, 1, -300}, {1, 0, 2, 300}, {0, 7, 1, -400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " receiver " << c.receiver);
    Spread();
    MatchStats[msPasses][c.side] = 0;
    TActor& p = Passer(c.side, 0x108000, 0x188000, c.dir);
    p.Passing = 120;
    TActor& r = Player(c.side, c.receiver);
    Put(r, 0x108000, 0x188000 + c.dy * Unit);
    Controls[c.side].PlayerIndex = 5;
    // A timer of 0 would count as another pass being tracked, which shortens the distance used for
    // the speed; -100 rules that out.
    PassTimer = -100;
    Measure();
    const int32_t l = BallDist[c.side][c.receiver];
    ASSERT_TRUE(Pass(c.side));
    EXPECT_EQ(PassSide, c.side);
    EXPECT_EQ(PassReceiver, c.receiver);
    EXPECT_EQ(MatchStats[msPasses][c.side], 1);
    EXPECT_EQ(PassTarget[0], r.X);
    // A mate 300 units ahead is 298 from the ball, so l / 8 is about 11100, its root 105, and k =
    // 105 * 105 / 40 = 275. The lead must then lie between 26400 and 39325 raw steps, about 26 to
    // 38 units.
    const int32_t k = SqrtAt(l / 8) * 105 / 40;
    // Side 0 attacks toward high y and side 1 toward low y, so the sign makes a forward lead
    // positive for both. The last row passes backward and still expects the lead to go forward.
    const int32_t lead = (PassTarget[1] - r.Y) * (c.side == 0 ? 1 : -1);
    if (c.receiver == 0) {
      EXPECT_EQ(lead, 0);
    } else {
      EXPECT_GE(lead, 96 * k);
      EXPECT_LE(lead, 143 * k);
    }
    const int32_t speed = ExpectedSpeed(l);
    // For the same 298 units speed is 7509: the ball leaves at 10009 along the ground, rises at
    // 7509 / 9 + 175 = 1009, and the timer starts at 50. The distance used is to the receiver
    // himself, not to the led target.
    EXPECT_NEAR(Speed(Ball.VX, Ball.VY), speed + 2500, 2);
    EXPECT_EQ(Ball.VZ, speed / 9 + 175);
    EXPECT_EQ(PassTimer, speed / 150);
    EXPECT_EQ(PassDist, l);
    EXPECT_EQ(FramesSincePass, 0);
  }
}

TEST_F(PassingTest, PassWhileAnotherIsTrackedIsShorterAndWilder) {
  TActor& p = Passer(0, 0x108000, 0x150000, 2);
  p.Passing = 120;
  Put(Player(0, 7), 0x108000, 0x150000 + 500 * Unit);
  Controls[0].PlayerIndex = 5;
  Measure();
  const int32_t l = BallDist[0][7];
  PassTimer = 0;  // tracking just ended with no pass on: counts as tracked
  ASSERT_TRUE(Pass(0));
  // The squared distance is cut to four fifths before the speed is worked out. From 498 units the
  // speed falls from about 9707 to 9181 and the timer from 64 to 61, so the timer check can tell
  // the two apart.
  EXPECT_EQ(PassTimer, ExpectedSpeed(l * 320 / 400) / 150);
  EXPECT_NEAR(Speed(Ball.VX, Ball.VY), ExpectedSpeed(l * 320 / 400) + 2500, 2);
}

TEST_F(PassingTest, TheTargetNeverLeavesThePitch) {
  // A poor passer aiming at a team-mate in the corner: the error and the
  // lead push the target out, the clamp keeps it on the pitch.
  bool hit_x = false, hit_y = false;
  for (int seed = 0; seed < 200; ++seed) {
    SeedRandom(seed);
    Spread();
    TActor& p = Passer(0, 0x60000, 0x240000, 5);
    p.Passing = 0;
    Put(Player(0, 7), 0x34000, 0x2DC000);
    p.Dir = 8;
    Controls[0].PlayerIndex = 5;
    PassTimer = -100;
    Measure();
    ASSERT_TRUE(Pass(0));
    ASSERT_EQ(PassReceiver, 7);
    EXPECT_GE(PassTarget[0], TouchLineLow);
    EXPECT_LE(PassTarget[0], TouchLineHigh);
    EXPECT_GE(PassTarget[1], GoalLine0);
    EXPECT_LE(PassTarget[1], GoalLine1);
    // Collected over all the seeds. Without a target exactly on each line, the range checks could
    // pass although the clamp had no work to do.
    hit_x |= PassTarget[0] == TouchLineLow;
    hit_y |= PassTarget[1] == GoalLine1;
  }
  EXPECT_TRUE(hit_x);
  EXPECT_TRUE(hit_y);
}

TEST_F(PassingTest, PersonPassesToTheNearestInTheWideSectorBeyond96Units) {
  Passer(0, 0x108000, 0x150000, 2);
  Put(Player(0, 6), 0x108000, 0x150000 + 90 * Unit);                // too near
  Put(Player(0, 7), 0x108000 + 100 * Unit, 0x150000 + 200 * Unit);  // nearest in sector
  Put(Player(0, 8), 0x108000, 0x150000 + 400 * Unit);
  Put(Player(0, 9), 0x108000 + 300 * Unit, 0x150000 + 150 * Unit);  // outside the sector
  Controls[0].PlayerIndex = 5;
  Measure();
  ASSERT_TRUE(Pass(0));
  EXPECT_EQ(PassReceiver, 7);
}

TEST_F(PassingTest, ComputerPassesOnlyToAFreeTeamMateWithAClearLane) {
  Controls[0].ControllerType = ctComputer;
  struct Case {
    const char* what;
    bool marked, lane_blocked, far_better;
    int receiver;  // -1: no pass
  } cases[] = {
      {"free and clear", false, false, false, 7},
      {"receiver marked", true, false, false, -1},
      {"lane blocked", false, true, false, -1},
      {"nearer one outside the facing", false, false, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spread();
    TActor& p = Passer(0, 0x108000, 0x150000, 2);
    p.Passing = 110;  // a sharp passer sees blocked lanes
    Put(Player(0, 7), 0x108000, 0x150000 + 300 * Unit);
    if (c.marked) Put(Player(1, 3), 0x108000 + 20 * Unit, 0x150000 + 300 * Unit);
    if (c.lane_blocked) Put(Player(1, 3), 0x108000, 0x150000 + 150 * Unit);
    if (c.far_better) {
      Put(Player(0, 7), 0x108000, 0x150000 + 700 * Unit);
      Put(Player(0, 9), 0x108000 + 150 * Unit, 0x150000);
    }
    Controls[0].PlayerIndex = 5;
    PassSide = -1;
    Measure();
    const bool passed = Pass(0);
    EXPECT_EQ(passed, c.receiver >= 0);
    if (c.receiver >= 0) {
      EXPECT_EQ(PassReceiver, c.receiver);
    }
  }
}

TEST_F(PassingTest, RestartReceivers) {
  struct Case {
    const char* what;
    uint8_t phase;
    bool mate;
    bool result;
    bool blind;
  } cases[] = {
      {"throw-in to a mate", gpThrowIn, true, true, false},
      {"throw-in with nobody", gpThrowIn, false, false, false},
      {"free kick with nobody", gpFreeKick, false, true, true},
      {"goalkeeper's ball with nobody", gpKeeperBall, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Team-mates far away (beyond 960 units), the goalkeeper beside him.
    for (int i = 0; i < 11; ++i) Put(Player(0, i), 0x40000 + i * 0x20000, 0x2C0000);
    Passer(0, 0x108000, 0x60000, 2);
    // He is nearer than player 7's 200 units, yet must not be chosen: the rows without a mate
    // expect no receiver at all, and the first row expects 7.
    Put(Player(0, 0), 0x108000 + 100 * Unit, 0x60000);
    if (c.mate) Put(Player(0, 7), 0x108000 + 200 * Unit, 0x60000);  // outside the facing: still taken
    GamePhase = c.phase;
    Controls[0].PlayerIndex = 5;
    PassSide = -1;
    Measure();
    EXPECT_EQ(Pass(0), c.result);
    EXPECT_EQ(PassSide, c.mate ? 0 : -1);
    if (c.mate) {
      EXPECT_EQ(PassReceiver, 7);
    }
    if (c.blind) {
      EXPECT_EQ(Ball.VZ, 1260);
    }
  }
}

class ShootingTest : public PassingTest {
 protected:
  // Side 0's player 5 on the ball at (x, y), facing d; goalkeeper 1 on his
  // line.
  TActor& Shooter(int32_t x, int32_t y, uint8_t d) {
    TActor& p = Passer(0, x, y, d);
    // Passer left the ball 2 units ahead; moving it to the shooter's own spot makes the distances
    // from the goal line exact.
    PutBall(x, y);
    Put(Player(1, 0), CentreX, GoalLine1);
    Measure();
    return p;
  }
  // Where the ball's line crosses the goal line.
  static double Crossing() { return Ball.X + double(Ball.VX) * (GoalLine1 - Ball.Y) / Ball.VY; }
};

TEST_F(ShootingTest, CloseRangeShotsAreWeaker) {
  struct Case {
    int32_t units;  // from the goal line
    // Inside 144 units the power is scaled by (units + 288) / 432, cut to a whole number and only
    // then multiplied by 45. At 100 units 388 * 300 / 432 is 269, giving 12105 instead of 13500.
    int32_t speed;
  } cases[] = {
      {150, 300 * 45},
      {143, (143 + 288) * 300 / 432 * 45},
      {100, (100 + 288) * 300 / 432 * 45},
      {10, (10 + 288) * 300 / 432 * 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Shooter(CentreX, GoalLine1 - c.units * Unit, 2);
    Shoot(0, 300);
    EXPECT_NEAR(Speed(Ball.VX, Ball.VY), c.speed, 1);
  }
  EXPECT_EQ(MatchStats[msShots][0], 4);
  EXPECT_EQ(FramesSinceShot, 0);
}

TEST_F(ShootingTest, APersonAimsAboutOnePostByHisFacing) {
  constexpr double Low0 = 0xFC000 - 0x12000, Low1 = 0xFC000, High0 = 0x114000, High1 = 0x114000 + 0x12000;
  // The expected post follows from where a line along the facing meets the goal line. From
  // 0x120000, which is 1152 units, facing 8 drifts 200 units lower on the way and arrives at 952.
  // That is below the middle at 1056, so the low post is right although he stands on the high
  // side.
  struct Case {
    int32_t x;
    uint8_t dir;
    bool low;
  } cases[] = {
      {CentreX, 2, false}, {CentreX - 0x8000, 2, true}, {0xA0000, 5, true}, {0x170000, 5, false},
      {0x120000, 8, true}, {CentreX, 3, false},         {CentreX, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " dir " << int(c.dir));
    Shooter(c.x, GoalLine1 - 200 * Unit, c.dir);
    Shoot(0, 300);
    const double x = Crossing();
    EXPECT_GE(x, (c.low ? Low0 : High0) - 1024);
    EXPECT_LE(x, (c.low ? Low1 : High1) + 1024);
  }
}

TEST_F(ShootingTest, AGoalkeeperOffHisLineGetsTheShotInTheMiddle) {
  Shooter(0xA0000, GoalLine1 - 200 * Unit, 5);
  // The table in the test above expects the low post from this spot and facing, so only the
  // goalkeeper, 512 units aside, explains a shot into the 48 units round the middle.
  Put(Player(1, 0), CentreX + 0x80000, GoalLine1);
  Shoot(0, 300);
  EXPECT_GE(Crossing(), 0x102000 - 1024);
  EXPECT_LE(Crossing(), 0x10E000 + 1024);
}

TEST_F(ShootingTest, RunningSpoilsTheAim) {
  TActor& p = Shooter(CentreX, GoalLine1 - 200 * Unit, 2);
  // The same seed before both shots gives them the same random draws, so the difference in VX
  // comes from the run and the changed Shooting.
  SeedRandom(7);
  Shoot(0, 300);
  const int32_t standing_vx = Ball.VX;
  p.VX = 5000;
  p.Shooting = 50;
  SeedRandom(7);
  Shoot(0, 300);
  EXPECT_GT(Ball.VX, standing_vx);
}

TEST_F(ShootingTest, TheComputerCanAimWideAndCopesWithAGoalkeeperLevelWithTheBall) {
  Controls[0].ControllerType = ctComputer;
  int wide = 0;
  // Even seeds put the goalkeeper level with the ball, where a line through the two runs parallel
  // to the goal line and has no crossing point to aim from.
  for (int seed = 0; seed < 200; ++seed) {
    SeedRandom(seed);
    TActor& p = Shooter(0xC0000, GoalLine1 - 300 * Unit, 3);  // no y part in his facing
    // The goalkeeper level with the ball, then ahead of it.
    Put(Player(1, 0), CentreX, seed % 2 == 0 ? Ball.Y : GoalLine1);
    p.BallControl = 110;
    Shoot(0, 300);
    // Crossing divides by VY, so a shot that does not move toward the goal has to stop the test
    // here.
    ASSERT_GT(Ball.VY, 0);
    const double x = Crossing();
    EXPECT_GE(x, 0x102000 - 0x30000 - 1024);
    EXPECT_LE(x, 0x10E000 + 0x30000 + 1024);
    wide += x < GoalMouthLow || x > GoalMouthHigh;
  }
  EXPECT_GT(wide, 0);
}

// A computer shooter who reads the goalkeeper aims at the side he leaves
// open: the mirror of where the line through him meets the goal line.
TEST_F(ShootingTest, TheComputerShootsAwayFromTheGoalkeepersSide) {
  Controls[0].ControllerType = ctComputer;
  for (const int32_t keeper_dx : {0x10000, -0x10000}) {
    SCOPED_TRACE(keeper_dx);
    for (int seed = 0; seed < 20; ++seed) {
      SeedRandom(seed);
      TActor& p = Shooter(CentreX, GoalLine1 - 200 * Unit, 2);
      p.BallControl = 110;  // always reads him
      // Shooter has just put him on the centre, so he is moved afterwards. At 64 units to the high
      // side the line through him meets the goal line at 1120; the mirror is 992, below the bound
      // of 1033.
      Put(Player(1, 0), CentreX + keeper_dx, GoalLine1);
      Shoot(0, 300);
      if (keeper_dx > 0) {
        EXPECT_LT(Crossing(), 0x102000 + 1024);
      } else {
        EXPECT_GT(Crossing(), 0x10E000 - 1024);
      }
    }
  }
}

}  // namespace
