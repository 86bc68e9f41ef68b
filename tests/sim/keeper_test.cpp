#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine3d/VecMath.h"
#include "sim/Goalkeepers.h"
#include "sim/WorldSteps.h"
#include "tests/sim/SimFixture.h"

namespace {

// Goalkeeper 0 on his line; the ball in his half; open play.
class Keeper : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Spread();
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    KeeperWait = 0;
    KeeperClock = 100;
    FramesSinceShot = 100;
    Put(K(), 0x108000, 0x34000);
    K().Dir = 2;
    BuildTrigTables();
  }
  static TActor& K() { return *Keepers[0]; }
  // The ball at an offset from the keeper, with a velocity; the distances
  // measured and the history filled with this flight.
  static void BallAt(int32_t dx, int32_t dy, int32_t z, int32_t vx, int32_t vy, int32_t vz = 0) {
    Ball = TBall{};
    Ball.X = K().X + dx;
    Ball.Y = K().Y + dy;
    Ball.Z = z;
    Ball.VX = vx;
    Ball.VY = vy;
    Ball.VZ = vz;
    for (int i = 0; i < 16; ++i) {
      Ball.HistX[i] = Ball.X;
      Ball.HistY[i] = Ball.Y;
      Ball.HistVX[i] = vx;
      Ball.HistVY[i] = vy;
      Ball.HistVZ[i] = vz;
    }
    UpdateProximity();
  }
  static void Diving() {
    K().Action = acDiveLow0;
    K().Dir = 3;
    K().Frame = ActionSets[akKeeper][acDiveLow0].FirstFrame;
  }
};

struct HandlingCase {
  const char* what;
  uint8_t ball_team;
  uint8_t ball_player;
  int32_t x_offset;  // from the centre of the goal
  bool caught;
};

TEST_F(Keeper, HandlesOnlyInHisAreaAndNeverABackPass) {
  const HandlingCase cases[] = {
      {"an opponent's ball", 1, 7, 0, true},
      {"his own touch", 0, 0, 0, true},
      {"a back-pass", 0, 4, 0, false},
      {"outside the area", 1, 7, -0x90000, false},
  };
  for (const HandlingCase& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    K().X += c.x_offset;
    BallTeam = c.ball_team;
    BallPlayer = c.ball_player;
    BallAt(4 * 1024, 4 * 1024, 0, 500, -500);
    RunGoalkeepers();
    EXPECT_EQ(GamePhase, c.caught ? gpKeeperBall : gpOpenPlay);
    EXPECT_EQ(BallTeam, 0);
    if (c.caught) {
      EXPECT_EQ(Ball.VX, 0);
      EXPECT_EQ(Ball.VY, 0);
      EXPECT_EQ(RestartParam, 0);
    } else {
      EXPECT_EQ(Ball.VZ, 3650);  // kicked clear up the pitch
      EXPECT_GT(Ball.VY, 0);
    }
  }
}

TEST_F(Keeper, OutsideTheAreaHePunchesAndTheAttemptCountsAsAShot) {
  BallTeam = 1;
  BallPlayer = 6;
  K().X = 0x70000;  // outside the area: he clears
  BallAt(3 * 1024, 3 * 1024, 20000, 0, -3000);
  RunGoalkeepers();
  EXPECT_EQ(Ball.VZ, 100);  // a punch at that height
  EXPECT_EQ(BallPlayer, 0);
  EXPECT_EQ(MatchStats[msShots][1], 1);
}

TEST_F(Keeper, AFastShotPassesThroughADivingKeeper) {
  Diving();
  BallTeam = 1;
  const int32_t limit = K().BallControl + 100;
  // SpeedSq exactly at the limit: untouched.
  const int32_t fast = static_cast<int32_t>(std::ceil(std::sqrt(double(limit)))) * 1024;
  BallAt(0, 0, 0, 0, -fast);
  ASSERT_GE(Ball.SpeedSq, limit);
  RunGoalkeepers();
  EXPECT_EQ(Ball.VY, -fast);
  EXPECT_EQ(KeeperWait, 0);
  EXPECT_EQ(BallTeam, 1);
  // Just slower than that: he gets to it.
  BallAt(0, 0, 0, 0, -(static_cast<int32_t>(std::sqrt(double(limit - 1))) * 1024));
  ASSERT_LT(Ball.SpeedSq, limit);
  RunGoalkeepers();
  EXPECT_EQ(KeeperWait, 10);
  EXPECT_EQ(BallTeam, 0);
}

TEST_F(Keeper, AHighBallIsTippedOver) {
  Diving();
  BallTeam = 1;
  BallAt(0, 0, 60000, 3000, -9000, -200);
  ASSERT_LT(Ball.SpeedSq, K().BallControl + 100);
  RunGoalkeepers();
  EXPECT_EQ(GamePhase, gpOpenPlay);
  EXPECT_EQ(Ball.VZ, 100 + 500 + 1500);  // rises
  EXPECT_EQ(Ball.VX, 1500 + 2250);       // on along his dive
  EXPECT_EQ(Ball.VY, -1000);
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(BallPlayer, 0);
}

