#include <cstdlib>

#include "base/Counter.h"
#include "engine3d/VecMath.h"
#include "sim/Computer.h"
#include "sim/Passing.h"
#include "sim/Phases.h"
#include "sim/WorldSteps.h"
#include "tests/sim/SimFixture.h"

namespace {

// Side 0 is the computer; its active player 3 stands in the middle of the
// pitch and side 1's player 5 is its nearest opponent.
class Computer : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    BuildTrigTables();  // the square roots the controller reads
    Spread();
    FrameCount = 1;
    for (TControl& c : Controls) {
      c.ControllerType = ctComputer;
      c.ClaimPercent = 70;
      c.ReactionLag = 2;
      c.DribbleDamping = 3;
      c.SkillFactor = 99;
    }
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    Put(P(), 0x100000, 0x100000);
    Put(*Players[1][5], 0x110000, 0x140000);
    Ball = TBall{};
  }
  static TActor& P() { return *Players[0][3]; }
  static void BallAt(int32_t x, int32_t y) {
    Ball.X = x;
    Ball.Y = y;
    UpdateProximity();
  }
};

TEST_F(Computer, PressesNothingInTheOtherSidesRestart) {
  const uint8_t phases[] = {gpGoalKick, gpKeeperBall, gpFreeKick, gpPenalty, gpKickOff, gpCorner, gpThrowIn};
  for (uint8_t phase : phases) {
    SetUp();
    GamePhase = phase;
    PhaseTimer = phase == gpPenalty ? 100 : (phase == gpFreeKick ? 100 : 50);
    BallTeam = 1;
    RestartDir = 4;
    TControl& c = Controls[0];
    c.Dir = 7;
    c.PreferredDir = 5;
    c.KickPressed = c.KickReleased = c.PassPressed = c.PassHeld = c.PassReleased = true;
    ComputerControl(0);
    SCOPED_TRACE(int(phase));
    EXPECT_EQ(c.Dir, 7);
    EXPECT_EQ(c.PreferredDir, 5);
    EXPECT_FALSE(c.KickPressed || c.KickReleased || c.PassPressed || c.PassHeld || c.PassReleased);
  }
}

TEST_F(Computer, OwnRestarts) {
  TControl& c = Controls[0];
  BallTeam = 0;

  GamePhase = gpKickOff;
  ComputerControl(0);
  EXPECT_EQ(c.PreferredDir, 1);  // back

  GamePhase = gpThrowIn;
  RestartDir = 3;
  PhaseTimer = 49;
  ComputerControl(0);
  EXPECT_EQ(c.Dir, 3);
  EXPECT_FALSE(c.PassPressed);
  PhaseTimer = 50;
  ComputerControl(0);
  EXPECT_TRUE(c.PassPressed);
  EXPECT_FALSE(c.KickPressed);
  // A short throw that never gets away is thrown long in the end.
  PhaseTimer = 299;
  ComputerControl(0);
  EXPECT_FALSE(c.KickPressed);
  PhaseTimer = 300;
  ComputerControl(0);
  EXPECT_TRUE(c.KickPressed);

  GamePhase = gpGoalKick;
  PhaseTimer = 39;
  c.Dir = 7;
  ComputerControl(0);
  EXPECT_EQ(c.Dir, 8);  // its sideways part, forward
  EXPECT_FALSE(c.KickPressed || c.PassPressed);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SeedRandom(seed);
    const bool kick = Random(3) != 0;
    SeedRandom(seed);
    PhaseTimer = 40;
    ComputerControl(0);
    EXPECT_EQ(c.KickPressed, kick);
    EXPECT_EQ(c.PassPressed, !kick);
    EXPECT_EQ(c.PassHeld, !kick);
  }

  GamePhase = gpCorner;
  PhaseTimer = 50;
  Ball.X = 0x2A000;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SeedRandom(seed);
    const bool cross = Random(2) != 0;
    SeedRandom(seed);
    c.Dir = 0;
    ComputerControl(0);
    EXPECT_EQ(c.KickPressed, cross);
    EXPECT_EQ(c.PassPressed, !cross);
    EXPECT_EQ(c.Dir, cross ? 3 : 0);
  }
}

