/*
 * Drives the per-frame steps of the match simulation one at a time and compares the results with
 * integers worked out by hand. The tests write straight into shared globals such as the ball, the
 * player tables and the phase timer, call a single step, then read the globals back, so anything
 * left unset comes from the fixture. Positions are fixed point with 1024 to a unit, while
 * distances are squared whole units. Expected values repeat the integer divisions in the order the
 * step makes them, because each division truncates.
 */
#include "sim/WorldSteps.h"

#include "tests/sim/SimFixture.h"

namespace {

class Proximity : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Spread();
    // A default ball each time, so a test sets only the fields it is about.
    Ball = TBall{};
    Ball.X = 0x100000;
    Ball.Y = 0x180000;
  }
};

// Three players stand 10 units off, and the higher index is placed first, so the tie must be
// settled by index and not by order of placement.
TEST_F(Proximity, EqualDistancesGoToTheLowerIndex) {
  Put(*Players[0][5], Ball.X + 10 * 1024, Ball.Y);
  Put(*Players[0][3], Ball.X - 10 * 1024, Ball.Y);
  Put(*Players[0][8], Ball.X, Ball.Y + 10 * 1024);
  UpdateProximity();
  EXPECT_EQ(ActivePlayer[0], 3);
  // Ball distances are the squared units plus one: 10 * 10 + 1 = 101.
  EXPECT_EQ(NearestDist[0], 101);
  EXPECT_EQ(BallDist[0][5], 101);
  EXPECT_EQ(Controls[0].PlayerIndex, 3);
  EXPECT_EQ(ActiveActor[0], Players[0][3]);
}

TEST_F(Proximity, GoalkeeperIsNeverActive) {
  Put(*Keepers[1], Ball.X, Ball.Y);                  // on the ball
  Put(*Players[1][9], Ball.X + 300 * 1024, Ball.Y);  // beyond 216 units
  UpdateProximity();
  // The added one keeps the distance above zero even right on the ball.
  EXPECT_EQ(BallDist[1][0], 1);
  EXPECT_GE(ActivePlayer[1], 1);
  EXPECT_EQ(ActivePlayer[1], PredNearest[1]);
  EXPECT_EQ(NextPlayer[1], PredSecond[1]);
}

TEST_F(Proximity, FarActivePlayerGivesWayToThePredictedBall) {
  // The ball runs toward player 2 of side 0; player 6 is nearer now but
  // both are beyond 216 units.
  Put(*Players[0][6], Ball.X, Ball.Y - 220 * 1024);
  Put(*Players[0][2], Ball.X, Ball.Y + 400 * 1024);
  Ball.VY = 20 * 1024;  // 300 units in 15 frames
  // Player 2 ends up 400 - 300 = 100 units from the predicted ball and player 6 ends up 220 + 300
  // = 520 away, so player 2 takes over.
  UpdateProximity();
  EXPECT_EQ(Ball.PredY, Ball.Y + 15 * 20 * 1024);
  EXPECT_EQ(PredNearest[0], 2);
  EXPECT_EQ(ActivePlayer[0], 2);
  // The nearest distance goes with the choice: it is measured to the predicted ball here, not to
  // the present one.
  EXPECT_EQ(NearestDist[0], PredDist[0][2]);
  EXPECT_EQ(Ball.SpeedSq, 400);
}

TEST_F(Proximity, DivingGoalkeeperMeasuresAcrossAtHalf) {
  TActor& k = *Keepers[0];
  Put(k, Ball.X + 40 * 1024, Ball.Y + 3 * 1024);
  k.Action = acDiveLow0;
  Ball.Z = 10000;
  UpdateProximity();
  // Halving the x distance lets a diving goalkeeper reach further sideways. Here 532 - 512 = 20,
  // and the height term is 24133 / 6000 = 4, so the total is 400 + 9 + 16 + 1 = 426.
  const int32_t across = (k.X >> 11) - ((Ball.X >> 10) >> 1);
  const int32_t height = (34133 - 10000) / 6000;
  EXPECT_EQ(BallDist[0][0], across * across + 3 * 3 + height * height + 1);
}

