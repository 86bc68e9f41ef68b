#include <algorithm>
#include <cmath>
#include <cstdlib>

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

}  // namespace