TEST_F(Computer, FreeKickShotAtTheFarPostOrAShortPass) {
  TControl& c = Controls[1];
  GamePhase = gpFreeKick;
  BallTeam = 1;
  PhaseTimer = 100;
  Ball.X = 0x100000;  // left of centre
  for (int32_t wall : {0, 1}) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      RestartParam = wall;
      SeedRandom(seed);
      const bool shot = wall != 0 && Random(50) < 25;
      SeedRandom(seed);
      ComputerControl(1);
      if (shot) {
        EXPECT_EQ(c.Dir, 1 + 3);
        EXPECT_EQ(c.PreferredDir, 6);
        EXPECT_TRUE(c.KickPressed && c.KickHeld);
      } else {
        EXPECT_EQ(c.Dir, 3);
        EXPECT_TRUE(c.PassPressed);
        EXPECT_FALSE(c.KickPressed);
      }
    }
  }
}

struct MarkerCase {
  int32_t offset;
  bool eligible;
};

TEST_F(Computer, PenaltyStrikesWhenTheMarkerIsCentredOrWellOut) {
  TControl& c = Controls[0];
  GamePhase = gpPenalty;
  BallTeam = 0;
  PhaseTimer = 61;
  // t = 12 |offset| / 5 against 0x6000 and 0x15000..0x24000.
  const MarkerCase cases[] = {
      {0, true},      {10239, true}, {10240, false}, {35840, false}, {35841, true},
      {-40000, true}, {61439, true}, {61440, false}, {90000, false},
  };
  for (const MarkerCase& m : cases) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      Actors[PenaltyMarkerSlot].X = 0x108000 + m.offset;
      SeedRandom(seed);
      const bool kick = m.eligible && Random(3) == 0;
      const int32_t u = Random(300);
      SeedRandom(seed);
      c.Dir = 2;
      ComputerControl(0);
      EXPECT_EQ(c.KickPressed, kick) << m.offset;
      EXPECT_TRUE(c.KickHeld);
      EXPECT_EQ(c.DecisionCountdown, 5);
      EXPECT_EQ(c.Dir, u < 100 ? 6 : (u < 200 ? 3 : 2));
      EXPECT_EQ(c.PreferredDir, c.Dir);
    }
  }
  // Not before 61 frames.
  PhaseTimer = 60;
  Actors[PenaltyMarkerSlot].X = 0x108000;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SeedRandom(seed);
    ComputerControl(0);
    EXPECT_FALSE(c.KickPressed);
  }
}

struct CrossingCase {
  int32_t x;
  uint8_t dir;
};

TEST_F(Computer, AftertouchBendsTheBallTowardABandInsideThePosts) {
  const CrossingCase cases[] = {
      {900000, 3},   {992870, 3},  {992871, 0},  {1002701, 0}, {1002702, 6}, {1050000, 6},
      {0x108000, 0}, {1100000, 3}, {1159986, 3}, {1159987, 0}, {1169817, 0}, {1169818, 6},
  };
  TControl& c = Controls[0];
  for (const CrossingCase& k : cases) {
    BallTeam = 0;
    Ball.VX = 0;
    Ball.VY = 5000;
    BallAt(k.x, 0x280000);  // heading straight at goal 1
    c.Aftertouch = 200;
    c.RunCounter = 7;
    c.DecisionCountdown = 3;
    c.KickHeld = true;
    c.PreferredDir = 2;
    ComputerControl(0);
    EXPECT_EQ(c.Dir, k.dir) << k.x;
    EXPECT_EQ(c.PreferredDir, k.dir) << k.x;
    EXPECT_EQ(c.RunCounter, 7);  // steering only: the counters stand still
    EXPECT_EQ(c.DecisionCountdown, 3);
    EXPECT_TRUE(c.KickHeld);
  }
  // At 65 or less the lift is let go and play goes on.
  c.Aftertouch = 65;
  ComputerControl(0);
  EXPECT_FALSE(c.KickHeld);
  EXPECT_EQ(c.RunCounter, 8);
}

struct ChallengeCase {
  int32_t dx, dy;  // pitch units from the player
  bool pressed;
  uint8_t dir;
};