TEST_F(Proximity, GoalAndRefereeDistances) {
  // The distance runs to the nearest point of the goal mouth, which spans 960 to 1152 units in x,
  // on lines at 192 and 2944 in y. Between the posts the x part is zero. For x = 0x140000, which
  // is 1280 units, it is 1280 - 1152 = 128.
  struct Case {
    int32_t x, y, goal0, goal1;
  } cases[] = {
      {CentreX, HalfwayY, 1376 * 1376 + 1, 1376 * 1376 + 1},
      {0x140000, 0x40000, 128 * 128 + 64 * 64 + 1, 128 * 128 + 2688 * 2688 + 1},
      {0xE0000, 0x2E0000, 64 * 64 + 2752 * 2752 + 1, 64 * 64 + 1},
      {GoalMouthHigh, GoalLine1, 2752 * 2752 + 1, 1},  // on the post: inside the mouth
  };
  for (const auto& c : cases) {
    Ball.X = c.x;
    Ball.Y = c.y;
    UpdateProximity();
    EXPECT_EQ(GoalDist[0], c.goal0) << std::hex << c.x << "," << c.y;
    EXPECT_EQ(GoalDist[1], c.goal1) << std::hex << c.x << "," << c.y;
  }
  Put(*Officials[0], Ball.X + 3 * 1024, Ball.Y - 4 * 1024);
  UpdateProximity();
  // 3 * 3 + 4 * 4 + 1, by the same rule as the ball distances.
  EXPECT_EQ(RefereeDist, 26);
}

TEST_F(Proximity, LooseBallRule) {
  // The value changes sides only when the other side is nearer, the holder is at least 24 units
  // away and the ball is slow. The last case would pass to side 1 on distance alone, but a ball at
  // 12 units a frame leaves the value as it was.
  struct Case {
    const char* what;
    int32_t speed_vy;  // ball velocity along y
    uint8_t loose_before;
    int32_t side0_units, side1_units;  // nearest outfield distance to the ball
    uint8_t loose_after;
  } cases[] = {
      {"side 1 nearer, side 0 far", 0, 0, 30, 10, 1},        {"side 0 nearer", 0, 1, 10, 30, 0},
      {"holder still within 24 units", 0, 0, 23, 5, 0},      {"holder at 24 units loses it", 0, 0, 24, 5, 1},
      {"fast ball keeps the value", 12 * 1024, 0, 40, 5, 0},
  };
  for (const auto& c : cases) {
    // Clears away the players whom the previous case put near the ball.
    Spread();
    LooseBallTeam = c.loose_before;
    Ball.VY = c.speed_vy;
    Ball.VX = 0;
    Put(*Players[0][4], Ball.X + c.side0_units * 1024, Ball.Y);
    Put(*Players[1][4], Ball.X - c.side1_units * 1024, Ball.Y);
    UpdateProximity();
    EXPECT_EQ(LooseBallTeam, c.loose_after) << c.what;
  }
}

TEST_F(Proximity, ActiveGapBetweenTheTwoActivePlayers) {
  Put(*Players[0][4], Ball.X + 5 * 1024, Ball.Y);
  Put(*Players[1][7], Ball.X - 7 * 1024, Ball.Y);
  UpdateProximity();
  // The two stand on opposite sides of the ball, 5 + 7 = 12 units apart.
  EXPECT_EQ(ActiveGap, 144 + 1);
}

class Separation : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Spread();
  }
};

TEST_F(Separation, FreeRunnersArePushedApartWithJitter) {
  TActor& a = *Players[0][2];
  TActor& b = *Players[1][3];
  Put(a, 0x100000, 0x100000);
  Put(b, 0x100000 + 10 * 1024, 0x100000);
  a.Strength = 30;
  b.Strength = 130;
  SeedRandom(5);
  // Draws the jitter in advance, x before y as the step does. Seeding again makes the step draw
  // the same two numbers, which holds only while this pair is the first to ask for any.
  const int32_t jx = Random(4096), jy = Random(4096);
  SeedRandom(5);
  SeparateActors();
  // The push weakens with the squared gap: 10 units give a divisor of 3 * 100 + 1 = 301.
  const int32_t d = 100, dd = 3 * d + 1;
  const int32_t rx = jx - 10 * 1024 - 2048, ry = jy - 2048;
  // The weaker player takes twice the push, 200 against 100, and the two are sent in opposite
  // directions.
  EXPECT_EQ(a.VX, rx * 200 / dd);
  EXPECT_EQ(a.VY, ry * 200 / dd);
  EXPECT_EQ(b.VX, -(rx * 100 / dd));
  EXPECT_EQ(b.VY, -(ry * 100 / dd));
  // Unlike the ball distances, these squares have no one added. The marking table is filled from
  // both sides, indexed by side, own player, then opponent.
  EXPECT_EQ(a.NearestSq, 100);
  EXPECT_EQ(MarkDist[0][2][3], 100);
  EXPECT_EQ(MarkDist[1][3][2], 100);
}

