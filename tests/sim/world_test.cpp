/*
 * Checks the ground rules of the match simulation: phase changes, integer vector and direction
 * helpers, movement orders, derived attributes and the line-up before a match. The tests run on
 * the shared fixture and use global match state. Tests of state set the globals they need, call
 * the routine and read the same globals back, so the set-up has to come before the call. Tests of
 * the geometry helpers mostly walk a table of cases and compare return values, with many cases
 * lying right on a boundary.
 */
#include "tests/sim/SimFixture.h"

namespace {

using World = SimTest;

// Asking for the phase or step already in force changes nothing, so a repeated request cannot hold
// the timer at 0. A different step clears the timer, and a different phase clears both step and
// timer.
TEST_F(World, SetGamePhaseNeverRestartsAPhase) {
  GamePhase = gpCorner;
  PhaseStep = 2;
  PhaseTimer = 77;
  SetGamePhase(gpCorner);
  EXPECT_EQ(PhaseStep, 2);
  EXPECT_EQ(PhaseTimer, 77);
  SetPhaseStep(2);
  EXPECT_EQ(PhaseTimer, 77);
  SetPhaseStep(1);
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_EQ(PhaseTimer, 0);
  PhaseTimer = 5;
  SetGamePhase(gpThrowIn);
  EXPECT_EQ(GamePhase, gpThrowIn);
  EXPECT_EQ(PhaseStep, 0);
  EXPECT_EQ(PhaseTimer, 0);
}

// Length 16191 along an equal diagonal is 16191 / sqrt(2) = 11448.77 per axis, hence 11449. The
// third argument takes no part in the scaling and comes back as z.
TEST_F(World, ScaleVectorRoundsToNearest) {
  struct Case {
    int32_t x, y, length, rx, ry;
  } cases[] = {
      {0, 0, 500, 0, 500},  // a zero vector points toward +y
      {3, 4, 10, 6, 8},     //
      {-3, -4, 7, -4, -6},  // -4.2 and -5.6: nearest, not truncated
      {3, 4, 1, 1, 1},      // 0.6 and 0.8
      {16191, 16191, 16191, 11449, 11449},
      {100000, 0, 16191, 16191, 0},
  };
  for (const auto& c : cases) {
    const TScaled s = ScaleVector(c.x, c.y, 99, c.length);
    EXPECT_EQ(s.x, c.rx) << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.ry) << c.x << "," << c.y;
    EXPECT_EQ(s.z, 99);
  }
  // The fine-unit form drops everything below a pitch unit first.
  const TDirXY f = ScaleVectorFine(3 * 1024 + 1000, 4 * 1024 + 1000, 10);
  EXPECT_EQ(f.x, 6);
  EXPECT_EQ(f.y, 8);
  // Both parts drop toward zero, the negative one included, so this counts as a zero vector and
  // points toward +y at full length. Flooring -1023 would leave -1 and turn the result toward -y.
  const TDirXY z = ScaleVectorFine(1023, -1023, 0x6000);
  EXPECT_EQ(z.x, 0);
  EXPECT_EQ(z.y, 0x6000);
}

// Three columns of 0x90000 and four rows of 0xAC000 start at 0x30000, and the zone is row * 3 +
// column. x = 0x1E0000 works out as column 3 and is held at 2.
TEST_F(World, PitchZoneClampsToTheGrid) {
  struct Case {
    int32_t x, y, zone;
  } cases[] = {{0x30000, 0x30000, 0},  {-5000000, -5000000, 0}, {0x1DFFFF, 0x2DFFFF, 11},
               {9000000, 9000000, 11}, {CentreX, HalfwayY, 7},  {0xBFFFF, 0x30000, 0},
               {0xC0000, 0x30000, 1},  {0x30000, 0xDC000, 3},   {0x1E0000, 0x30000, 2}};
  for (const auto& c : cases) EXPECT_EQ(PitchZone(c.x, c.y), c.zone) << std::hex << c.x << "," << c.y;
}