TEST_F(Computer, ChallengeOnlyAlongTheEightDirections) {
  const ChallengeCase cases[] = {
      {0, 0, true, 6},   {10, 0, true, 3},  {0, -10, true, 1},  {10, 10, true, 5}, {-10, 10, true, 8},
      {10, -1, true, 3}, {1, -10, true, 1}, {-9, -10, true, 7}, {4, 5, false, 0},  {5, 4, false, 0},
      {1, 4, false, 0},  {4, 1, false, 0},  {-2, 8, false, 0},  {3, 1, false, 0},
  };
  for (const ChallengeCase& k : cases) {
    SetUp();
    BallAt(P().X, P().Y - 20 * 1024);
    ASSERT_EQ(ActiveActor[0], &P());
    TControl& c = Controls[0];
    c.Dir = 0;
    const bool pressed = TryChallenge(0, P().X + k.dx * 1024, P().Y + k.dy * 1024);
    EXPECT_EQ(pressed, k.pressed) << k.dx << "," << k.dy;
    EXPECT_EQ(c.KickPressed, k.pressed);
    EXPECT_EQ(c.Dir, k.dir);
    EXPECT_EQ(P().Running, k.pressed);
  }
}

TEST_F(Computer, ThroughBallFindsTheFirstRunnerBetween576And960Units) {
  BallAt(0x100000, 0x80000);
  // Straight up the pitch from the ball: too near, the runner, a later one,
  // too far.
  Put(*Players[0][1], 0x100000, 0x80000 + 1000 * 1024);
  Put(*Players[0][2], 0x100000, 0x80000 + 500 * 1024);
  Put(*Players[0][4], 0x100000, 0x80000 + 700 * 1024);
  Put(*Players[0][6], 0x100000, 0x80000 + 800 * 1024);
  UpdateProximity();
  PassSide = -1;
  ASSERT_TRUE(ThroughBall(0, 2));
  EXPECT_EQ(PassReceiver, 4);
  EXPECT_EQ(PassSide, 0);
  EXPECT_EQ(PassTimer, 70);
  EXPECT_EQ(PassDist, 32 * BallDist[0][4]);
  EXPECT_EQ(PassTarget[0], Ball.X);
  EXPECT_EQ(PassTarget[1], Ball.Y + 912 * 1024);
  // Nobody that way: nothing changes.
  PassSide = -1;
  PassTimer = 5;
  EXPECT_FALSE(ThroughBall(0, 1));
  EXPECT_EQ(PassSide, -1);
  EXPECT_EQ(PassTimer, 5);
}

// At the ball with an opponent ahead and to the right: the dodge, when it
// runs, takes the y part of the preferred direction instead of forward. A
// skill so high that the dodge bound M is not positive always considers it.
TEST_F(Computer, DodgeWithANonPositiveBoundIsAlwaysConsidered) {
  for (int32_t skill : {99, 250}) {
    int dodges = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      SetUp();
      TControl& c = Controls[0];
      c.SkillFactor = skill;
      BallTeam = 0;
      BallAt(0x100000, 0x101400);
      c.RunCounter = 30;
      c.PreferredDir = 4;
      const int32_t h = BallDist[1][ActivePlayer[1]];
      ASSERT_GE(h, 20736);  // no pressure play
      const int32_t m = 921 - 5 * skill - 4 * P().BallControl;
      SeedRandom(seed);
      Random(h);  // pressure
      Random(7);  // look-ahead
      const bool considered = m <= 0 || Random(m) < 20;
      const bool dodge = considered && Random(h) < 5184;
      SeedRandom(seed);
      ComputerControl(0);
      EXPECT_EQ(c.Dir, dodge ? 7 : 8) << skill << " " << seed;
      dodges += dodge;
    }
    if (skill == 250) {
      EXPECT_GT(dodges, 5);
    }
  }
}

// Side 0 at the ball near goal 1, the opposing goalkeeper off his line (so
// only the chance draw decides) and the opponents' nearest man `gap` units
// up the pitch from the ball: S is his squared distance plus GoalDist[1].
class ComputerShot : public Computer {
 protected:
  int32_t Setup(int32_t x, int32_t y, int32_t gap) {
    for (int i = 1; i <= 10; ++i) Put(*Players[1][i], 0x40000 + i * 0x10000, 0x80000);
    Put(*Players[1][0], 0x40000, 0x2D0000);
    Put(P(), x, y - 0x800);
    Put(*Players[1][5], x, y - gap * 1024);
    BallTeam = 0;
    BallAt(x, y);
    EXPECT_EQ(ActiveActor[0], &P());
    return BallDist[1][ActivePlayer[1]] + GoalDist[1];
  }
};

