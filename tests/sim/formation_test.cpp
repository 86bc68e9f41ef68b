// Formation: the onside lines, the block treated as having the ball, who is
// steered, the second man and the space about the ball.
#include "tests/sim/controls_fixture.h"

namespace {

constexpr int32_t Unit = 1024;

class FormationTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Nobody near anybody, the ball slow and far from everyone.
    for (int i = 0; i < 11; ++i) {
      Put(Player(0, i), 0x40000 + i * 0x20000, 0x100000);
      Put(Player(1, i), 0x40000 + i * 0x20000, 0x220000);
    }
    PutBall(0x1C0000, 0x2C0000);
    Measure();
  }
  // Everyone of a slot has the same place in both blocks and every shape.
  static void PlaceAll(int t, int32_t x, int32_t y) {
    for (auto& block : TeamTactics[t])
      for (auto& player : block)
        for (auto& p : player) p = {x, y};
  }
};

TEST_F(FormationTest, OnsideLinesSendBackOrHoldTheAttackers) {
  struct Case {
    int slot;
    int32_t y;
    uint8_t dir;
    bool running;
    uint8_t want_dir;
    bool want_running;
  } cases[] = {
      // Slot 0, line 24 units short of the halfway line.
      {0, 0x182000, 5, true, 3, true},           // on the line: only the +y part goes
      {0, 0x182001, 3, false, 1, true},          // one unit beyond: back
      {0, 0x182000 - 0x6000, 5, true, 5, true},  // 24 units short: free
      {0, 0x182000 - 0x5FFF, 2, true, 0, false},
      // Slot 1, line 24 units beyond the halfway line.
      {1, 0x18E000, 7, true, 6, true},
      {1, 0x18E000 - 1, 6, false, 2, true},
      {1, 0x18E000 + 0x5FFF, 0, true, 0, false},  // standing still also stops
      {1, 0x18E000 + 0x6000, 1, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " y " << std::hex << c.y);
    // The opponents stand in the attackers' own half.
    for (int i = 1; i <= 10; ++i) {
      Player(0, i).Y = 0x200000;
      Player(1, i).Y = 0x100000;
    }
    // An airborne player is not sent to his place, but the line holds him.
    TActor& p = Player(c.slot, 3);
    p.Y = c.y;
    p.Z = 1000;
    p.Dir = c.dir;
    p.Running = c.running;
    TakeFormation(PitchZone(Ball.X, Ball.Y));
    EXPECT_EQ(OnsideLine[c.slot], c.slot == 0 ? 0x182000 : 0x18E000);
    EXPECT_EQ(p.Dir, c.want_dir);
    EXPECT_EQ(p.Running, c.want_running);
  }
}

TEST_F(FormationTest, AFastBallBeyondTheLastDefenderMovesTheLine) {
  struct Case {
    int32_t speed_sq;
    int32_t line0, line1;
  } cases[] = {{50, 0x220000 - 0x6000, 0x100000 + 0x6000}, {51, 0x280000 - 0x6000, 0x60000 + 0x6000}};
  for (const Case& c : cases) {
    Ball.SpeedSq = c.speed_sq;
    Ball.PredY = 0x280000;
    TakeFormation(0);
    EXPECT_EQ(OnsideLine[0], c.line0);
    Ball.PredY = 0x60000;
    TakeFormation(0);
    EXPECT_EQ(OnsideLine[1], c.line1);
  }
}

TEST_F(FormationTest, TheBlockTreatedAsHavingTheBall) {
  // Slot 0's player 4 goes far left in block 0 and far right in block 1.
  for (int z = 0; z < TacticsShapes; ++z) {
    TeamTactics[0][0][4][z] = {0x40000, 0x100000};
    TeamTactics[0][1][4][z] = {0x1D0000, 0x100000};
  }
  struct Case {
    uint8_t phase;
    int32_t ball_y;
    uint8_t ball_team, loose_team;
    int block;
  } cases[] = {
      {gpOpenPlay, 0x188000, 1, 1, 1}, {gpOpenPlay, 0x188000, 1, 0, 0}, {gpOpenPlay, 0x188000, 0, 1, 0},
      {gpOpenPlay, 0x187FFF, 0, 0, 0}, {gpOpenPlay, 0x187FFF, 0, 1, 1}, {gpOpenPlay, 0x187FFF, 1, 0, 1},
      {gpThrowIn, 0x187FFF, 1, 0, 1},  {gpCorner, 0x188000, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.phase) << " " << c.ball_y << " " << int(c.ball_team)
                                    << int(c.loose_team));
    TActor& p = Player(0, 4);
    Put(p, CentreX, 0x100000);
    PutBall(0x60000, c.ball_y);
    GamePhase = c.phase;
    BallTeam = c.ball_team;
    LooseBallTeam = c.loose_team;
    TakeFormation(0);
    EXPECT_EQ(DirXPart[p.Dir], c.block == 0 ? 6 : 3);
  }
}