// Directions are 1 for -y, 2 for +y, 3 for +x, 6 for -x, sums of these for diagonals (3 + 2 = 5)
// and 0 for none. DirFine ignores an axis difference of up to 6144, so (7000, 6144) is plain 3.
// With no difference at all DirSector still answers 1, while DirSectorNear answers 0.
TEST_F(World, DirectionHelpers) {
  struct Case {
    uint8_t (*fn)(int32_t, int32_t, int32_t, int32_t);
    const char* name;
    int32_t dx, dy;
    uint8_t dir;
  } cases[] = {
      {DirFine, "fine", 6144, -6144, 0},      {DirFine, "fine", 6145, 0, 3},
      {DirFine, "fine", 0, -6145, 1},         {DirFine, "fine", -7000, 0, 6},
      {DirFine, "fine", 1000, 8000, 2},       {DirFine, "fine", 7000, 7000, 5},
      {DirFine, "fine", 7000, -7000, 4},      {DirFine, "fine", -7000, 7000, 8},
      {DirFine, "fine", 7000, 6144, 3},       {DirSector, "sector", 0, 0, 1},
      {DirSector, "sector", 10000, 0, 3},     {DirSector, "sector", 0, 10000, 2},
      {DirSector, "sector", -9000, -9000, 7}, {DirSector, "sector", 1000, 0, 1},
      {DirSector, "sector", 0, -3073, 1},     {DirSectorNear, "near", 0, 0, 0},
      {DirSectorNear, "near", 2000, 0, 3},    {DirSectorNear, "near", 0, -2000, 1},
      {DirSectorNear, "near", 2000, 2000, 5}, {DirSectorNear, "near", 1024, 0, 0},
      {DirCoarse, "coarse", 5000, -5000, 4},  {DirCoarse, "coarse", 4096, -4097, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fn(1000000, 1000000, 1000000 + c.dx, 1000000 + c.dy), c.dir)
        << c.name << " " << c.dx << "," << c.dy;
}

TEST_F(World, SectorTests) {
  // Half planes include their edge; the none direction is never true.
  EXPECT_TRUE(InHalfPlane(0, 0, 5, 0, 1));
  EXPECT_FALSE(InHalfPlane(0, 0, 5, 1, 1));
  EXPECT_TRUE(InHalfPlane(0, 0, 3, 3, 4));
  EXPECT_FALSE(InHalfPlane(0, 0, 0, 0, 0));
  // Axis sectors have a 45-degree half angle; diagonals are quadrants.
  EXPECT_TRUE(InSector(0, 0, 9, 10, 2));
  // The 45-degree edge itself is outside: across must be strictly less than along.
  EXPECT_FALSE(InSector(0, 0, 10, 10, 2));
  EXPECT_TRUE(InSector(0, 0, 1, 1, 5));
  EXPECT_FALSE(InSector(0, 0, 1, 0, 5));
  // Unlike the half planes, this test accepts direction 0.
  EXPECT_TRUE(InSector(0, 0, -7, 7, 0));
  // Ratio form: 11 |across| < 10 along for the wide sector.
  EXPECT_TRUE(InSectorWide(0, 0, 90, 100, 2));
  EXPECT_FALSE(InSectorWide(0, 0, 91, 100, 2));
  // Diagonal: q = |1000 dx div dy| between the bounds.
  EXPECT_TRUE(InSectorNarrow(0, 0, 1000, 1000, 5));
  EXPECT_FALSE(InSectorNarrow(0, 0, 428, 1000, 5));
  // A dy of 0 leaves no ratio to take, and the answer is false.
  EXPECT_FALSE(InSectorMid(0, 0, 1000, 0, 5));
  EXPECT_TRUE(FacesGoal(CentreX + 0x18000, 0x200000, CentreX, GoalLine1, 2));
  EXPECT_FALSE(FacesGoal(CentreX, 0x200000, CentreX, GoalLine1, 1));
}

TEST_F(World, MovementOrders) {
  TActor& p = *Players[0][5];
  Put(p, 0x100000, 0x100000);
  Ball.X = 0x100000;
  Ball.Y = 0x80000;
  GoToPoint(0, 5, 0x100000, 0x140000);
  EXPECT_EQ(p.Dir, 2);
  EXPECT_TRUE(p.Running);
  // Arrived: stands and faces the ball.
  GoToPoint(0, 5, 0x100000 + 6144, 0x100000);
  // 6144 off still counts as arrived. The ball lies at a smaller y, hence direction 1.
  EXPECT_EQ(p.Dir, 1);
  EXPECT_FALSE(p.Running);
  // Only a player in his running action takes orders.
  p.Action = acSlide;
  // An order he obeyed would turn him to 3.
  GoToPoint(0, 5, 0x180000, 0x100000);
  EXPECT_EQ(p.Dir, 1);
  // The goalkeeper's order works whatever his action, with a finer dead zone.
  TActor& k = *Keepers[1];
  Put(k, 0x100000, 0x100000);
  k.Action = acDiveLow1;
  KeeperGoTo(1, 0x100000 + 1025, 0x100000);
  EXPECT_EQ(k.Dir, 3);
  EXPECT_TRUE(k.Running);
}

TEST_F(World, AttributesFromRatingsAndSkill) {
  TPlayerEntry& e = MatchTeams[1].Squad[4];
  e.Speed = 80;
  e.Ctrl = 90;
  e.Tack = 80;
  e.Pass = 70;
  e.Shoot = 60;
  // Both sides get the same ratings here, so the differences below come from how each side is
  // treated.
  MatchTeams[0].Squad[4] = e;
  MatchTeams[1].SkillFactor = 89;
  TPlayerEntry& wrap = MatchTeams[0].Squad[7];
  wrap.Ctrl = 200;
  wrap.Tack = 200;
  MatchTeams[0].Squad[0].Keep = 100;
  MatchTeams[1].Squad[0].Keep = 200;
  MatchTeams[1].Squad[0].Speed = 80;
  HalfUnits = 2;
  DeriveAttributes();

  const TActor& human = *Players[0][4];
  EXPECT_EQ(human.Speed, 105);
  EXPECT_EQ(human.BallControl, 90);
  EXPECT_EQ(human.Tackling, 80);
  EXPECT_EQ(human.Passing, 70);
  EXPECT_EQ(human.Shooting, 60);
  // Tackling plus ball control, 80 + 90; the computer's player gets four fifths of his sum.
  EXPECT_EQ(human.Strength, 170);

  const TActor& cpu = *Players[1][4];
  EXPECT_EQ(cpu.Speed, 93);        // 89 * 105 / 100
  EXPECT_EQ(cpu.BallControl, 88);  // (94 + 200) * 90 / 300
  EXPECT_EQ(cpu.Tackling, 75);
  EXPECT_EQ(cpu.Strength, 130);  // (75 + 88) * 4 / 5

  EXPECT_EQ(Players[0][7]->Strength, (200 + 200) % 256);  // kept to a byte

  EXPECT_EQ(Keepers[0]->BallControl, 97);  // 100 * 190 / 200 + 2
  EXPECT_EQ(Keepers[0]->Strength, 192);
  // The formula gives 131 before the cap, and the strength below is worked from the capped 110.
  EXPECT_EQ(Keepers[1]->BallControl, 110);  // 89 * 290 / 200 + 2, capped
  EXPECT_EQ(Keepers[1]->Speed, 90);         // 89 * 102 / 100
  EXPECT_EQ(Keepers[1]->Strength, 153);     // (110 + 95) * 3 / 4
  for (const TActor* o : Officials) {
    EXPECT_EQ(o->Speed, 85);
    EXPECT_EQ(o->Strength, 160);
  }
}

TEST_F(World, MatchStartPlacesEverybodyBesideThePitch) {
  // A stale score and a sent-off player are planted first, to show that placement clears both.
  Score[0] = 3;
  Players[1][6]->Action = acSentOff;
  PlaceActorsForMatch();
  EXPECT_EQ(Score[0], 0);
  EXPECT_EQ(PossessionTime[1], 3);
  EXPECT_EQ(Territory[2], 2);
  EXPECT_EQ(NextPlayer[1], 10);
  EXPECT_EQ(Players[1][6]->Action, acRun);
  EXPECT_EQ(Players[1][6]->X, 0x18000);
  // Side 1 lines up downward in y from 0x200000 and side 0 upward from 0x110000, so player 6
  // stands at 0x1D0000 and player 3 at 0x128000.
  EXPECT_EQ(Players[1][6]->Y, 0x200000 - 6 * 0x8000);
  EXPECT_EQ(Players[0][3]->Y, 0x110000 + 3 * 0x8000);
  EXPECT_EQ(Officials[0]->Y, 0x1E8000);
  EXPECT_EQ(Officials[1]->X, 0x2A000);
  EXPECT_EQ(Officials[1]->Y, 0x180000);
  EXPECT_EQ(Officials[2]->X, 0x1E6000);
  EXPECT_EQ(Officials[2]->Y, 0x1E8000 + 2 * 0x8000);
  EXPECT_EQ(ActorCount, 27);
  // This compares addresses: the player pointers must lead into the Actors array, with side 1
  // starting at slot 11.
  EXPECT_EQ(Players[1][0], &Actors[11]);
  EXPECT_EQ(Actors[BallFigureSlot].Kind, akObject);
}

// Each code must equal its x part plus its y part, as in 8 = 6 + 2. Turning round twice must lead
// back to the start, and opposite directions must have negated vectors.
TEST_F(World, DirectionTablesAgree) {
  for (uint8_t d = 0; d < 9; ++d) {
    EXPECT_EQ(DirXPart[d] + DirYPart[d], d);
    EXPECT_EQ(OppositeDir[OppositeDir[d]], d);
    EXPECT_EQ(DirVec[OppositeDir[d]].x, -DirVec[d].x);
    EXPECT_EQ(DirUnit[OppositeDir[d]].y, -DirUnit[d].y);
  }
}

}  // namespace
