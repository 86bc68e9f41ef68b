/*
 * Plays the dead-ball phases, from goal kick to throw-in, as small state machines driven by
 * PhaseStep and PhaseTimer. StepRestart picks the routine by GamePhase; its steps bring the men
 * into place, hold the ball, then strike it and return to open play. While a routine waits it
 * calls RunControls, which leads back to RestartInput here, and that may change RestartDir,
 * PhaseStep or PhaseTimer before the call returns. BallTeam and BallPlayer name the taker
 * throughout. RestartParam has a different meaning in each phase, so a routine has to set it, or
 * be handed it, before reading it.
 */
#include "sim/SetPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/IntMath.h"
#include "base/Random.h"
#include "input/Control.h"
#include "sim/Ball.h"
#include "sim/Formation.h"
#include "sim/Goalkeepers.h"
#include "sim/Passing.h"
#include "sim/Phases.h"
#include "sim/PlayerControl.h"
#include "sim/Referee.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

namespace {

void KickCue() { SoundCue(cueKick, Random(8) + 24); }

// Stops the ball but leaves its position alone, so a routine that must keep it on a spot calls
// this or HoldBallAt again in its waiting steps.
void HoldBall() { Ball.VX = Ball.VY = Ball.VZ = 0; }

void HoldBallAt(int32_t x, int32_t y) {
  Ball.X = x;
  Ball.Y = y;
  Ball.Z = 0;
  HoldBall();
}

// Directions 3 to 5 have a part toward +x, 6 to 8 toward -x, and 0 to 2 have none.
int32_t XSign(uint8_t d) { return d >= 6 ? -1 : (d >= 3 ? 1 : 0); }

// A low dead ball must not roll behind the goal into the side netting.
void GuardNet() {
  // Tests where the ball would be next, so it is turned before it gets there. A VX of 3000 becomes
  // -300; a VX under 10 either way becomes 0 by the integer division.
  const int32_t next = Ball.X + Ball.VX;
  if (Ball.Z < 0x10000 && GoalMouthLow + BallRadius < next && next < GoalMouthHigh - BallRadius)
    Ball.VX = -(Ball.VX / 10);
}

// The products are taken in double because the square of a ball speed can pass 32 bits. The added
// 1 makes a ball at rest give 1 instead of 0.
int32_t RoundedLength(int32_t vx, int32_t vy) {
  return RoundToInt(std::sqrt(double(vx) * vx + double(vy) * vy + 1.0));
}

// A goal kick or a punt: the restart direction's sideways part, the
// kicker's facing plus the restart direction's forward part, lifted by a
// share of the speed.
void StrikeLong(const TActor& kicker, int32_t lift_div) {
  // Facing and restart direction both forward give 2.60 + 0.65 = 3.25 times the unit vector's y; a
  // restart direction pointing back gives 1.95. A lift_div of 400 makes the rise a quarter of the
  // ground speed, 900 a ninth, so a goal kick climbs more steeply than a punt.
  Ball.VX = DirVec[RestartDir].x * 180 / 100;
  Ball.VY = (DirVec[kicker.Dir].y * 260 + DirVec[RestartDir].y * 65) / 100;
  Ball.VZ = RoundedLength(Ball.VX, Ball.VY) * 100 / lift_div;
}

// A shot from a restart is a shot like any other: a save or a goal soon
// after it must not count it again.
void CountRestartShot(int k) {
  MatchStats[msShots][k] += 1;
  FramesSinceShot = 0;
}

// ---- Goal kick ----

void GoalKick() {
  const int32_t shape = Ball.X > 0x107FFF ? 17 : 15;
  switch (PhaseStep) {
    case 0: {
      // One-time set-up: the phase has to be entered with the timer at 0, or the spot, the side
      // and the taker stay those of an earlier restart.
      if (PhaseTimer == 0) {
        SoundCue(cueWhistleShort0, Random(8) + 16);
        if (Ball.Y > 0x187FFF) {
          RestartParam = 0x1E000;
          RestartY = 2870272;
          BallTeam = 1;
        } else {
          // Signed so that adding it to RestartY leads from the ball's spot toward the near goal
          // line, which is where the run-up starts.
          RestartParam = -0x1E000;
          RestartY = 0x53400;
          BallTeam = 0;
        }
        RestartX = Ball.X > 0x107FFF ? 0x13E000 : 0xD2000;
        BallPlayer = 0;  // the goalkeeper takes it
      }
      const int k = BallTeam;
      TakeFormation(shape);
      GoToPoint(k, 0, RestartX, RestartY + RestartParam);  // 120 units behind the spot
      GuardNet();
      // The ball is placed by the clock, not by the keeper's arrival; step 1 is the one that waits
      // for him.
      if (PhaseTimer > 50) {
        KeepersStand();
        HoldBallAt(RestartX, RestartY);
        RestartDir = k == 1 ? 2 : 1;
        // Has to follow HoldBallAt, which needs the spot itself. From here on RestartY already
        // includes the run-up, so step 1 must not add RestartParam again.
        RestartY += RestartParam;  // the run-up point
        SetPhaseStep(1);
      }
      break;
    }
    case 1:
      HoldBall();
      TakeFormation(shape);
      GoToPoint(BallTeam, 0, RestartX, RestartY);
      if (!Keepers[BallTeam]->Running && PhaseTimer > 60) SetPhaseStep(2);
      break;
    default: {
      const int k = BallTeam;
      TActor& keeper = *Keepers[k];
      HoldBall();
      GoToBall(k, 0);
      // BallDist is a squared distance, so 255 means just under 16 units.
      if (BallDist[k][0] <= 255) {
        // Must run while the phase is still the goal kick: RestartInput then takes the direction,
        // and StrikeLong below reads it. In open play the same call would process the sides as
        // normal play.
        RunControls();  // the last input
        if (RestartDir == 0) RestartDir = keeper.Dir;
        StrikeLong(keeper, 400);
        // Four fifths of a normal kick's aftertouch: a BallControl of 90 gives 90 / 3 + 109 = 139,
        // cut to 111.
        Controls[k].Aftertouch = KickPower(keeper.BallControl) * 4 / 5;
        Controls[k].Dir = 0;
        KickCue();
        KeeperClock = 0;
        SetGamePhase(gpOpenPlay);
      }
      break;
    }
  }
}

// ---- Goalkeeper's ball ----

void KeeperBall() {
  // Step 0 reads RestartParam as a sideways offset of the ball from the keeper and does not set
  // it, so it must hold that offset when the phase begins. It is cleared once the catch has
  // played.
  const int k = BallTeam;
  TActor& g = *Keepers[k];
  TakeFormation(Ball.X < CentreX ? 15 : 17);
  // A keeper too deep is eased back rather than moved at once: the excess over the limit halves
  // with each frame.
  if (g.Y > 0x2E0000) g.Y = (g.Y + 0x2E0000) / 2;
  if (g.Y < 0x30000) g.Y = (g.Y + 0x30000) / 2;
  const uint8_t to_pitch = Ball.Y < 0x188001 ? 2 : 1;
  // Closes two thirds of the sideways gap per call, so 300 becomes 100. Along the pitch the gap
  // halves toward a point 6144 (6 units) in front of the keeper: +6144 for side 0, -6144 for side
  // 1.
  const auto carry = [&] {
    Ball.X = ((g.X + RestartParam) * 2 + Ball.X) / 3;
    Ball.Y = (g.Y + Ball.Y + 0x3000 * (1 - k) - 6144) / 2;
  };

  switch (PhaseStep) {
    case 0: {
      // The catch plays; the ball settles into his hands.
      HoldBall();
      Ball.X = ((g.X + RestartParam) * 2 + Ball.X) / 3;
      Ball.Y = (2 * g.Y + Ball.Y) / 3;
      // Repeated, this settles at 25600, the height at which step 1 then holds the ball.
      Ball.Z = (Ball.Z + 51200) / 3;
      const TKeeperHands hands = KeeperHands(g);
      if (g.Dir == 3) {
        // Man and ball are drawn together until they stand hands.h apart. The second line uses the
        // ball's new X, so the order matters: from 1000 and 1000 with h = 100 the ball goes to 950
        // and the keeper to 1025, a gap of 75 already. The other branch does the same with the
        // sides swapped.
        Ball.X = (g.X + Ball.X - hands.h) / 2;
        g.X = (hands.h + g.X + Ball.X) / 2;
      } else {
        Ball.X = (hands.h + g.X + Ball.X) / 2;
        g.X = (g.X + Ball.X - hands.h) / 2;
      }
      Ball.Y = (g.Y + Ball.Y + 0x4000 * (1 - k) - 8192) / 2;
      Ball.Z = (hands.v + 64 * FigureHeight(g) + Ball.Z) / 2;
      // Step 0 has no time limit; it lasts until the catching action has given way to acRun.
      if (g.Action == acRun) {
        SetPhaseStep(1);
        RestartX = g.X;
        RestartY = g.Y;
        RestartParam = 0;
      }
      break;
    }
    case 1:
      HoldBall();
      carry();
      Ball.Z = 25600;
      g.Dir = to_pitch;
      g.Running = false;
      RestartDir = 1;
      if (PhaseTimer > 80) SetPhaseStep(2);
      break;
    default:
      if (PhaseTimer <= 60) {
        // Running out with the ball.
        g.Dir = to_pitch;
        g.Running = true;
        Ball.VX = 0;
        Ball.VY = (k == 0 ? 46 : -46) * g.Speed;
        Ball.VZ = 0;
        Ball.X = g.X;
        Ball.Y = (g.Y + Ball.Y + 0x3000 * (1 - k) - 6144) / 2;
        // A press makes RestartInput raise PhaseTimer to 60, which the release test just below
        // sees in the same frame.
        RunControls();
        // Released at 60 frames, on a press, or at the edge of his area.
        if (PhaseTimer == 60 || std::abs(Ball.Y - HalfwayY) < 0xEC000) {
          // Also set when he is released early at the edge, so that the timer then passes 60, the
          // release is not repeated, and open play follows at 65.
          PhaseTimer = 60;
          TControl& c = Controls[k];
          if (c.PassHeld) {
            PassTimer = -100;
            // Pass is told only the side, so the keeper must first be made that side's active man
            // and given the direction held.
            ActiveActor[k] = &g;
            g.Running = true;
            g.Dir = c.Dir;
            c.PlayerIndex = 0;
            Pass(k);
            RestartDir = static_cast<uint8_t>((RestartDir / 3) * 3 + g.Dir);
            // Set after Pass so that it replaces whatever lift the pass gave.
            Ball.VZ = 500;
          } else {
            KickCue();
            StrikeLong(g, 900);
            c.Aftertouch = KickPower(g.BallControl);
          }
        }
      } else {
        g.Dir = Ball.Y > 0x187FFF ? 2 : 1;  // back toward his goal
        g.Running = true;
        if (PhaseTimer == 65) SetGamePhase(gpOpenPlay);
      }
      break;
  }
}

// ---- Free kick ----

bool HasWall() { return RestartParam != 0; }

// Strictly inside the penalty area that side k attacks.
bool InAttackedArea(int k, int32_t x, int32_t y) {
  // Side 0 attacks the high-y goal, side 1 the low-y one. A point exactly on the boundary counts
  // as outside.
  return PenaltyAreaLowX < x && x < PenaltyAreaHighX && (k == 0 ? y > PenaltyArea1Y : y < PenaltyArea0Y);
}

// The defenders near the ball back off, the wall lines up, the offender
// walks off.
void FreeKickPositions() {
  // Call this after TakeFormation, whose orders it overrides for the men near the ball; the rest
  // keep their formation orders.
  const int k = BallTeam;
  const int d = 1 - k;
  for (int i = 1; i <= 10; ++i) {
    TActor& p = *Players[d][i];
    // The limits are squares: beyond 288 units (82944) a man is left alone, under 240 (57600) he
    // runs, and in between he stands, so the formation does not bring him back in.
    if (BallDist[d][i] >= 82944) continue;
    if (p.Action == acRun && BallDist[d][i] < 57600) {
      // The heading is taken from the ball to the GoalBack point of his side, not from the ball to
      // the man, so those who back off run the same way.
      p.Dir = OppositeDir[DirFine(GoalBack[d].x, GoalBack[d].y, Ball.X, Ball.Y)];
      p.Running = true;
    } else {
      p.Running = false;
    }
  }
  if (HasWall()) {
    // Tilts the wall: a ball 320 units off centre moves each next man 10 units along the pitch, so
    // man 7 ends 30 units from man 4's line.
    int32_t step = std::abs(RestartX - CentreX) / 32;
    if (RestartY > HalfwayY) step = -step;
    for (int i = 4; i <= 7; ++i) {
      // Man 4 gets 0 and stands on the line from the ball to the near post; men 5, 6 and 7 stand
      // 24, 48 and 72 units further toward the middle.
      const int32_t across = RestartX < 0x108001 ? i * 0x6000 - 0x18000 : -i * 0x6000 + 0x18000;
      GoToPoint(d, i, RestartX + 9 * WallX + across, RestartY + 9 * WallY + step * (i - 4));
    }
  }
  // Comes after the wall so that an offender numbered 4 to 7 walks off instead of joining it.
  if (Offender != 0) GoToPoint(d, Offender, 0x1F8000, HalfwayY + (2 * k - 1) * Offender * 0xC000);
}

int32_t FreeKickShape() { return HasWall() ? 16 : PitchZone(Ball.X, Ball.Y); }

// With a wall the taker starts 60 units back from the ball and a little outward: 160 units off
// centre adds 10. Without one he stands on the spot itself.
void FreeKickRunUp(int32_t& x, int32_t& y) {
  if (HasWall()) {
    x = RestartX + (RestartX - CentreX) / 16;
    y = RestartY + RestartParam * 61440;
  } else {
    x = RestartX;
    y = RestartY;
  }
}

// Returns false only in the frame where the foul turns out to be a penalty; StepRestart hands that
// on to its caller.
bool FreeKick() {
  const int k = BallTeam;
  TActor& taker = *Players[k][BallPlayer];
  switch (PhaseStep) {
    case 0: {
      // Accepts a timer of 0 or 1 on entry and moves it to 2, so the set-up cannot run twice.
      if (PhaseTimer <= 1) {
        PhaseTimer = 2;
        // Counted before the area is tested, so a penalty is included in the free kicks.
        MatchStats[msFreeKicks][k] += 1;
        // TackleContact made the fouled man BallPlayer, so the kick is taken from where he is now.
        RestartX = taker.X;
        RestartY = taker.Y;
        RestartDir = static_cast<uint8_t>(2 - k);
        // The limit is 864 squared: from that distance or further there is no wall.
        if (GoalDist[1 - k] > 746495) {
          RestartParam = 0;
        } else {
          // Three uses: nonzero means a wall, the sign points away from the attacked goal (-1 for
          // side 0, +1 for side 1), and Penalty reads it for its run-up. It must therefore be set
          // before the phase can change below.
          RestartParam = 2 * k - 1;
          const int32_t post_x = RestartX < 0x108001 ? GoalMouthLow : GoalMouthHigh;
          const int32_t line = k == 0 ? GoalLine1 : GoalLine0;
          // One step of 24 units from the ball toward the near post; the wall stands nine such
          // steps away.
          const TDirXY wall = ScaleVectorFine(post_x - RestartX, line - RestartY, 0x6000);
          WallX = wall.x;
          WallY = wall.y;
        }
        if (InAttackedArea(k, RestartX, RestartY)) {
          // In the area: a penalty, at once and without a free-kick whistle.
          SoundCue(cueWhistleShort1, Random(8) + 16);
          SetGamePhase(gpPenalty);
          return false;
        }
        Whistle();
      }
      TakeFormation(FreeKickShape());
      FreeKickPositions();
      int32_t x, y;
      FreeKickRunUp(x, y);
      GoToPoint(k, BallPlayer, x, y);
      if (!taker.Running && taker.Action == acRun) {
        // Runs once because the step changes here; a repeat would turn a fresh booking into a
        // second one. A man sent off stays in Offender until step 2.
        BookOffender();
        Ball.Z = 0;
        HoldBall();
        SetPhaseStep(1);
      }
      break;
    }
    case 1: {
      // With a wall the taker waits behind the ball, so it is held on the spot; otherwise it lies
      // at his feet.
      if (HasWall())
        HoldBallAt(RestartX, RestartY);
      else
        HoldBallAt(taker.X, taker.Y);
      TakeFormation(FreeKickShape());
      FreeKickPositions();
      int32_t x, y;
      FreeKickRunUp(x, y);
      GoToPoint(k, BallPlayer, x, y);
      RunControls();
      TActor& active = *ActiveActor[k];
      if (HasWall()) {
        // Only his facing: from more than 240 units off centre he is turned inward, side 0 to 8 or
        // 5 instead of 2. The kick itself goes by RestartDir.
        uint8_t dir = static_cast<uint8_t>(2 - k);
        if (RestartX - CentreX > 0x3C000)
          dir = static_cast<uint8_t>(dir + 6);
        else if (RestartX - CentreX < -0x3C000)
          dir = static_cast<uint8_t>(dir + 3);
        active.Dir = dir;
      } else {
        active.Dir = RestartDir;
      }
      active.Running = false;
      if (PhaseTimer == 300) SetPhaseStep(2);  // taken automatically
      break;
    }
    default: {
      if (Offender != 0) SendOffOffender();
      TakeFormation(FreeKickShape());
      // The timer doubles as a state: 990 to 1000 means the ball has been struck, above 1000 that
      // a short pass was chosen. RestartInput writes 1000, so the timer has to advance once before
      // this step sees the pass.
      const bool kicked = 990 <= PhaseTimer && PhaseTimer <= 1000;
      if (!kicked) GoToBall(k, BallPlayer);
      for (int i = 4; i <= 7; ++i) Players[1 - k][i]->Running = false;
      // Once kicked the markers stand until play resumes, so the kick is
      // never taken twice.
      if (!kicked && BallDist[k][BallPlayer] < 210) {
        if (PhaseTimer < 1001) {
          KickCue();
          if (HasWall()) {
            const int32_t s = XSign(RestartDir);
            // The aim is 108 units to the chosen side of the centre, or dead centre without a
            // sideways part. The direction's forward part sets the speed: for side 0, direction 2
            // gives 17 * 875 = 14875, no forward part 13125, and direction 1 gives 11375.
            const int32_t aim_x = CentreX + s * 0x1B000;
            const int32_t aim_y = HalfwayY - RestartParam * 0x158000;
            const uint8_t y_part = DirYPart[RestartDir];
            const int32_t p = y_part == 0 ? -1 : (y_part == 1 ? -3 : 1);
            const TScaled v = ScaleVector((aim_x - Ball.X) / 1024, (aim_y - Ball.Y) / 1024, 0,
                                          (16 - RestartParam * p) * 875);
            Ball.VX = v.x;
            Ball.VY = v.y;
            Controls[k].Aftertouch = KickPower(taker.BallControl);
            Ball.VZ = 50;
            CountRestartShot(k);
          } else {
            Ball.VX = Random(2048) + DirVec[RestartDir].x * 270 / 100 - 1024;
            Ball.VY = Random(2048) + DirVec[RestartDir].y * 270 / 100 - 1024;
            Ball.VZ = 250;
            Controls[k].Aftertouch = KickPower(taker.BallControl);
          }
          // Marks the ball as struck; open play follows when the timer reaches 995.
          PhaseTimer = 990;
        } else {
          // The short pass chosen with the pass button.
          taker.Running = true;
          taker.Dir = RestartDir;
          PassTimer = -100;
          Pass(k);
          SetGamePhase(gpOpenPlay);
        }
      }
      if (PhaseTimer == 995) SetGamePhase(gpOpenPlay);
      break;
    }
  }
  return true;
}

// ---- Penalty ----

void PenaltyPositions() {
  // This gives orders to the taker as well, so Penalty must call GoToPoint for him afterwards.
  const int k = BallTeam;
  KeeperGoTo(1 - k, CentreX, k == 0 ? GoalLine1 : GoalLine0);
  KeeperGoTo(k, CentreX, k == 1 ? 0x274000 : 0x9C000);
  const uint8_t out = k == 1 ? 2 : 1;
  for (int t = 0; t < 2; ++t)
    for (int i = 1; i <= 10; ++i) {
      TActor& p = *Players[t][i];
      // Men in another action, such as fallen or sent off, are left as they are.
      if (p.Action != acRun) continue;
      if (BallDist[t][i] < 57600 || InAttackedArea(k, p.X, p.Y)) {
        p.Dir = out;
        p.Running = true;
      } else {
        p.Dir = static_cast<uint8_t>(2 - k);  // facing the goal
        p.Running = false;
      }
    }
  if (Offender != 0) GoToPoint(1 - k, Offender, 0x1F8000, HalfwayY + (2 * k - 1) * Offender * 0xC000);
}

void Penalty() {
  const int k = BallTeam;
  TActor& taker = *Players[k][BallPlayer];
  TActor& marker = Actors[PenaltyMarkerSlot];
  switch (PhaseStep) {
    case 0:
      RestartX = CentreX;
      RestartY = k == 1 ? 0x78000 : 0x298000;
      PenaltyPositions();
      // RestartParam is still the sign FreeKick left: 96 units behind the spot, away from the
      // goal.
      GoToPoint(k, BallPlayer, RestartX, RestartY + RestartParam * 0x18000);
      if (!taker.Running && taker.Action == acRun) {
        BookOffender();
        HoldBallAt(RestartX, RestartY);
        SetPhaseStep(1);
        MarkerSpeed = 12000;
        marker.X = CentreX;
        // 120 units from the spot toward the goal; step 2 aims the shot through this point.
        marker.Y = RestartY - RestartParam * 0x1E000;
      }
      break;
    case 1: {
      HoldBall();
      PenaltyPositions();
      GoToPoint(k, BallPlayer, RestartX, RestartY + RestartParam * 0x18000);
      // The marker swings across the goal.
      marker.X += MarkerSpeed;
      // The pull is always back toward the middle, so the marker swings to and fro. From 12000,
      // losing 700 a frame, it moves outward for 18 frames and turns about 106 units from the
      // centre.
      if (marker.X > 0x107FFF)
        MarkerSpeed -= 700;
      else
        MarkerSpeed += 700;
      RunControls();
      TActor& active = *ActiveActor[k];
      active.Dir = static_cast<uint8_t>(2 - k);
      active.Running = false;
      if (PhaseTimer == 500) SetPhaseStep(2);
      break;
    }
    default:
      if (Offender != 0) SendOffOffender();
      if (PhaseTimer == 1) {
        // From here RestartParam is an X coordinate and no longer a sign. The marker's X is saved
        // before it is cleared, while its Y stays valid for the shot below.
        RestartParam = marker.X;  // the aim
        marker.X = 0;
      }
      GoToBall(k, BallPlayer);
      if (BallDist[k][BallPlayer] <= 209) {
        KickCue();
        const TScaled v =
            ScaleVector((RestartParam - Ball.X) / 256, (marker.Y - Ball.Y) / 256, 0, Random(1050) + 12950);
        Ball.VX = v.x;
        Ball.VY = v.y;
        Controls[k].Aftertouch = KickPower(taker.BallControl);
        Ball.VZ = 1100;
        CountRestartShot(k);
        SetGamePhase(gpOpenPlay);
      }
      break;
  }
}

// ---- Corner ----

void Corner() {
  if (PhaseStep == 0 && PhaseTimer == 0) {
    Whistle();
    MatchStats[msCorners][1 - BallTeam] += 1;  // for the attackers, before BallTeam changes
    // The end where the ball went out decides the attackers: side 0 at the high-y end, side 1 at
    // the other.
    int k;
    if (Ball.Y > 0x187FFF) {
      RestartY = 0x2E6000;
      k = 0;
    } else {
      RestartY = 0x2A000;
      k = 1;
    }
    BallTeam = static_cast<uint8_t>(k);
    BallPlayer = static_cast<uint8_t>(ActivePlayer[k]);
    if (Ball.X > 0x107FFF) {
      RestartX = 0x1E6000;
      // For a corner this is the formation number handed to TakeFormation.
      RestartParam = 14;
    } else {
      RestartX = 0x2A000;
      RestartParam = 12;
    }
    // No direction chosen yet; left at 0, it gives the middle cross.
    RestartDir = 0;
  }
  const int k = BallTeam;
  TActor& taker = *Players[k][BallPlayer];
  const bool left = RestartX < CentreX;
  switch (PhaseStep) {
    case 0:
      TakeFormation(RestartParam);
      GoToPoint(k, BallPlayer, RestartX, RestartY);
      GuardNet();
      if (!taker.Running && taker.Action == acRun) {
        // The ball lies 24 units in from the taker's spot on both axes.
        HoldBallAt(RestartX + (left ? 0x6000 : -0x6000), RestartY + (RestartY < HalfwayY ? 0x6000 : -0x6000));
        SetPhaseStep(1);
      }
      break;
    case 1: {
      if (PhaseTimer == 1) SoundCue(cueWhistleShort0, Random(8) + 16);
      HoldBall();
      TakeFormation(RestartParam);
      GoToPoint(k, BallPlayer, RestartX, RestartY);
      RunControls();
      const bool far_end = RestartY > HalfwayY;  // goal 1's end faces -y
      TActor& active = *ActiveActor[k];
      // Turns him diagonally into the pitch: 4 is +x and -y, 5 is +x and +y, 7 and 8 the same
      // toward -x.
      active.Dir = left ? (far_end ? 4 : 5) : (far_end ? 7 : 8);
      active.Running = false;
      if (PhaseTimer == 100) SetPhaseStep(2);  // taken automatically
      break;
    }
    default: {
      TakeFormation(RestartParam);
      // Once the ball is on its way it is not kicked again. A short corner
      // that found nobody left it still: he then crosses it.
      const bool kicked = 100 <= PhaseTimer && PhaseTimer < 1001 && (Ball.VX != 0 || Ball.VY != 0);
      if (!kicked) {
        taker.Running = true;
        taker.Dir = RestartDir;
        GoToBall(k, BallPlayer);
      }
      if (!kicked && BallDist[k][BallPlayer] < 210) {
        if (PhaseTimer < 1001) {
          // The cross.
          const int32_t s = XSign(RestartDir);
          const uint8_t y_part = DirYPart[RestartDir];
          const int32_t q = y_part == 0 ? 1 : (y_part == 1 ? 0 : 2);
          // From the left, VX is 12400, 13950 or 15500 as the direction points to -x, neither or
          // +x; from the right the signs turn. VY leads away from the goal line, 3200 to 4000 in
          // size: at the low end direction part 1 gives 3200, none 3600 and part 2 gives 4000.
          Ball.VX = left ? (9 + s) * 1550 : (s - 9) * 1550;
          Ball.VY = (Ball.Y < 0x188001 ? 7200 : 0) + q * 400 - 4000;
          Controls[k].Aftertouch = KickPower(taker.BallControl) * 5 / 6;
          // Refreshed here because the velocity has just changed and the lift on the next line is
          // derived from it.
          Ball.SpeedSq = BallSpeedSq();
          Ball.VZ = 7 * Ball.SpeedSq;
        } else {
          ActiveActor[k]->Dir = 0;
          Pass(k);
        }
        KickCue();
        // Also brings a short corner's timer back from above 1000, so a retry takes the cross
        // branch.
        PhaseTimer = 100;
      }
      if (PhaseTimer == 105) SetGamePhase(gpOpenPlay);
      break;
    }
  }
}

// ---- Throw-in ----

void ThrowIn() {
  if (PhaseStep == 0 && PhaseTimer == 0) {
    SoundCue(cueWhistleShort0, Random(8) + 16);
    const int k = 1 - BallTeam;
    BallTeam = static_cast<uint8_t>(k);
    BallPlayer = static_cast<uint8_t>(ActivePlayer[k]);
    RestartY = Ball.Y;
    if (Ball.X > 0x107FFF) {
      RestartX = 0x1E2000;
      // Points into the pitch; an eighth of it, 2560, is added to the sideways speed of a long
      // throw.
      RestartParam = -20480;
      RestartDir = 6;
    } else {
      RestartX = 0x2E000;
      RestartParam = 20480;
      RestartDir = 3;
    }
    Players[k][BallPlayer]->Running = true;
  }
  const int k = BallTeam;
  TActor& thrower = *Players[k][BallPlayer];
  TControl& c = Controls[k];
  switch (PhaseStep) {
    case 0:
      TakeFormation(PitchZone(Ball.X, Ball.Y));
      GoToBall(k, BallPlayer);
      // The ball goes to the line when the thrower comes within 16 units, or at frame 40 at the
      // latest. Moving the timer to 40 sends later frames to the other branch, which waits until
      // he is about 6 units away.
      if (PhaseTimer == 40 || (PhaseTimer < 40 && BallDist[k][BallPlayer] < 256)) {
        PhaseTimer = 40;
        HoldBallAt(RestartX, RestartY);
      } else if (PhaseTimer > 40 && BallDist[k][BallPlayer] <= 41) {
        SetPhaseStep(1);
        thrower.Action = acThrowIn;
        thrower.Frame = ActionSets[thrower.Kind][acThrowIn].FirstFrame;
        thrower.FrameStep = 0;  // the pose waits for the throw
      }
      break;
    case 1: {
      TakeFormation(PitchZone(Ball.X, Ball.Y));
      // He closes a quarter of the gap per frame: 400 becomes 300.
      thrower.X = (3 * thrower.X + Ball.X) / 4;
      thrower.Y = (3 * thrower.Y + Ball.Y) / 4;
      Ball.Z = 51200;  // above his head
      Ball.VZ = std::max(Ball.VZ, 0);
      Ball.VX = Ball.VY = 0;
      RunControls();
      ActiveActor[1 - k]->Running = false;
      // The throw must go into the pitch.
      if (RestartX > CentreX) {
        // Straight out is turned straight in; a diagonal out keeps its part along the line, so 4
        // becomes 1 and 5 becomes 2. The other touchline does the same with 7 and 8.
        if (RestartDir == 3)
          RestartDir = 6;
        else if (RestartDir == 4 || RestartDir == 5)
          RestartDir = static_cast<uint8_t>(RestartDir - 3);
      } else {
        if (RestartDir == 6)
          RestartDir = 3;
        else if (RestartDir == 7 || RestartDir == 8)
          RestartDir = static_cast<uint8_t>(RestartDir - 6);
      }
      thrower.Dir = RestartDir;
      if (thrower.Action != acThrowIn) break;
      if (c.KickPressed) {
        // A long throw.
        const uint8_t d = thrower.Dir;
        // Holding a direction throws with more than twice the force and a higher arc than a press
        // alone.
        const int32_t r = c.Dir != 0 ? 200 : 90;
        Ball.VX = DirVec[d].x * r / 100 + RestartParam / 8;
        Ball.VY = Random(3072) + DirVec[d].y * r / 100 - 1536;
        Ball.VZ = c.Dir != 0 ? 1350 : 1170;
        c.Aftertouch = 75;
        thrower.FrameStep = 1;
        SetPhaseStep(2);
      } else if (c.PassPressed) {
        // A short throw to a team-mate; too slow a throw is not taken.
        thrower.Running = true;
        PassTimer = -100;
        Pass(k);
        Ball.VX = Ball.VX * 4 / 5;
        Ball.VY = Ball.VY * 4 / 5;
        Ball.VZ = 0;
        // Sideways speed is what brings the ball in, so VX alone is tested. Pass has to give at
        // least 1252, since 1252 * 4 / 5 = 1001; below that the step stays and the ball is held
        // again next frame.
        if (std::abs(Ball.VX) >= 1001) {
          thrower.FrameStep = 1;
          SetPhaseStep(2);
        }
      }
      break;
    }
    default:
      // The throw starts 8 units outside the line, so open play waits until the whole ball is
      // between the touchlines.
      if (Ball.X - BallRadius > 0x30000 && Ball.X + BallRadius < 0x1E0000) SetGamePhase(gpOpenPlay);
      break;
  }
}

}  // namespace