TEST_F(Keeper, ABallBehindHisDiveIsDeflectedBack) {
  Diving();
  BallTeam = 1;
  // Behind a dive toward +x, low: it comes off him, not caught.
  BallAt(-7 * 1024, 0, 0, 0, -4000);
  RunGoalkeepers();
  EXPECT_EQ(GamePhase, gpOpenPlay);
  EXPECT_EQ(Ball.VY, 4000 / 3);
}

TEST_F(Keeper, DivesAtAShotHeCannotRunToSizedFromTheFlight) {
  BallTeam = 1;
  // Ten frames from his line, crossing 40 units to his right.
  BallAt(0, 80000, 0, 4000, -8000);
  RunGoalkeepers();
  ASSERT_EQ(K().Action, acDiveLow0);
  EXPECT_EQ(K().Dir, 3);
  EXPECT_EQ(KeeperClock, 0);
  EXPECT_EQ(K().VX, 0);
  EXPECT_TRUE(K().Running);
  const int32_t reach = std::min(40000 / (K().Speed * 46), (K().BallControl + 150) / 25);
  const int32_t l = std::min(reach, 12);
  const TActionEntry& e = ActionSets[akKeeper][acDiveLow0];
  EXPECT_EQ(e.LastFrame, e.FirstFrame + l);
  EXPECT_EQ(e.HoldFrame, e.FirstFrame + l);
  EXPECT_EQ(e.EndMode, l + 10);
  EXPECT_EQ(e.StopLead, l / 2 + 8);
}

TEST_F(Keeper, OnlyTheKeeperOfTheBallsHalfThinks) {
  TActor& other = *Keepers[1];
  other.Dir = 8;
  other.Running = true;
  BallTeam = 1;
  BallAt(0, 80000, 0, 0, 0);
  RunGoalkeepers();
  EXPECT_EQ(other.Dir, 8);
  EXPECT_TRUE(other.Running);
}

TEST_F(Keeper, FarFromGoalHeDoesNothing) {
  K().Y = 0x100000;
  K().Dir = 8;
  BallAt(0, 0, 0, 0, 0);
  Ball.Y = 0x170000;
  UpdateProximity();
  ASSERT_GT(GoalDist[0], 451584);
  RunGoalkeepers();
  EXPECT_EQ(K().Dir, 8);
}

// A dive decided on the ball as he saw it 12 frames ago (a poor goalkeeper)
// is sized and aimed from the ball as it is now. A sharp one, reacting a
// frame late, sees the same shot in time to run to it.
TEST_F(Keeper, ASlowKeeperDivesLateOnTheOldFlightSizedFromThePresentOne) {
  struct Case {
    const char* what;
    uint8_t rating;  // 10: a delay of 12 frames; 110: of 1
    bool dives;
  } cases[] = {{"slow to react", 10, true}, {"quick to react", 110, false}};
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    BallTeam = 1;
    K().BallControl = c.rating;
    K().Speed = 100;  // runs 4600 a frame
    // Then: 20 frames from his line, crossing it 48000 to his right (10
    // frames' run). Now: 10 frames away, crossing 20000 to his left.
    BallAt(0, 160 * 1024, 0, 2400, -8192);
    Ball.Y = K().Y + 61440;
    Ball.VX = -2000;
    Ball.VY = -6144;
    UpdateProximity();
    RunGoalkeepers();
    if (!c.dives) {
      EXPECT_EQ(K().Action, acRun);
      continue;
    }
    ASSERT_EQ(K().Action, acDiveLow0);
    EXPECT_EQ(K().Dir, 6);  // toward where the ball now goes
    const TActionEntry& e = ActionSets[akKeeper][acDiveLow0];
    EXPECT_EQ(e.LastFrame, e.FirstFrame + 4);  // 20000 / 4600
    EXPECT_EQ(e.EndMode, 14);
    EXPECT_EQ(e.StopLead, 10);
  }
}