// The chance is 60 in SqrtTable[S / 4]; past the table's end it reads the
// rounded root itself (neither wrapped to 8 bits nor clamped to the last
// entry, both of which would make the shot certain).
TEST_F(ComputerShot, ChanceReadsTheRootOfAQuarterOfS) {
  struct Case {
    int32_t y, gap, root;
  };
  const Case cases[] = {
      {0x2A1000, 100, 136},  // S / 4 = 18376, inside the table
      {0x2A1000, 544, 300},  // S / 4 = 89860, past its end
      {0x2CC000, 60, 50},    // a root of 60 or less: always
  };
  for (const Case& k : cases) {
    int shots = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      SetUp();
      const int32_t s = Setup(0x108000, k.y, k.gap);
      ASSERT_EQ(SqrtAt(s / 4), k.root) << s;
      SeedRandom(seed);
      const bool shot = Random(k.root) < 60;
      SeedRandom(seed);
      ComputerControl(0);
      EXPECT_EQ(Controls[0].KickPressed, shot) << k.gap << " seed " << seed;
      shots += shot;
    }
    if (k.root <= 60) {
      EXPECT_EQ(shots, 60);
    }
  }
}

struct AimCase {
  int32_t x;
  uint8_t dir;
};

// Within 120 units of the goal (S < 14400) straight at it; farther out by
// where the player stands across the pitch.
TEST_F(ComputerShot, AimsByThePlayersPlaceAcrossThePitch) {
  const AimCase cases[] = {
      {0x138000, 6}, {0x132000, 8}, {0x120000, 8}, {0x11A000, 2}, {0x108000, 2},
      {0xF6000, 2},  {0xF0000, 5},  {0xDE000, 5},  {0xD0000, 3},
  };
  for (const AimCase& k : cases) {
    bool shot = false;
    for (uint64_t seed = 1; seed <= 40 && !shot; ++seed) {
      SetUp();
      ASSERT_GE(Setup(k.x, 0x2A1000, 100), 14400);
      SeedRandom(seed);
      ComputerControl(0);
      shot = Controls[0].KickPressed;
      if (!shot) continue;
      EXPECT_EQ(Controls[0].Dir, k.dir) << std::hex << k.x;
      EXPECT_EQ(Controls[0].PreferredDir, k.dir);
      EXPECT_TRUE(Controls[0].KickHeld);
      EXPECT_EQ(P().VX, 2 * DirVec[k.dir].x / 3);  // the lunge
      EXPECT_EQ(P().VY, 2 * DirVec[k.dir].y / 3);
    }
    EXPECT_TRUE(shot) << std::hex << k.x;
  }
  SetUp();
  ASSERT_LT(Setup(0x130000, 0x2CC000, 60), 14400);
  ComputerControl(0);
  EXPECT_TRUE(Controls[0].KickPressed);
  EXPECT_EQ(Controls[0].Dir, 2);
}

// Beyond the back of the net a good shooter cuts the ball back across;
// otherwise he keeps the ball with the pass button.
TEST_F(ComputerShot, BeyondTheNetCutsBackOrHoldsTheBall) {
  for (int32_t x : {0x100000, 0x110000}) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      SetUp();
      const int32_t s = Setup(x, 0x2F0000, 60);
      P().Shooting = 80;
      Controls[0].Dir = 4;
      SeedRandom(seed);
      const bool shot = Random(SqrtAt(s / 4)) < 60;
      const bool cut = shot && Random(50) < 30;
      SeedRandom(seed);
      ComputerControl(0);
      if (!shot) continue;
      const TControl& c = Controls[0];
      EXPECT_EQ(c.KickPressed, cut) << seed;
      EXPECT_EQ(c.PassPressed && c.PassHeld, !cut);
      EXPECT_EQ(c.Dir, cut ? (x > 0x108000 ? 8 : 5) : 4);
      EXPECT_EQ(c.PreferredDir, c.Dir);
    }
  }
}

TEST_F(Computer, AChasingSideRedecidesEverySixFrames) {
  BallTeam = 1;
  Ball.VX = 0;
  BallAt(0x100000, 0x180000);  // far from player 3
  TControl& c = Controls[0];
  c.DecisionCountdown = 0;
  ComputerControl(0);
  EXPECT_EQ(c.DecisionCountdown, 6);
  EXPECT_NE(c.Dir, 0);
  const uint8_t dir = c.Dir;
  for (int n = 0; n < 5; ++n) {
    c.Dir = 0;
    ComputerControl(0);
    EXPECT_EQ(c.Dir, 0);  // the previous decision stands
  }
  ComputerControl(0);
  EXPECT_EQ(c.Dir, dir);
}

}  // namespace