TEST_F(FormationTest, WhoIsSteered) {
  PlaceAll(0, 0x60000, 0x60000);
  struct Case {
    const char* what;
    int index;
    int32_t action, z;
    uint8_t phase;
    int32_t goal_dist;
    bool steered;
  } cases[] = {
      {"runner", 3, acRun, 0, gpOpenPlay, 1, true},
      {"sliding", 3, acSlide, 0, gpOpenPlay, 1, false},
      {"fallen", 3, acFallen, 0, gpOpenPlay, 1, false},
      {"throwing in", 3, acThrowIn, 0, gpOpenPlay, 1, false},
      {"sent off", 3, acSentOff, 0, gpOpenPlay, 1, false},
      {"in the air", 3, acRun, 500, gpOpenPlay, 1, false},
      {"goalkeeper near his goal", 0, acRun, 0, gpOpenPlay, 451583, false},
      {"goalkeeper 672 units out", 0, acRun, 0, gpOpenPlay, 451584, true},
      {"goalkeeper at a restart", 0, acRun, 0, gpGoalKick, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TActor& p = Player(0, c.index);
    Put(p, 0x100000, 0x140000);
    p.Action = c.action;
    p.Z = c.z;
    p.Dir = 0;
    p.Running = false;
    GamePhase = c.phase;
    GoalDist[0] = c.goal_dist;
    TakeFormation(0);
    EXPECT_EQ(p.Running, c.steered);
    p.Action = acRun;
    p.Z = 0;
  }
}

TEST_F(FormationTest, RestartPlacesAreTakenAsTheyStand) {
  // At a restart the place is the place; in open play it is pulled toward
  // where the ball will be.
  TeamTactics[0][0][2][13] = {0x100000, 0x100000};
  TeamTactics[0][0][2][PitchZone(0x100000, 0x100000)] = {0x100000, 0x100000};
  TActor& p = Player(0, 2);
  Put(p, 0x100000, 0x100000);
  PutBall(0x100000, 0x200000);
  BallTeam = 0;
  GamePhase = gpKickOff;
  TakeFormation(13);
  EXPECT_FALSE(p.Running);  // arrived
  EXPECT_EQ(p.Dir, 2);      // facing the ball
  GamePhase = gpOpenPlay;
  LooseBallTeam = 0;
  PutBall(0x100000, 0x140000);
  TakeFormation(PitchZone(0x100000, 0x100000));
  EXPECT_TRUE(p.Running);
  EXPECT_EQ(p.Dir, 2);  // toward the ball, beyond his place
}

TEST_F(FormationTest, SecondManGoesWhenTheFirstHasLostTheRace) {
  struct Case {
    uint8_t type;
    int32_t mine, theirs;
    bool rival_past;
    bool goes;
  } cases[] = {
      {ctNone, 28224, 30000, false, false},  {ctNone, 28225, 30000, false, true},
      {ctNone, 900, 899, false, true},       {ctComputer, 5184, 6000, false, false},
      {ctComputer, 5185, 6000, false, true}, {ctComputer, 900, 899, false, true},
      {ctComputer, 900, 1000, true, true},   {ctNone, 900, 1000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.mine << " " << c.theirs << " "
                                    << c.rival_past);
    Controls[0].ControllerType = c.type;
    // The ball straight across from the second man; his place straight back.
    TActor& n = Player(0, 6);
    Put(n, 0x100000, 0x100000);
    PutBall(0x180000, 0x100000);
    Ball.PredX = Ball.X;
    Ball.PredY = Ball.Y;
    for (auto& block : TeamTactics[0])
      for (auto& z : block[6]) z = {0x100000, 0x60000};
    Put(Player(0, 5), 0x170000, 0x120000);
    Put(Player(1, 5), 0x170000, c.rival_past ? 0x110000 : 0x130000);
    ActivePlayer[0] = 5;
    NextPlayer[0] = 6;
    ActivePlayer[1] = 5;
    BallDist[0][5] = c.mine;
    BallDist[1][5] = c.theirs;
    TakeFormation(0);
    EXPECT_EQ(n.Dir == 3 && n.Running, c.goes);
  }
}

TEST_F(FormationTest, SpaceAboutAPlayerOnTheBall) {
  Controls[0].ControllerType = ctNone;
  constexpr int32_t bx = 0x48000, by = 0x100000;
  PutBall(bx, by);
  Put(Player(0, 5), bx, by - 10 * Unit);  // on the ball
  Put(Player(0, 1), bx, 0x180000);
  struct Mate {
    int index;
    int32_t x, y;
    bool running;
  } mates[] = {
      {3, bx + 100 * Unit, by, true},   // within 120 units: away from the ball
      {4, bx, by + 130 * Unit, false},  // 120 to 144 units: stands
      {6, 0x32000, by, false},          // near the touchline: stands
  };
  for (const Mate& m : mates) Put(Player(0, m.index), m.x, m.y);
  Measure();
  ASSERT_EQ(ActivePlayer[0], 5);
  TakeFormation(PitchZone(Ball.X, Ball.Y));
  for (const Mate& m : mates) {
    SCOPED_TRACE(m.index);
    EXPECT_EQ(Player(0, m.index).Running, m.running);
  }
  EXPECT_EQ(Player(0, 3).Dir, 3);
  // With the man on the ball farther than 32 units they keep their places.
  Put(Player(0, 5), bx, by - 40 * Unit);
  Measure();
  TakeFormation(PitchZone(Ball.X, Ball.Y));
  EXPECT_NE(Player(0, 3).Dir, 3);
}

}  // namespace
