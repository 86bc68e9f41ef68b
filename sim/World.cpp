/*
 * Sets up the match record and supplies the direction arithmetic and movement orders that work on
 * it. ResetMatchWorld clears the record and builds the actors; PlaceActorsForMatch then lines them
 * up and derives their attributes, so teams, skill factors and HalfUnits must be in place before
 * it runs. Directions are codes 0 to 8, an x part plus a y part, with 0 for none. The Dir helpers
 * turn two points into a code, the sector tests check a point against one, and the GoTo orders
 * store one in an actor.
 */
#include "sim/World.h"

#include <cmath>
#include <cstdlib>

#include "base/IntMath.h"

// Code 4 is 3 + 1, so +x and -y. Diagonal components are 4500 / sqrt 2 = 3182, which keeps the
// running speed equal in all eight directions.
const TDirXY DirVec[9] = {{0, 0},       {0, -4500}, {0, 4500},      {4500, 0},    {3182, -3182},
                          {3182, 3182}, {-4500, 0}, {-3182, -3182}, {-3182, 3182}};
const TDirXY DirUnit[9] = {{0, 0},     {0, -1024}, {0, 1024},    {1024, 0},  {724, -724},
                           {724, 724}, {-1024, 0}, {-724, -724}, {-724, 724}};
const int32_t DirAngle[9] = {0, 0, 1024, 512, 256, 768, 1536, 1792, 1280};
const uint8_t OppositeDir[9] = {0, 2, 1, 6, 8, 7, 3, 5, 4};
const uint8_t DirYPart[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
const uint8_t DirXPart[9] = {0, 0, 0, 3, 3, 3, 6, 6, 6};
const TDirXY GoalBack[2] = {{CentreX, NetBack0}, {CentreX, NetBack1}};

TActionEntry ActionSets[3][10];

void SetGamePhase(uint8_t phase) {
  if (phase == GamePhase) return;
  GamePhase = phase;
  PhaseStep = 0;
  PhaseTimer = 0;
}

void SetPhaseStep(uint8_t step) {
  if (step == PhaseStep) return;
  PhaseStep = step;
  PhaseTimer = 0;
}

// The zero vector is caught first because r would be 0. z passes through unscaled: (3, 4, z) at
// length 10 gives (6, 8, z).
TScaled ScaleVector(int32_t x, int32_t y, int32_t z, int32_t length) {
  if (x == 0 && y == 0) return {0, length, z};
  // The one square root of the simulation; the squares need 64 bits.
  const double r = std::sqrt(static_cast<double>(static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y));
  return {RoundToInt(static_cast<double>(length) * x / r), RoundToInt(static_cast<double>(length) * y / r),
          z};
}

// Offsets below 1024 on both axes become the zero vector and so come out as (0, length), whatever
// their sign.
TDirXY ScaleVectorFine(int32_t x, int32_t y, int32_t length) {
  const TScaled s = ScaleVector(x / 1024, y / 1024, 0, length);
  return {s.x, s.y};
}

int32_t PitchZone(int32_t x, int32_t y) {
  // Clamping puts points off the pitch in the nearest edge zone and keeps the result within 0..11.
  // The centre spot gives column 1, row 2, zone 7.
  if (x < 0x30000) x = 0x30000;
  if (x > 0x1DFFFF) x = 0x1DFFFF;
  if (y < 0x30000) y = 0x30000;
  if (y > 0x2DFFFF) y = 0x2DFFFF;
  return (x - 0x30000) / 0x90000 + 3 * ((y - 0x30000) / 0xAC000);
}

namespace {

uint8_t XPartBeyond(int32_t dx, int32_t dead) { return dx > dead ? 3 : (dx < -dead ? 6 : 0); }
uint8_t YPartBeyond(int32_t dy, int32_t dead) { return dy > dead ? 2 : (dy < -dead ? 1 : 0); }

}  // namespace

// Returns 0 only when both offsets are within 6144, which GoToPoint takes as arrived. The y axis
// wins once it leads by more than 6144: an offset of (10000, 20000) gives 2, while (20000, 10000)
// gives the diagonal 5.
uint8_t DirFine(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  const int32_t dx = tx - sx, dy = ty - sy;
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  if (ax <= 6144 && ay <= 6144) return 0;
  if (ay > ax + 6144) return dy > 0 ? 2 : 1;
  if (ax > 6144 && ay < 6144) return dx > 0 ? 3 : 6;
  return static_cast<uint8_t>(XPartBeyond(dx, 6144) + YPartBeyond(dy, 6144));
}

// An axis wins alone when it is at least about three times the other: (12000, 3000) gives 3,
// (10000, 4000) gives 5.
uint8_t DirSector(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  const int32_t dx = tx - sx, dy = ty - sy;
  const int64_t ax = std::abs(dx), ay = std::abs(dy);
  uint8_t d;
  if (ay > 3 * ax)
    d = YPartBeyond(dy, 3072);
  else if (ax < 3 * ay)
    d = static_cast<uint8_t>(XPartBeyond(dx, 3072) + YPartBeyond(dy, 3072));
  else
    d = XPartBeyond(dx, 3072);
  // Callers use the result as a facing, so a target inside the dead zone still yields a real
  // direction.
  return d == 0 ? 1 : d;
}

// Same three-to-one split as DirSector, but 0 is returned when both offsets are within 1024, and
// KeeperGoTo relies on that to stop.
uint8_t DirSectorNear(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  const int32_t dx = tx - sx, dy = ty - sy;
  const int64_t ax = std::abs(dx), ay = std::abs(dy);
  if (ax > 3 * ay) return XPartBeyond(dx, 1024);
  if (ay > 3 * ax) return YPartBeyond(dy, 1024);
  return static_cast<uint8_t>(XPartBeyond(dx, 1024) + YPartBeyond(dy, 1024));
}

// Each axis is judged alone, so (5000, 50000) is still the diagonal 5.
uint8_t DirCoarse(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
  return static_cast<uint8_t>(XPartBeyond(tx - sx, 4096) + YPartBeyond(ty - sy, 4096));
}

// The boundary counts as inside, so a target on the start point passes for codes 1 to 8. Code 0
// fails.
bool InHalfPlane(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d) {
  const int64_t dx = tx - sx, dy = ty - sy;
  switch (d) {
    case 1: return dy <= 0;
    case 2: return dy >= 0;
    case 3: return dx >= 0;
    case 6: return dx <= 0;
    case 4: return dx >= dy;
    case 5: return dy >= -dx;
    case 7: return -dx >= dy;
    case 8: return dy >= dx;
    default: return false;
  }
}

// Straight codes cover a 90 degree wedge and diagonals a whole quadrant, so they overlap: offset
// (10, 4) passes for both 3 and 5. Code 0 accepts any target, unlike in InHalfPlane.
bool InSector(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d) {
  const int64_t dx = tx - sx, dy = ty - sy;
  switch (d) {
    case 1: return std::abs(dx) < -dy;
    case 2: return std::abs(dx) < dy;
    case 3: return std::abs(dy) < dx;
    case 6: return std::abs(dy) < -dx;
    case 4: return dx > 0 && dy < 0;
    case 5: return dx >= 1 && dy >= 1;
    case 7: return dx < 0 && dy < 0;
    case 8: return dx < 0 && dy > 0;
    default: return true;
  }
}

// Straight codes need |across| / along below b / a; diagonals need the right quadrant and |dx /
// dy| in thousandths strictly between lo and hi.
bool InSectorRatio(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d, int32_t a, int32_t b,
                   int32_t lo, int32_t hi) {
  const int64_t dx = tx - sx, dy = ty - sy;
  int64_t along = 0, across = 0;
  bool quadrant = false;
  switch (d) {
    case 0: return true;
    case 1:
      along = -dy;
      across = dx;
      break;
    case 2:
      along = dy;
      across = dx;
      break;
    case 3:
      along = dx;
      across = dy;
      break;
    case 6:
      along = -dx;
      across = dy;
      break;
    case 4: quadrant = dx > 0 && dy < 0; break;
    case 5: quadrant = dx >= 1 && dy >= 1; break;
    case 7: quadrant = dx < 0 && dy < 0; break;
    case 8: quadrant = dx < 0 && dy >= 1; break;
    default: return false;
  }
  // along keeps its sign, so a target behind the start makes the right side negative and fails.
  if (d == 1 || d == 2 || d == 3 || d == 6) return a * std::abs(across) < b * along;
  if (!quadrant) return false;
  const int64_t q = dy == 0 ? 65535 : std::abs(1000 * dx / dy);
  return lo < q && q < hi;
}

// About 42 degrees either side of the direction, for straight and diagonal codes alike.
bool InSectorWide(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d) {
  return InSectorRatio(sx, sy, tx, ty, d, 11, 10, 50, 20000);
}
// About 22 degrees either side; 428 and 2333 are the ratios 3/7 and 7/3.
bool InSectorNarrow(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d) {
  return InSectorRatio(sx, sy, tx, ty, d, 5, 2, 428, 2333);
}
// About 30 degrees either side.
bool InSectorMid(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d) {
  return InSectorRatio(sx, sy, tx, ty, d, 10, 6, 267, 3732);
}

// One post in the sector is enough; with goal_x at CentreX the two points are GoalMouthHigh and
// GoalMouthLow.
bool FacesGoal(int32_t sx, int32_t sy, int32_t goal_x, int32_t goal_y, uint8_t d) {
  return InSector(sx, sy, goal_x + 0x18000, goal_y, d) || InSector(sx, sy, goal_x - 0x18000, goal_y, d);
}

void GoToPoint(int side, int index, int32_t x, int32_t y) {
  TActor& p = *Players[side][index];
  // A player sliding, throwing or fallen keeps its direction until it runs again.
  if (p.Action != acRun) return;
  const uint8_t d = DirFine(p.X, p.Y, x, y);
  if (d != 0) {
    p.Dir = d;
    p.Running = true;
  } else {
    p.Dir = DirSector(p.X, p.Y, Ball.X, Ball.Y);  // arrived: stand and face the ball
    p.Running = false;
  }
}

void GoToMate(int side, int index, int mate) {
  const TActor& m = *Players[side][mate];
  GoToPoint(side, index, m.X, m.Y);
}

void GoToBall(int side, int index) { GoToPoint(side, index, Ball.X, Ball.Y); }

// Action is not checked here, so an order given during a dive still changes Dir and Running.
void KeeperGoTo(int side, int32_t x, int32_t y) {
  TActor& k = *Players[side][0];
  const uint8_t d = DirSectorNear(k.X, k.Y, x, y);
  if (d != 0) {
    k.Dir = d;
    k.Running = true;
  } else {
    k.Dir = DirSector(k.X, k.Y, Ball.X, Ball.Y);
    k.Running = false;
  }
}

void FillActionSets() {
  // Actions not listed below stay all zero, including the divisor SpeedDiv, so an actor must not
  // be put into one.
  for (auto& kind : ActionSets)
    for (auto& e : kind) e = TActionEntry{};
  auto& out = ActionSets[akOutfield];
  out[acRun] = {1, 42, 34, 0, 0, 100};
  out[acThrowIn] = {95, 104, 104, 20, 20, 99999999};
  out[acSlide] = {43, 56, 56, 30, 16, 75};
  out[acFallen] = {85, 94, 94, 45, 30, 1000};
  out[acSentOff] = {33, 35, 36, 0, 0, 2147483647};
  auto& keep = ActionSets[akKeeper];
  keep[acRun] = {1, 42, 12, 0, 0, 100};
  // Action numbers mean different things by kind: 4 and 6 are dives here but slide and fallen for
  // outfield players.
  keep[3] = {95, 104, 104, 20, 20, 99999999};
  keep[acDiveHigh0] = keep[acDiveHigh1] = {57, 70, 70, 60, 30, 100};
  keep[acDiveLow0] = keep[acDiveLow1] = {71, 84, 84, 60, 30, 100};
  keep[9] = {33, 35, 36, 0, 0, 2147483647};
  auto& obj = ActionSets[akObject];
  obj[1] = {0, 0, 0, 0, 0, 100};
  // Copied from the keeper's table, which must be filled by now.
  for (int a : {3, 4, 5, 6, 7, 9}) obj[a] = keep[a];
}

namespace {

void InitActor(TActor& a, int32_t kind) {
  // The way it faces carries over from the walk-on to the kick-off, as the
  // figures on the pitch do.
  const int32_t yaw = a.Yaw;
  a = TActor{};
  a.Yaw = yaw;
  a.Kind = kind;
  a.Action = acRun;
  a.Dir = 1;
  // Reads ActionSets, so FillActionSets must have run before any actor is initialised.
  a.Frame = ActionSets[kind][acRun].HoldFrame;
  a.ShownFrame = a.Frame;
  a.FrameStep = 1;
}

// Actors 0..10 are side 0, 11..21 side 1 and 22..24 the officials; side 1's player 4 is actor 15.
// Keepers name the same actors as index 0 of each side.
void PointTeamTables() {
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 11; ++i) Players[t][i] = &Actors[t * 11 + i];
    Keepers[t] = Players[t][0];
  }
  for (int n = 0; n < 3; ++n) Officials[n] = &Actors[22 + n];
}

}  // namespace