// What a diving goalkeeper does with a ball he reaches: the catch hands over
// to the goalkeeper's ball with the ball on the side he dived to; a ball he
// may not or cannot hold is pushed wide.
TEST_F(Keeper, ADivingKeeperCatchesOrPushesWide) {
  struct Case {
    const char* what;
    uint8_t dir;
    uint8_t ball_team, ball_player;
    int32_t speed_sq_over_rating;  // SpeedSq - BallControl
    bool caught;
  } cases[] = {
      {"a slow shot, diving to +x", 3, 1, 7, -60, true},
      {"a slow shot, diving to -x", 6, 1, 7, -60, true},
      {"a back-pass", 3, 0, 4, -60, false},
      {"too hot to hold", 6, 1, 7, 50, false},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    Diving();
    K().Dir = c.dir;
    BallTeam = c.ball_team;
    BallPlayer = c.ball_player;
    const int32_t speed_sq = K().BallControl + c.speed_sq_over_rating;
    const int32_t vy = -static_cast<int32_t>(std::ceil(std::sqrt(double(speed_sq)))) * 1024;
    BallAt(0, 0, 0, 1024, vy, 40);
    ASSERT_LT(Ball.SpeedSq, K().BallControl + 100);
    // Within reach; always held (Random(rating) + 50 >= SpeedSq) or never.
    if (c.speed_sq_over_rating < 0)
      ASSERT_LE(Ball.SpeedSq, 50);
    else
      ASSERT_GE(Ball.SpeedSq, K().BallControl + 50);
    RunGoalkeepers();
    EXPECT_EQ(KeeperWait, 10);
    EXPECT_EQ(BallTeam, 0);
    if (c.caught) {
      EXPECT_EQ(GamePhase, gpKeeperBall);
      EXPECT_EQ(RestartParam, c.dir == 3 ? 0x3000 : -0x3000);
      EXPECT_EQ(BallPlayer, 0);
      EXPECT_EQ(PrevBallPlayer, 7);
      EXPECT_EQ(Ball.VX, 0);
      EXPECT_EQ(Ball.VY, 0);
      continue;
    }
    EXPECT_EQ(GamePhase, gpOpenPlay);
    EXPECT_EQ(Ball.VX, (c.dir == 3 ? 1 : -1) * (512 + std::abs(vy / 2)));
    EXPECT_EQ(Ball.VY, -(vy / 5));
    EXPECT_EQ(Ball.VZ, 20);
    EXPECT_EQ(BallPlayer, c.ball_team == 0 ? c.ball_player : 0);
    EXPECT_EQ(KeeperClock, c.ball_team == 0 ? 30 : 100);
  }
}

// On his feet in his area a slow ball is always caught and one at least 50
// faster than his rating always parried.
TEST_F(Keeper, OnHisFeetHeCatchesASlowBallAndParriesAHotOne) {
  for (const bool hot : {false, true}) {
    SetUp();
    SCOPED_TRACE(hot ? "hot" : "slow");
    BallTeam = 1;
    BallPlayer = 7;
    const int32_t speed_sq = hot ? K().BallControl + 60 : 49;
    const int32_t vy = -static_cast<int32_t>(std::sqrt(double(speed_sq))) * 1024;
    BallAt(0, 8 * 1024, 1000, 2000, vy, 300);
    RunGoalkeepers();
    EXPECT_EQ(BallTeam, 0);
    EXPECT_EQ(BallPlayer, 0);
    if (hot) {
      EXPECT_EQ(GamePhase, gpOpenPlay);
      EXPECT_EQ(Ball.VY, -(vy / 4));
      EXPECT_EQ(Ball.VX, 400);
      EXPECT_EQ(Ball.VZ, 60);
      EXPECT_EQ(KeeperClock, 30);
    } else {
      EXPECT_EQ(GamePhase, gpKeeperBall);
      EXPECT_EQ(RestartParam, 0);
      EXPECT_EQ(Ball.VY, 0);
      EXPECT_EQ(Ball.Y, (2 * K().Y + K().Y + 8 * 1024) / 3);
    }
  }
}

// A loose ball in front of goal: he comes for it unless a team-mate is on
// it; then he keeps his line, shaded toward the ball's side.
TEST_F(Keeper, RushesOutToALooseBallUnlessATeamMateIsOnIt) {
  struct Case {
    const char* what;
    bool mate_on_ball;
    int32_t ball_dx;
  } cases[] = {
      {"nobody on it", false, 0},
      {"a team-mate on it", true, 0},
      {"a team-mate on it, ball to his right", true, 0x60000},
      {"a team-mate on it, ball to his left", true, -0x60000},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    K().Y = GoalLine0;  // on his line
    BallTeam = 1;
    BallAt(c.ball_dx, 100 * 1024, 0, 0, 0);
    if (c.mate_on_ball) Put(*Players[0][5], Ball.X + 10 * 1024, Ball.Y);
    UpdateProximity();
    RunGoalkeepers();
    if (!c.mate_on_ball) {
      EXPECT_TRUE(K().Running);
      EXPECT_EQ(K().Dir, 2);  // out toward the ball
      continue;
    }
    EXPECT_FALSE(K().Running);
    EXPECT_EQ(K().Dir, 2);  // facing up the pitch
    EXPECT_EQ(K().VX, c.ball_dx == 0 ? 0 : (c.ball_dx > 0 ? 682 : -682));
  }
}

}  // namespace