TEST_F(Separation, PushStopsGrowingBelowNineUnits) {
  TActor& a = *Players[0][2];
  TActor& b = *Players[0][3];
  Put(a, 0x100000, 0x100000);
  Put(b, 0x100000, 0x100000 + 5 * 1024);
  a.Strength = b.Strength = 100;
  SeedRandom(9);
  const int32_t jx = Random(4096), jy = Random(4096);
  SeedRandom(9);
  SeparateActors();
  // At 5 units the squared gap would be 25, but it is raised to 9 * 9 = 81, so the divisor never
  // falls below 244. With equal strengths the factor is 130.
  const int32_t dd = 3 * 81 + 1;
  EXPECT_EQ(a.VX, (jx - 2048) * 130 / dd);
  EXPECT_EQ(a.VY, (jy - 5 * 1024 - 2048) * 130 / dd);
}

// A push needs some gap to give it a direction, a gap short of 18 units, and both players running
// freely.
TEST_F(Separation, NoPushOnTheSameSpotOrOutsideFreeRunning) {
  struct Case {
    const char* what;
    int32_t gap_units;
    int32_t action_b;
  } cases[] = {{"same spot", 0, acRun}, {"eighteen units", 18, acRun}, {"sliding", 5, acSlide}};
  for (const auto& c : cases) {
    Spread();
    TActor& a = *Players[0][2];
    TActor& b = *Players[1][3];
    Put(a, 0x100000, 0x100000);
    Put(b, 0x100000 + c.gap_units * 1024, 0x100000);
    b.Action = c.action_b;
    SeedRandom(1);
    SeparateActors();
    EXPECT_EQ(a.VX, 0) << c.what;
    EXPECT_EQ(b.VY, 0) << c.what;
    SeedRandom(1);
    const int32_t first = Random(1000);
    SeedRandom(1);
    EXPECT_EQ(Random(1000), first);
    b.Action = acRun;
  }
}

TEST_F(Separation, MarkingFollowsThePlayersTableAfterTheChangeOfEnds) {
  // Swaps only the pointers, so each side's table now holds the other side's actors. The marking
  // distances must go by table position and not by where an actor is stored.
  for (int i = 0; i < 11; ++i) std::swap(Players[0][i], Players[1][i]);
  Put(*Players[0][1], 0x100000, 0x100000);
  Put(*Players[1][9], 0x100000 + 50 * 1024, 0x100000);
  SeparateActors();
  EXPECT_EQ(MarkDist[0][1][9], 2500);
  EXPECT_EQ(MarkDist[1][9][1], 2500);
}

class Stepping : public SimTest {};

TEST_F(Stepping, LandingKeepsAnEighth) {
  TActor& p = *Players[0][4];
  Put(p, 0x100000, 0x100000);
  p.Z = 50;
  p.VZ = -100;
  p.VX = 8000;
  p.VY = -8000;
  p.Running = false;
  PhaseTimer = 2;
  StepActors();
  EXPECT_EQ(p.Z, 0);
  EXPECT_EQ(p.VZ, 0);
  // 8000 * 105 / 100 = 8400, an eighth of that is 1050, and the slowdown of a player who is not
  // running leaves 840. He moves by that reduced speed in the same frame.
  EXPECT_EQ(p.VX, 4 * (8000 * 105 / 100 / 8) / 5);
  EXPECT_EQ(p.VY, 4 * (-8000 * 105 / 100 / 8) / 5);
  EXPECT_EQ(p.X, 0x100000 + p.VX);
}

TEST_F(Stepping, AirborneAnimationRunsAtHalfRate) {
  TActor& p = *Players[0][4];
  p.Running = true;
  p.Dir = 2;
  p.Frame = 10;
  p.Z = 1;
  p.VZ = 5000;
  // On an odd timer the airborne frame counter waits and the frame before it is shown; on an even
  // one it moves on.
  PhaseTimer = 1;
  StepActors();
  EXPECT_EQ(p.ShownFrame, 9);
  EXPECT_EQ(p.Frame, 10);
  // Height rises by the old speed before gravity takes its 97.
  EXPECT_EQ(p.Z, 5001);
  EXPECT_EQ(p.VZ, 5000 - 97);
  PhaseTimer = 2;
  StepActors();
  EXPECT_EQ(p.ShownFrame, 10);
  EXPECT_EQ(p.Frame, 11);
}

TEST_F(Stepping, HoldShowsHoldFrameThenRuns) {
  TActor& p = *Players[1][6];
  p.Action = acSlide;
  p.Frame = 56;  // last frame of the slide
  p.FrameStep = 1;
  p.Running = true;
  p.Dir = 3;
  StepActors();
  EXPECT_EQ(p.ShownFrame, 56);
  // A negative frame is a countdown: it climbs from -30 for 30 steps while the last frame stays on
  // show, then the run begins at frame 1.
  EXPECT_EQ(p.Frame, -30);
  int running_frames = 0;
  for (int n = 1; n <= 30; ++n) {
    ASSERT_EQ(p.Action, acSlide) << n;
    StepActors();
    EXPECT_EQ(p.ShownFrame, 56);
    running_frames += p.Running;
  }
  EXPECT_EQ(running_frames, 13);  // the last 16 of the 30 frames stand, and the 30th
  EXPECT_EQ(p.Action, acRun);
  EXPECT_EQ(p.Frame, 1);
  StepActors();
  EXPECT_EQ(p.ShownFrame, 34);  // standing in the run action shows its hold frame
}