void CreateActors() {
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) InitActor(Actors[t * 11 + i], i == 0 ? akKeeper : akOutfield);
  for (int n = 0; n < 3; ++n) InitActor(Actors[22 + n], akOutfield);
  InitActor(Actors[BallFigureSlot], akObject);
  InitActor(Actors[PenaltyMarkerSlot], akObject);
  ActorCount = MatchActorCount;
  PointTeamTables();
}

void DeriveAttributes() {
  for (int t = 0; t < 2; ++t) {
    // A percentage: 100 leaves the squad values unscaled.
    const int32_t f = MatchTeams[t].SkillFactor;
    for (int i = 0; i < 11; ++i) {
      TActor& p = *Players[t][i];
      const TPlayerEntry& e = MatchTeams[t].Squad[i];
      if (i == 0) {
        p.Speed = static_cast<uint8_t>(f * (e.Speed / 2 + 62) / 100);
        // With factor 100, Keep 80 and HalfUnits 3 this is 85 + 3 = 88.
        int32_t bc = f * (e.Keep + 90) / 200 + HalfUnits;
        if (bc > 110) bc = 110;
        p.BallControl = static_cast<uint8_t>(bc);
        p.Tackling = 95;
        p.Passing = 95;
        int32_t strength = (p.BallControl + p.Tackling) % 256;
        if (f < 100) strength = strength * 3 / 4;
        p.Strength = static_cast<uint8_t>(strength);
      } else {
        p.Speed = static_cast<uint8_t>(f * (e.Speed / 2 + 65) / 100);
        // Only half of the factor's shortfall counts for skills: factor 80 gives g = 90, so a
        // value of 60 becomes 54. Ball control is softened further, to 290 * 60 / 300 = 58.
        const int32_t g = (f + 100) / 2;
        p.BallControl = static_cast<uint8_t>((g + 200) * e.Ctrl / 300);
        p.Shooting = static_cast<uint8_t>(g * e.Shoot / 100);
        p.Passing = static_cast<uint8_t>(g * e.Pass / 100);
        p.Tackling = static_cast<uint8_t>(g * e.Tack / 100);
        int32_t strength = (p.Tackling + p.BallControl) % 256;  // kept to a byte
        if (f != 100) strength = strength * 4 / 5;
        p.Strength = static_cast<uint8_t>(strength);
      }
    }
  }
  for (TActor* o : Officials) {
    o->Speed = 85;
    o->BallControl = 85;
    o->Tackling = 75;
    o->Strength = 160;
  }
}