bool StepRestart() {
  switch (GamePhase) {
    case gpGoalKick: GoalKick(); break;
    case gpKeeperBall: KeeperBall(); break;
    case gpFreeKick: return FreeKick();
    case gpPenalty: Penalty(); break;
    case gpCorner: Corner(); break;
    case gpThrowIn: ThrowIn(); break;
    default: break;
  }
  return true;
}

// Reached through RunControls in any phase but open play. It acts for the side taking the restart
// and ignores the other, and a direction of 0 keeps the one chosen before.
void RestartInput(int side) {
  if (side != BallTeam) return;
  TControl& c = Controls[side];
  switch (GamePhase) {
    case gpGoalKick:
    case gpKeeperBall:
      if (PhaseStep != 2) return;
      if (c.Dir != 0) RestartDir = c.Dir;
      // A goalkeeper running out with the ball releases it in this frame.
      if ((c.KickPressed || c.PassPressed) && PhaseTimer < 60) PhaseTimer = 60;
      break;
    case gpFreeKick:
    case gpCorner: {
      if (PhaseStep != 1) return;
      if (c.Dir != 0) RestartDir = c.Dir;
      if (!c.KickPressed && !c.PassPressed) return;
      TActor& taker = *Players[side][BallPlayer];
      taker.Running = true;
      taker.Dir = RestartDir;
      SetPhaseStep(2);
      // Kick wins when both buttons are pressed in one frame. The timer is written after
      // SetPhaseStep so that the step change cannot overwrite it.
      if (!c.KickPressed) {
        PassTimer = -100;
        PhaseTimer = 1000;  // step 2 plays a short pass
      }
      break;
    }
    case gpPenalty:
      if (PhaseStep == 1 && c.KickPressed) SetPhaseStep(2);
      break;
    case gpThrowIn:
      // Takes the direction alone; ThrowIn reads the buttons from the control record itself, right
      // after its RunControls call.
      if (PhaseStep == 1 && Players[side][BallPlayer]->Action == acThrowIn && c.Dir != 0) RestartDir = c.Dir;
      break;
    default: break;
  }
}
