/*
 * Runs the ball simulation a frame at a time through StepBall and compares the globals it leaves
 * with values worked out by hand. Ball, Controls, the phase, the score and the wind are shared
 * state, so a test sets them, steps, then reads them back; tables of cases often call SetUp again
 * to start from a fresh world. Expected values multiply before they divide and truncate like the
 * simulation, so the order of the factors matters. Where chance plays a part, the test replays the
 * same seed to learn the draws.
 */
#include "sim/Ball.h"

#include <cmath>

#include "tests/sim/SimFixture.h"

namespace {

class BallPhysics : public SimTest {
 protected:
  // The base set-up must run first, as the lines after it replace part of the world it makes. The
  // result is a still ball on the centre spot in open play with no wind. The factors are in
  // 1024ths, so 512 returns half the speed of a fall.
  void SetUp() override {
    SimTest::SetUp();
    Ball = TBall{};
    Ball.X = CentreX;
    Ball.Y = HalfwayY;
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    BounceFactor = 512;
    RollFactor = 1006;
    WindX = WindY = 0;
  }
  // A ball high in the air with no vertical speed: only drag acts after.
  static void Aloft() {
    Ball.Z = 100000;
    Ball.VZ = 80;  // gravity takes it back to 0
  }
};

TEST_F(BallPhysics, SpeedIsCappedKeepingTheDirection) {
  Aloft();
  // The cap works on whole units of 1024: 15 and 6 give 225 + 36 = 261, above 250. The velocity is
  // then scaled to a length of 16191, the root of 250 times 1024, which gives 15033 and -6013
  // here.
  Ball.VX = 15 * 1024;
  Ball.VY = -6 * 1024;
  Ball.VZ = 9000;
  StepBall();
  const double len = std::sqrt(15.0 * 15 + 6 * 6);
  const auto cx = static_cast<int32_t>(std::nearbyint(16191 * 15 / len));
  const auto cy = static_cast<int32_t>(std::nearbyint(-16191 * 6 / len));
  EXPECT_EQ(Ball.X, CentreX + cx);
  EXPECT_EQ(Ball.Y, HalfwayY + cy);
  EXPECT_EQ(Ball.VX, cx * 10165 / 10240);
  // The capped frame also brings the vertical speed from 9000 to 4500 before gravity takes its 80.
  EXPECT_EQ(Ball.VZ, 4500 - 80);
  EXPECT_EQ(Ball.SpeedSq, 14 * 14 + 5 * 5);  // of the capped velocity
  // Exactly 250 is not capped.
  Aloft();
  Ball.VX = 15 * 1024;
  // 6143 still counts as 5 whole units, so the sum is 225 + 25 = 250, and only more than 250 is
  // capped.
  Ball.VY = 5 * 1024 + 1023;
  const int32_t x0 = Ball.X;
  StepBall();
  EXPECT_EQ(Ball.X - x0, 15 * 1024);
}

TEST_F(BallPhysics, AftertouchCurlsWithoutChangingSpeed) {
  Aloft();
  Ball.VX = 0;
  Ball.VY = 10000;
  // Both sides hold aftertouch in opposite directions to show that one alone is used in a frame.
  // Its counter drops by 3, while the other side's stays at 150.
  Controls[0].Aftertouch = 150;
  Controls[0].Dir = 3;
  Controls[1].Aftertouch = 150;
  Controls[1].Dir = 6;
  StepBall();
  // Side 0 wins: pushed toward +x by 4500 * 150 div 1500 = 450, then back
  // to the old length.
  const double len = std::sqrt(450.0 * 450 + 10000.0 * 10000);
  const auto vx = static_cast<int32_t>(std::nearbyint(10000 * 450 / len));
  const auto vy = static_cast<int32_t>(std::nearbyint(10000 * 10000 / len));
  EXPECT_EQ(Ball.X, CentreX + vx);
  EXPECT_EQ(Ball.Y, HalfwayY + vy);
  EXPECT_EQ(Controls[0].Aftertouch, 147);
  EXPECT_EQ(Controls[1].Aftertouch, 150);
}

TEST_F(BallPhysics, AftertouchAgainstTheBallSlowsItByHalfTheLoss) {
  Aloft();
  Ball.VX = 0;
  Ball.VY = 10000;
  Controls[1].Aftertouch = 150;
  Controls[1].Dir = 1;
  StepBall();
  // 10000 - 450 = 9550 is shorter than before; averaged with itself
  // rescaled to 10000.
  EXPECT_EQ(Ball.Y, HalfwayY + (9550 + 10000) / 2);
  EXPECT_EQ(Controls[1].Aftertouch, 147);
}

TEST_F(BallPhysics, HoldingKickLiftsAndCostsSpeed) {
  Aloft();
  Ball.VX = 2000;
  Controls[0].Aftertouch = 122;
  Controls[0].KickHeld = true;
  StepBall();
  EXPECT_EQ(Ball.X, CentreX + 2000 * 1994 / 2000);
  // The lift is the square of the counter over 61, here 14884 / 61 = 244, added before gravity's
  // 80 is taken.
  EXPECT_EQ(Ball.VZ, 80 + 122 * 122 / 61 - 80);
  // The counter runs down even when nothing is pressed.
  Controls[0].KickHeld = false;
  // The counter falls in steps of 3, so 2 lands on -1, and from there it stands still.
  Controls[0].Aftertouch = 2;
  StepBall();
  EXPECT_EQ(Controls[0].Aftertouch, -1);
  StepBall();
  EXPECT_EQ(Controls[0].Aftertouch, -1);
}

TEST_F(BallPhysics, WindGrowsWithHeightUpToALimit) {
  struct Case {
    // The velocity between the wind and the drag. At height 25600 the wind of 20 adds 512000 /
    // 35555 = 14, which the drag then cuts to 13; from 51200 upward it stays at 28.
    int32_t z, vx_after_wind;
  } cases[] = {{0, 0}, {25600, 20 * 25600 / 35555}, {51200, 28}, {200000, 28}};
  for (const auto& c : cases) {
    Ball.X = CentreX;
    Ball.Z = c.z;
    Ball.VX = Ball.VY = 0;
    Ball.VZ = 80;
    WindX = 20;
    WindY = -20;
    StepBall();
    // From height 2048 the air drag applies, below it the rolling factor. Integer division
    // truncates toward zero, so the opposite wind on y gives the exact negative.
    const int32_t drag = c.z >= 2048 ? c.vx_after_wind * 10165 / 10240 : RollFactor * c.vx_after_wind / 1024;
    EXPECT_EQ(Ball.VX, drag) << c.z;
    EXPECT_EQ(Ball.VY, -drag) << c.z;
    EXPECT_EQ(Ball.X, CentreX) << "the wind acts after the move";
  }
}

TEST_F(BallPhysics, WallsTurnTheBallBackAtAQuarter) {
  struct Case {
    // The last two are the velocity after the wall but before the drag. Both parts drop to a
    // quarter, truncated, and the part that ran into the wall changes sign: -8000 and 4000 become
    // 2000 and 1000.
    int32_t x, y, vx, vy, wall_vx, wall_vy;
  } cases[] = {
      {WallLowX + 100, 0x100000, -8000, 4000, 2000, 1000},
      {WallHighX - 100, 0x100000, 8000, -4001, -2000, -1000},
      {0x100000, WallLowY + 10, 801, -9000, 200, 2250},
      {0x100000, WallHighY - 10, -801, 9000, -200, -2250},
      {WallLowX, 0x100000, -1, 0, -1, 0},  // reaches the wall exactly: not yet
  };
  for (const auto& c : cases) {
    Aloft();
    Ball.X = c.x;
    Ball.Y = c.y;
    Ball.VX = c.vx;
    Ball.VY = c.vy;
    GamePhase = gpCorner;  // no line tests
    StepBall();
    EXPECT_EQ(Ball.X, c.x + c.vx) << "the position is not corrected";
    EXPECT_EQ(Ball.VX, c.wall_vx * 10165 / 10240) << c.x << "," << c.y;
    EXPECT_EQ(Ball.VY, c.wall_vy * 10165 / 10240) << c.x << "," << c.y;
  }
}

// The digit in kGoal0 and kGoal1 is the side that scores, not the goal: side 0 scores in goal 1.
enum Outcome { kNothing, kGoal0, kGoal1, kWoodwork, kGoalKick, kCorner, kThrowIn };

// The cases sit on both sides of each limit. A line is crossed only when the ball is more than
// 3072 beyond it, and the same margin narrows the space between the posts. The bar runs from
// height 66560 up to, but not including, 72704.
TEST_F(BallPhysics, GoalLineAndTouchlineDecisions) {
  struct Case {
    const char* what;
    int32_t x, y, z;
    // The side that touched the ball last. Wide of goal 1, a touch by side 0 gives a goal kick and
    // one by side 1 a corner; at goal 0 it is the other way round.
    uint8_t ball_team;
    Outcome outcome;
  } cases[] = {
      {"goal 1, just below the bar", CentreX, GoalLine1 + 3073, 66559, 0, kGoal0},
      {"goal 1, at the bar height", CentreX, GoalLine1 + 3073, 66560, 0, kWoodwork},
      {"over the bar", CentreX, GoalLine1 + 3073, 72704, 0, kGoalKick},
      {"on the line", CentreX, GoalLine1 + 3072, 0, 0, kNothing},
      {"inside the low post", 0xEF800 + 3072, GoalLine1 + 4000, 0, 0, kGoal0},
      {"on the low post", 0xEF800 + 3071, GoalLine1 + 4000, 0, 0, kWoodwork},
      {"outside the low post", 0xEE000 + 3071, GoalLine1 + 4000, 0, 1, kCorner},
      {"inside the high post", 0x120800 - 3072, GoalLine1 + 4000, 0, 0, kGoal0},
      {"on the high post", 0x120800 - 3071, GoalLine1 + 4000, 0, 0, kWoodwork},
      {"edge of the high post", 0x122000 - 3072, GoalLine1 + 4000, 0, 0, kWoodwork},
      {"wide of the high post", 0x122000 - 3071, GoalLine1 + 4000, 0, 0, kGoalKick},
      {"goal 0", CentreX, GoalLine0 - 3073, 0, 1, kGoal1},
      {"wide of goal 0, defender last", 0x60000, GoalLine0 - 3073, 0, 0, kCorner},
      {"wide of goal 0, attacker last", 0x60000, GoalLine0 - 3073, 0, 1, kGoalKick},
      {"post of goal 0", 0xEF800 + 3071, GoalLine0 - 3073, 0, 1, kWoodwork},
      {"over the low touchline", TouchLineLow - 3073, 0x100000, 0, 0, kThrowIn},
      {"on the low touchline", TouchLineLow - 3072, 0x100000, 0, 0, kNothing},
      {"over the high touchline", TouchLineHigh + 3073, 0x100000, 0, 1, kThrowIn},
  };
  for (const auto& c : cases) {
    // A decision changes the phase, the step and the score, so each case needs the world rebuilt.
    SetUp();
    Ball.X = c.x;
    Ball.Y = c.y;
    Ball.Z = c.z;
    Ball.VZ = 80;
    BallTeam = c.ball_team;
    BallPlayer = 5;
    StepBall();
    uint8_t phase = GamePhase;
    switch (c.outcome) {
      case kNothing:
        EXPECT_EQ(phase, gpOpenPlay) << c.what;
        EXPECT_EQ(PhaseStep, 1) << c.what;
        break;
      case kGoal0:
      case kGoal1:
        EXPECT_EQ(PhaseStep, 2) << c.what;
        EXPECT_EQ(Score[c.outcome == kGoal0 ? 0 : 1], 1) << c.what;
        EXPECT_EQ(Score[c.outcome == kGoal0 ? 1 : 0], 0) << c.what;
        break;
      case kWoodwork:
        EXPECT_EQ(PhaseStep, 1) << c.what;
        // Woodwork puts the ball back on the goal line it had crossed and leaves play open.
        EXPECT_EQ(Ball.Y, c.y > HalfwayY ? GoalLine1 : GoalLine0) << c.what;
        EXPECT_TRUE(recorder.Has("cue", cueWoodwork)) << c.what;
        break;
      case kGoalKick: EXPECT_EQ(phase, gpGoalKick) << c.what; break;
      case kCorner: EXPECT_EQ(phase, gpCorner) << c.what; break;
      case kThrowIn: EXPECT_EQ(phase, gpThrowIn) << c.what; break;
    }
  }
}

TEST_F(BallPhysics, PostSendsTheBallBackHalved) {
  Ball.X = 0xEF800 + 3071 - 1000;  // on the post after the move
  Ball.Y = GoalLine1 + 2000;
  Ball.VY = 5000;
  Ball.VX = 1000;
  Ball.Z = 30000;
  Ball.VZ = 300;
  BallTeam = 0;
  // StepBall must make these three draws in this order: crowd level, sideways jitter, then lift.
  // Seeding again afterwards lets it see the same numbers, so an added or reordered draw in the
  // rebound breaks this test.
  SeedRandom(3);
  const int32_t level = Random(40);
  const int32_t jitter = Random(4096);
  const int32_t lift = Random(50);
  SeedRandom(3);
  StepBall();
  EXPECT_EQ(Ball.Y, GoalLine1);
  EXPECT_TRUE(recorder.Has("ooh", level + 60));
  // Half the sideways speed is kept and a jitter from -2048 to 2047 is added, so the ball may come
  // off to either side.
  const int32_t vx = jitter - 2048 + 1000 / 2;
  const int32_t vz = (lift + 25) * 300 / 100;
  EXPECT_EQ(Ball.VX, vx * 10165 / 10240);
  EXPECT_EQ(Ball.VY, -(5000 / 2) * 10165 / 10240);
  EXPECT_EQ(Ball.VZ, vz - 80);
  // The height moves by the new vertical speed, not the old 300: the post is tested after the move
  // along the pitch but before the move in height.
  EXPECT_EQ(Ball.Z, 30000 + vz);
}

TEST_F(BallPhysics, GoalCredit) {
  struct Case {
    const char* what;
    // The last touch and the toucher before it. Player 0 is the goalkeeper; when he touches the
    // ball last, the goal goes to the previous toucher and is no own goal.
    uint8_t ball_team, ball_player, prev;
    bool own_goal;
    int credited;  // squad entry of side 0 credited, -1 none
  } cases[] = {
      {"attacker scores", 0, 7, 3, false, 7},
      {"defender's own goal", 1, 4, 9, true, -1},
      {"goalkeeper's touch credits the previous toucher", 1, 0, 9, false, 9},
  };
  for (const auto& c : cases) {
    SetUp();
    for (TPlayerEntry& e : MatchTeams[0].Squad) e.MatchGoals = e.Goals = 0;
    // The all-match count is one byte, so one more goal takes 255 to 0. Only the case that credits
    // entry 9 reaches this.
    MatchTeams[0].Squad[9].Goals = 255;
    Ball.Y = GoalLine1 + 4000;
    BallTeam = c.ball_team;
    BallPlayer = c.ball_player;
    PrevBallPlayer = c.prev;
    StepBall();
    EXPECT_EQ(Score[0], 1) << c.what;
    EXPECT_EQ(OwnGoal, c.own_goal) << c.what;
    // After a goal the ball belongs to the scoring side, even when an opponent put it in.
    EXPECT_EQ(BallTeam, 0) << c.what;
    EXPECT_EQ(PhaseStep, 2) << c.what;
    EXPECT_EQ(recorder.Count("score"), 1) << c.what;
    for (int i = 0; i < SquadSize; ++i) {
      EXPECT_EQ(MatchTeams[0].Squad[i].MatchGoals, i == c.credited ? 1 : 0) << c.what << " entry " << i;
      EXPECT_EQ(MatchTeams[1].Squad[i].MatchGoals, 0) << c.what;
    }
    if (c.credited == 9) {
      EXPECT_EQ(MatchTeams[0].Squad[9].Goals, 0) << "all-match goals wrap at 256";
    }
    // Events would otherwise pile up over the cases, and the count of one score event would fail.
    recorder.events.clear();
  }
  // Side 1 scores in goal 0; a touch by side 0's outfield player is an own goal.
  SetUp();
  Ball.Y = GoalLine0 - 4000;
  BallTeam = 0;
  BallPlayer = 2;
  StepBall();
  EXPECT_EQ(Score[1], 1);
  EXPECT_TRUE(OwnGoal);
  EXPECT_EQ(BallTeam, 1);
}

TEST_F(BallPhysics, NearMissStirsTheCrowd) {
  Ball.X = 0x130000;
  Ball.Y = GoalLine1 + 4000;
  // The limit is 36864, which is 192 squared, and only a smaller value stirs the crowd. StepBall
  // uses the stored value as it stands, so the test can set it apart from the ball's real place.
  GoalDist[1] = 36863;
  BallTeam = 0;
  StepBall();
  EXPECT_EQ(GamePhase, gpGoalKick);
  EXPECT_EQ(recorder.Count("ooh"), 1);
  SetUp();
  Ball.X = 0x130000;
  Ball.Y = GoalLine1 + 4000;
  GoalDist[1] = 36864;
  recorder.events.clear();
  StepBall();
  EXPECT_EQ(recorder.Count("ooh"), 0);
}

TEST_F(BallPhysics, LineTestsOnlyInOpenPlay) {
  for (uint8_t phase : {gpCorner, gpThrowIn, gpKickOff}) {
    SetUp();
    GamePhase = phase;
    PhaseStep = 1;
    Ball.X = TouchLineLow - 10000;
    Ball.Y = GoalLine1 + 10000;
    StepBall();
    EXPECT_EQ(GamePhase, phase);
    EXPECT_EQ(Score[0], 0);
  }
  SetUp();
  // Open play alone is not enough: at step 0 a ball well inside the goal does not score either.
  PhaseStep = 0;
  Ball.Y = GoalLine1 + 10000;
  StepBall();
  EXPECT_EQ(Score[0], 0);
}

TEST_F(BallPhysics, BounceKeepsAFractionAndSounds) {
  Ball.Z = 100;
  Ball.VZ = -500;
  Ball.VX = 4096;
  StepBall();
  EXPECT_EQ(Ball.Z, 0);
  // The fall of 500 comes back as 500 * 512 / 1024 = 250, then gravity takes 80. The cue's
  // strength is taken before gravity: 250 / 80 = 3.
  EXPECT_EQ(Ball.VZ, 250 - 80);
  EXPECT_TRUE(recorder.Has("cue", cueBounce));
  EXPECT_EQ(recorder.events.back().kind, "cue");
  EXPECT_EQ(recorder.events.back().b, 250 / 80);
  // A bounce costs speed along the ground first, 4096 to 4064, and rolling then cuts that to 3992.
  EXPECT_EQ(Ball.VX, 1006 * (4096 * 1016 / 1024) / 1024);
}

TEST_F(BallPhysics, RestingBallRollsToAStopAndNeverRises) {
  Ball.VX = 20000;
  Ball.VY = -20000;
  StepBall();  // the first frame has no bounce yet
  // Read from the ball rather than worked out, because the first frame also caps the 20000 it was
  // given.
  int32_t vx = Ball.VX;
  for (int n = 0; n < 300; ++n) {
    StepBall();
    ASSERT_EQ(Ball.Z, 0) << n;
    // Gravity leaves -80, the next bounce gives 40 - 80 = -40, then 20 - 80 = -60, and so on. The
    // rebound stays below gravity's 80, so the ball cannot leave the ground, and bounces this weak
    // make no sound.
    ASSERT_LE(Ball.VZ, 0) << n;
    vx = RollFactor * (vx * 1016 / 1024) / 1024;
    ASSERT_EQ(Ball.VX, vx) << n;
    ASSERT_EQ(Ball.VY, -vx) << n;
  }
  EXPECT_EQ(recorder.Count("cue"), 0);
}

TEST_F(BallPhysics, HistoryRingWraps) {
  Ball.HistIndex = 15;
  Ball.VX = 1000;
  StepBall();
  // The ring has 16 entries. The index moves on before the entry is written, so it points at the
  // newest one, which holds the values from the end of the frame.
  EXPECT_EQ(Ball.HistIndex, 0);
  EXPECT_EQ(Ball.HistX[0], Ball.X);
  EXPECT_EQ(Ball.HistVX[0], Ball.VX);
  EXPECT_EQ(Ball.HistVZ[0], Ball.VZ);
}

TEST_F(BallPhysics, PitchSurfaces) {
  struct Case {
    uint8_t type;
    int32_t bounce, roll;
  } cases[] = {{1, 320, 1005}, {2, 384, 1008}, {3, 512, 1006}, {4, 640, 1007}};
  for (const auto& c : cases) {
    SetPitchSurface(c.type);
    EXPECT_EQ(PitchType, c.type);
    EXPECT_EQ(BounceFactor, c.bounce);
    EXPECT_EQ(RollFactor, c.roll);
  }
}

TEST_F(BallPhysics, WindStrengthAndDirection) {
  EXPECT_EQ(DrawWind(1), 0);
  EXPECT_EQ(WindX, 0);
  EXPECT_EQ(WindY, 0);
  for (int n = 0; n < 200; ++n) {
    for (int32_t option : {2, 3, 4}) {
      const int32_t w = DrawWind(option);
      if (option == 4) {
        ASSERT_GE(w, 4);
        ASSERT_LE(w, 23);
      } else {
        ASSERT_EQ(w, (option - 1) * 10);
      }
      ASSERT_LE(std::abs(WindX), w);
      ASSERT_LE(std::abs(WindY), w);
      // Neither part may exceed the strength, yet together they must not fall short of it. For 10,
      // both (10, 0) and (10, 10) pass, while (7, 7) fails with 98 against 100.
      ASSERT_GE(WindX * WindX + WindY * WindY, w * w);
    }
  }
}

TEST_F(BallPhysics, TheWallTakesTheAftertouchOff) {
  // Rolled against the low-x wall, the kicker pushing outward with all the
  // aftertouch a kick gives: once turned back, the ball stays turned back.
  GamePhase = gpCorner;
  Ball.X = WallLowX + 2000;
  Ball.Y = 0x100000;
  Ball.VX = -3000;
  Controls[0].Aftertouch = KickPower(255);
  Controls[0].Dir = 6;
  int exits = 0;
  int32_t first_depth = -1, furthest = 0;
  for (int n = 0; n < 120; ++n) {
    // An exit is counted only on the frame that goes from inside to outside, as the ball may need
    // several frames to come back at a quarter of its speed.
    const bool was_out = Ball.X < WallLowX;
    StepBall();
    const int32_t depth = WallLowX - Ball.X;
    if (depth > 0 && !was_out) {
      exits += 1;
      if (first_depth < 0) first_depth = depth;
    }
    furthest = std::max(furthest, depth);
  }
  EXPECT_EQ(Controls[0].Aftertouch, 0);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(furthest, first_depth) << "nothing pushed it further out once it was turned";
}

TEST_F(BallPhysics, BallStaysWithinTheWallsGiveOrTakeOneFrame) {
  // Outside open play nothing sends the ball back for a restart, so only the
  // walls keep it in, whatever it is kicked with, and whatever aftertouch the
  // kicker puts on it: the wall takes the aftertouch off.
  GamePhase = gpCorner;
  SeedRandom(77);
  for (int kick = 0; kick < 300; ++kick) {
    // The height is not set here, so each kick starts where the last flight ended.
    Ball.X = WallLowX + Random(WallHighX - WallLowX);  // kicked from inside the walls
    Ball.Y = WallLowY + Random(WallHighY - WallLowY);
    Ball.VX = Random(40000) - 20000;
    Ball.VY = Random(40000) - 20000;
    Ball.VZ = Random(5000);
    WindX = Random(47) - 23;
    WindY = Random(47) - 23;
    TControl& kicker = Controls[Random(2)];
    kicker.Aftertouch = Random(200);
    kicker.Dir = static_cast<uint8_t>(Random(9));  // held the whole flight, often outward
    kicker.KickHeld = Random(2) == 0;
    for (int n = 0; n < 120; ++n) {
      StepBall();
      // The wall turns the velocity but leaves the position alone, so an overshoot of one frame's
      // travel is allowed.
      const int32_t travel = 16191;  // one frame at the speed cap
      ASSERT_GE(Ball.X, WallLowX - travel);
      ASSERT_LE(Ball.X, WallHighX + travel);
      ASSERT_GE(Ball.Y, WallLowY - travel);
      ASSERT_LE(Ball.Y, WallHighY + travel);
      ASSERT_GE(Ball.Z, 0);
    }
    // The next kick may pick the other side, and this one's held direction and kick must not act
    // on it.
    kicker = TControl{};
  }
}

}  // namespace