TEST_F(Stepping, LoopAndSwingEndModes) {
  TActor& p = *Players[0][2];
  p.Running = true;
  p.Dir = 1;
  p.Frame = 42;
  StepActors();
  EXPECT_EQ(p.ShownFrame, 42);
  EXPECT_EQ(p.Frame, 1);  // the run loops

  // Installs a short action over frames 10 to 12 that swings back and forth instead of looping.
  ActionSets[akOutfield][2] = {10, 12, 10, -1, 0, 100};
  p.Action = 2;
  p.Frame = 12;
  p.FrameStep = 1;
  StepActors();
  // Only the step changes sign at the end, so frame 12 comes up twice before 11.
  EXPECT_EQ(p.Frame, 12);  // turned back at the end
  EXPECT_EQ(p.FrameStep, -1);
  StepActors();
  EXPECT_EQ(p.Frame, 11);
}

TEST_F(Stepping, VelocityClosesAQuarterOfTheGap) {
  TActor& p = *Players[0][2];
  Put(p, 0x100000, 0x100000);
  p.Speed = 100;
  p.Running = true;
  p.Dir = 5;
  StepActors();
  // From rest, a quarter of 3182 is 795. The next step gives (3182 + 3 * 795) / 4 = 1391, and each
  // new speed is added to the position at once.
  EXPECT_EQ(p.VX, 100 * 3182 / 100 / 4);
  StepActors();
  EXPECT_EQ(p.VX, (3182 + 3 * 795) / 4);
  EXPECT_EQ(p.X, 0x100000 + 795 + 1391);
  p.Running = false;
  StepActors();
  // Without running, four fifths of the speed remain: 1112.
  EXPECT_EQ(p.VX, 4 * 1391 / 5);
  // A sent-off player's action does not move him.
  p.Action = acSentOff;
  p.Running = true;
  p.VX = 0;
  StepActors();
  EXPECT_EQ(p.VX, 0);
}

// The new yaw is (6 * yaw + target) / 7, truncated, with 2048 to the full turn. When the two
// differ by more than 1024, the smaller is raised by 2048 first. Direction codes do not follow yaw
// order: 2 aims at 1024 and 3 at 512.
TEST(EaseYaw, TurnsASeventhOfTheWayTheShorterWay) {
  TActor actor{};
  struct Case {
    int32_t yaw;
    uint8_t dir;
    int32_t expected;
  } cases[] = {
      {2000, 1, 2006},                              // target 0 taken as 2048: (12000 + 2048) / 7
      {100, 6, 12},                                 // 100 taken as 2148: (12888 + 1536) / 7 = 2060, wrapped
      {512, 2, 585},                                // (3072 + 1024) / 7
      {1024, 2, 1024}, {0, 0, 0}, {1536, 3, 1389},  // exactly 1024 apart: no wrap, (9216 + 512) / 7
  };
  for (const Case& c : cases) {
    actor.Yaw = c.yaw;
    actor.Dir = c.dir;
    EaseYaw(actor);
    EXPECT_EQ(actor.Yaw, c.expected) << c.yaw << " toward dir " << int(c.dir);
  }
}

TEST_F(Stepping, EveryPersonTurnsTowardHisDirectionOnceAFrame) {
  StartMatchPeriod();
  // Set after the period starts, so that its setup cannot overwrite the yaws.
  for (int n = 0; n < MatchActorCount; ++n) Actors[n].Yaw = 700;
  StepSimulation();
  for (int n = 0; n < 25; ++n) {  // both teams and the officials
    // Easing once from 700 toward the final direction gives the expected yaw, so a second turn in
    // the frame, or one made before the direction was settled, would show.
    TActor expected{};
    expected.Yaw = 700;
    expected.Dir = Actors[n].Dir;  // the way the frame left him running
    EaseYaw(expected);
    EXPECT_EQ(Actors[n].Yaw, expected.Yaw) << n;
  }
  EXPECT_EQ(Actors[BallFigureSlot].Yaw, 700);  // the ball and the marker never turn
  EXPECT_EQ(Actors[PenaltyMarkerSlot].Yaw, 700);
}

}  // namespace