// Needs CreateActors first, since each actor keeps the Kind it already has.
void PlaceActorsForMatch() {
  PointTeamTables();
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) {
      TActor& p = *Players[t][i];
      InitActor(p, p.Kind);
      p.X = 0x18000;
      // The two lines grow toward each other, with the goalkeepers at the outer ends.
      p.Y = t == 1 ? 0x200000 - i * 0x8000 : 0x110000 + i * 0x8000;
    }
  for (int n = 0; n < 3; ++n) {
    TActor& o = *Officials[n];
    InitActor(o, o.Kind);
    o.X = 0x18000;
    o.Y = 0x1E8000 + n * 0x8000;
  }
  // The linesmen leave the officials' row for places 24 units outside opposite touch lines.
  Officials[1]->X = 0x2A000;
  Officials[1]->Y = 0x180000;
  Officials[2]->X = 0x1E6000;
  Ball = TBall{};
  ResetPhaseState();
  Score[0] = Score[1] = 0;
  for (auto& row : MatchStats) row[0] = row[1] = 0;
  // Equal non-zero starts make the shares even and their totals 6 rather than 0 before any play.
  PossessionTime[0] = PossessionTime[1] = 3;
  Territory[0] = Territory[1] = Territory[2] = 2;
  for (int t = 0; t < 2; ++t) {
    ActivePlayer[t] = 0;
    PredNearest[t] = 0;
    NextPlayer[t] = 10;
    ActiveActor[t] = Players[t][0];
  }
  // Must follow the InitActor calls, which zero the attribute bytes.
  DeriveAttributes();
}

void ResetMatchWorld() {
  CurrentMatch = TMatchState{};
  ResetPhaseState();
  // Goes before CreateActors, which takes each actor's first frame from these tables.
  FillActionSets();
  CreateActors();
}

void ResetPhaseState() {
  // Team slot 0 is a real side, so -1 marks no pass.
  PassSide = -1;
  PassReceiver = 0;
  PassTarget[0] = PassTarget[1] = 0;
  PassDist = PassTimer = 0;
  FramesSincePass = FramesSinceShot = 0;
  KeeperClock = KeeperWait = 0;
  DribbleClock = TackleClock = 0;
}

void StartMatchPeriod() {
  // Written directly because SetGamePhase returns early when the phase is already gpWalkOn, which
  // would leave the old step and timer.
  GamePhase = gpWalkOn;
  PhaseStep = 0;
  PhaseTimer = 0;
  BallTeam = 0;
  BallPlayer = 10;
  RestartX = CentreX;
  RestartY = 0x178000;
  HalfNumber = 0;
  PassSide = -1;
}
