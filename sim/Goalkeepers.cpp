/*
 * Drives one goalkeeper at a time, the one in whose half the ball lies, and only in open play. A
 * keeper within reach of the ball deals with it first, by a dive or on his feet, and a caught ball
 * moves the game to gpKeeperBall. Otherwise he judges a dive from a delayed view of the ball, and
 * failing that runs home, rushes out or shuffles on his line, the first that applies ending the
 * call. BallTeam and BallPlayer decide whether he may handle the ball, so they are tested before
 * being overwritten. KeeperClock and KeeperWait carry the pauses between his actions.
 */
#include "sim/Goalkeepers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/IntMath.h"
#include "base/Random.h"
#include "engine3d/Figure.h"
#include "engine3d/VecMath.h"
#include "sim/Phases.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

namespace {

// The products are 64-bit but the sum is narrowed to 32, so the differences passed in are already
// shifted down by 10 bits.
int32_t Sq(int32_t dx, int32_t dy) { return static_cast<int32_t>(int64_t{dx} * dx + int64_t{dy} * dy); }

void StopBall() { Ball.VX = Ball.VY = Ball.VZ = 0; }

// The attackers' attempt counts as a shot unless one was counted lately.
void CountShot(int ks) {
  if (FramesSinceShot > 60) MatchStats[msShots][1 - ks] += 1;
}

void ReachDiving(int ks, TActor& k, int32_t bc) {
  Events().CrowdOoh(Random(50) + 50);
  KeeperWait = 10;
  SoundCue(cueTouch, Ball.SpeedSq / 4);
  // Direction 3 is toward larger X and 6 toward smaller, so this is a ball more than 6144 on the
  // side he dived away from.
  const bool behind = (k.Dir == 3 && Ball.X < k.X - 6144) || (k.Dir == 6 && Ball.X > k.X + 6144);
  const bool high = Ball.Z > 51200;
  if (BallTeam == ks) {
    KeeperClock = 30;
  } else {
    // Saved before the next line overwrites it. BallTeam stays unchanged until after the catch
    // test, which still needs the old side.
    PrevBallPlayer = BallPlayer;
    BallPlayer = 0;
    CountShot(ks);
  }
  // The back-pass rule holds in a dive too: a ball his own outfield player
  // touched last is never caught.
  if (!high && !behind && (BallTeam != ks || BallPlayer == 0) && Random(bc) + 50 >= Ball.SpeedSq) {
    BallTeam = static_cast<uint8_t>(ks);
    BallPlayer = 0;
    SetGamePhase(gpKeeperBall);
    StopBall();
    RestartParam = k.Dir == 3 ? 0x3000 : -0x3000;
    // The ball drawn a third of the way to his hands.
    const TKeeperHands hands = KeeperHands(k);
    // The ball moves first and the keeper is then fitted to its new place, so the order matters.
    // Each closes a third of the gap: hands 3000 short of the ball end about 1333 short.
    if (k.Dir == 3) {
      Ball.X = (2 * Ball.X + k.X - hands.h) / 3;
      k.X = (hands.h + 2 * k.X + Ball.X) / 3;
    } else {
      Ball.X = (2 * Ball.X + k.X + hands.h) / 3;
      k.X = (2 * k.X + Ball.X - hands.h) / 3;
    }
    // The offset is +8192 for keeper 0 and -8192 for keeper 1, which holds the ball on the pitch
    // side of him at either end.
    Ball.Y = (2 * Ball.Y + k.Y - 0x4000 * ks + 8192) / 3;
    Ball.Z = (2 * Ball.Z + 64 * FigureHeight(k) + hands.v) / 3;
    return;
  }
  BallTeam = static_cast<uint8_t>(ks);
  if (high) {
    // Tipped over.
    Ball.VZ = std::abs(Ball.VZ / 2) + std::abs(Ball.VX / 6) + std::abs(Ball.VY / 6);
    const int32_t vx = std::abs(Ball.VX / 2) + std::abs(Ball.VY / 4);
    Ball.VX = k.Dir == 3 ? vx : -vx;
    Ball.VY = Ball.VY / 9;
  } else if (behind) {
    // VY is turned back first because the sideways scatter below is a share of the new VY, from -1
    // to just under +1 times it.
    Ball.VY = -(Ball.VY / 3);
    Ball.VX = (Random(100) - 50) * Ball.VY / 50 + Ball.VX / 3;
    Ball.VZ = Ball.VZ / 5;
  } else {
    // Pushed wide.
    const int32_t vx = std::abs(Ball.VX / 2) + std::abs(Ball.VY / 2);
    Ball.VX = k.Dir == 3 ? vx : -vx;
    Ball.VY = -(Ball.VY / 5);
    Ball.VZ = Ball.VZ / 2;
  }
}

// Accepts the area at either end; the caller's keeper is already tied to the ball's half.
bool InAPenaltyArea(int32_t x, int32_t y) {
  return PenaltyAreaLowX <= x && x <= PenaltyAreaHighX && (y <= PenaltyArea0Y || y >= PenaltyArea1Y);
}

void ReachOnFeet(int ks, TActor& k, int32_t bc) {
  if (BallTeam != ks) CountShot(ks);
  // Handling: never a ball his own outfield player touched last.
  if ((BallTeam != ks || BallPlayer == 0) && InAPenaltyArea(Ball.X, Ball.Y)) {
    SoundCue(cueTouch, Ball.SpeedSq / 4);
    if (BallTeam != ks) BallPlayer = 0;
    BallTeam = static_cast<uint8_t>(ks);
    // A ball of SpeedSq 50 or less is always held. Above that the chance falls, and with bc 40
    // nothing over 89 is held.
    if (Random(bc) + 50 < Ball.SpeedSq) {
      Ball.VY = -(Ball.VY / 4);
      Ball.VX = Ball.VX / 5;
      Ball.VZ = Ball.VZ / 5;
      KeeperClock = 30;
    } else {
      SetGamePhase(gpKeeperBall);
      RestartParam = 0;
      Ball.X = (2 * k.X + Ball.X) / 3;
      Ball.Y = (2 * k.Y + Ball.Y) / 3;
      Ball.Z = (2 * Ball.Z + 25600) / 3;
      StopBall();
    }
    return;
  }
  // A clearance up the pitch, keeping the sideways part of his facing.
  const bool theirs = BallTeam != ks;
  if (theirs && Ball.SpeedSq > 40) Events().CrowdOoh(Random(40) + 40);
  // A direction code is an x part (0, 3 or 6) plus a y part (1 or 2). Keeper 0 facing 7 keeps the
  // 6 and gets 2, giving 8, up the pitch.
  const uint8_t d = static_cast<uint8_t>(DirXPart[k.Dir] + (ks == 0 ? 2 : 1));
  const int32_t ax = 9 * DirVec[d].x + k.VX;
  const int32_t ay = 9 * DirVec[d].y + k.VY;
  // A high ball is punched and a low one kicked, both weaker the faster it came: at SpeedSq 70 the
  // punch factor is 200 to 299, the kick factor 285 to 314.
  if (Ball.Z > 17065) {
    const int32_t punch = Random(100) - Ball.SpeedSq + 270;
    Ball.VX = punch * ax / 1700 + Random(2048) - 1024;
    Ball.VY = punch * ay / 1700;
    Ball.VZ = 100;
  } else {
    const int32_t kx = Random(30) - Ball.SpeedSq / 2 + 320;
    Ball.VX = kx * ax / 1400 + Random(2048) - 1024;
    const int32_t ky = Random(30) - Ball.SpeedSq / 2 + 320;
    Ball.VY = ky * ay / 1100;
    Ball.VZ = 3650;
  }
  Ball.VY += Random(2048) - 1024;
  if (theirs) BallPlayer = 0;
  BallTeam = static_cast<uint8_t>(ks);
  k.VX /= 2;
  k.VY /= 2;
  SoundCue(cueKick, Random(8) + 24);
}

// Dives across the line, sized from the present flight.
void Dive(TActor& k, int32_t bc, int32_t dive_action) {
  KeeperClock = 0;
  // Uses the ball's real flight, not the delayed view that triggered the dive. The caller has
  // checked that Ball.VY is not zero.
  const int32_t t = (k.Y - Ball.Y) / Ball.VY;
  const int64_t cx = Ball.X + int64_t{t} * Ball.VX;
  const int32_t run = k.Speed * 46;
  const int32_t reach = static_cast<int32_t>(std::min<int64_t>(std::llabs(k.X - cx) / run, (bc + 150) / 25));
  k.Action = dive_action;
  // A reference, so the sizes set below are written into the ActionSets table itself and outlast
  // this call. With reach 8 the last frame is FirstFrame + 8, EndMode 18 and StopLead 12.
  TActionEntry& entry = ActionSets[akKeeper][dive_action];
  k.Frame = entry.FirstFrame;
  k.FrameStep = 1;
  k.Dir = cx > k.X ? 3 : 6;
  k.Running = true;
  k.VX = 0;
  k.Yaw = DirAngle[k.Dir];  // he turns at once to dive, not eased
  // The dive entry sized to the reach.
  const int32_t l = std::min(reach, 12);
  entry.LastFrame = entry.HoldFrame = entry.FirstFrame + l;
  entry.EndMode = l + 10;
  entry.StopLead = l / 2 + 8;
  if (reach > 4) Events().MarkLaid(mkSkid, k.X, k.Y, (DirAngle[k.Dir] + Random(128) - 64) & 2047);
}

void InGoal(int ks, TActor& k, int32_t r, int32_t bx, int32_t by, bool have_cx, int64_t cx) {
  k.Dir = ks == 0 ? 2 : 1;
  k.Running = false;
  const int32_t q = (k.Y - HalfwayY) * r;
  // His sideways place follows the ball more the nearer it is to an end. With by 1399999 from
  // halfway the factor is 0.1, so a ball 200000 off centre moves him 20000.
  const int32_t s = RoundToInt(double(bx - CentreX) * (std::abs(HalfwayY - by) + 1) / 14000000.0);
  // Adds an x part to k.Dir, so k.Dir must hold a bare 1 or 2 when this is called.
  const auto sideways = [&] {
    if (k.X > CentreX + s + 0x9000)
      k.Dir = static_cast<uint8_t>(k.Dir + 6);
    else if (k.X < CentreX + s - 0x9000)
      k.Dir = static_cast<uint8_t>(k.Dir + 3);
    k.Running = true;
  };
  if (q < 1397760) {
    k.Dir = ks == 0 ? 1 : 2;  // in front of his line: back
    sideways();
  } else if (q > 1414144) {
    k.Dir = ks == 0 ? 2 : 1;  // behind it: forward
    sideways();
  }
  if (std::abs(k.X - CentreX) > 0x18000) {
    // Back toward the middle. The y part he has is kept; a sideways part
    // from the line rule gives way so the code stays a direction.
    const uint8_t base = k.Running ? DirYPart[k.Dir] : 0;
    k.Dir = static_cast<uint8_t>(base + (k.X > CentreX ? 6 : 3));
    k.Running = true;
    return;
  }
  int64_t p = have_cx
                  ? cx
                  : CentreX + std::llround(double(bx - CentreX) * (std::abs(HalfwayY - by) + 1) / 14300000.0);
  p = std::clamp<int64_t>(p, GoalMouthLow, GoalMouthHigh);
  // Eases VX toward 4096 either way instead of setting it: from rest 682, then 1251. Within 2048
  // of the target VX is left alone.
  if (p > k.X + 2048)
    k.VX = (5 * k.VX + 4096) / 6;
  else if (p < k.X - 2048)
    k.VX = (5 * k.VX - 4096) / 6;
}

// The rush-out target, or false when he stays.
bool RushOut(int ks, TActor& k, int32_t r, int32_t f) {
  if (Ball.SpeedSq >= 60) return false;
  const int32_t n = NearestDist[ks];
  const int32_t g = GoalDist[ks];
  if (!(n > 3136 || (g < 9216 && n > 676))) return false;
  if (g >= 278784) return false;
  const TActor& mate = *ActiveActor[ks];
  // The ball is past his team-mate toward this goal, and less far from the centre line sideways
  // than it is from the goal line.
  const bool passed = int64_t{Ball.Y - mate.Y} * r > 0x6000 && int64_t{f} < 7 * int64_t{n} &&
                      std::abs(Ball.X - CentreX) < 0x158000 - (Ball.Y - HalfwayY) * r;
  // Squared distances are in units of 1024. At SpeedSq 30 the first test passes while g is under
  // 77760, about 279 units from goal.
  if (!(int64_t{Ball.SpeedSq + 30} * g < 4665600 || PredDist[ks][0] < 9216 || int64_t{f} < 3 * int64_t{n} ||
        passed))
    return false;

  int32_t tx, ty;
  if (f < 2304 && Ball.SpeedSq < 50) {
    tx = Ball.X;
    ty = Ball.Y;
  } else {
    int64_t mx = (int64_t{Ball.X} + Ball.PredX) / 2;
    int64_t my = (int64_t{Ball.Y} + Ball.PredY) / 2;
    // The share w / v pulls the target from the ball's path toward the goal line, more strongly
    // the farther he is from the ball. The caller limits f to 921600, so the table index stays
    // within 28800.
    const int32_t w = 6 * SqrtTable[f / 32] + 1;
    const int32_t v = std::max(14 * SqrtTable[g / 32] + 1, 0x5100);
    const int32_t line = ks == 0 ? GoalLine0 : GoalLine1;
    mx += (CentreX + (Ball.X - CentreX) / 4 - mx) * w / v;
    my += (line - my) * w / v;
    // The lead grows with height: at Z 75960 it is ten frames of the ball's velocity.
    if (Ball.Z > 40960) {
      // Where a high ball comes down.
      mx += int64_t{Ball.Z - 40960} * Ball.VX / 3500;
      my += int64_t{Ball.Z - 40960} * Ball.VY / 3500;
    }
    if (my > 0x2E0C00 || my < 0x2F400) {
      // Back onto the line along the line from the ball.
      const int64_t dy = my - Ball.Y;
      mx = dy != 0 ? Ball.X + std::llround(double(mx - Ball.X) * double(line - Ball.Y) / double(dy)) : mx;
      my = line;
    }
    tx = static_cast<int32_t>(mx);
    ty = static_cast<int32_t>(my);
  }
  KeeperGoTo(ks, tx, ty);
  k.Running = true;
  return true;
}

}  // namespace

TKeeperHands KeeperHands(const TActor& keeper) {
  const int32_t f = keeper.ShownFrame;
  // Vertices 8 and 9 are read below, so a frame needs at least ten; otherwise the offsets are
  // zero.
  if (f < 0 || f >= FrameTotal || !FrameTable[f] || FrameSize[f] < 10) return {0, 0};
  const Vec3* v = FrameTable[f];
  return {(v[8].y + v[9].y) * 32, (v[8].z + v[9].z) * 32};
}

int32_t FigureHeight(const TActor& actor) { return (actor.Z >> 6) + FigureOriginHeight; }

void RunGoalkeepers() {
  // A foul given earlier in this frame has stopped play; it stands.
  if (GamePhase != gpOpenPlay) return;
  const int ks = Ball.Y < 0x188001 ? 0 : 1;
  const int32_t r = ks == 0 ? -1 : 1;
  TActor& k = *Keepers[ks];
  const int32_t dive_action =
      Ball.Z < 32769 ? (ks == 0 ? acDiveLow0 : acDiveLow1) : (ks == 0 ? acDiveHigh0 : acDiveHigh1);
  const int32_t f = BallDist[ks][0];
  const int32_t bc = k.BallControl;

  if (GoalDist[ks] > 451584 || f > 921600) return;
  // Better control shortens the lag: bc 100 gives 2 to 4 frames, bc 50 gives 7 to 12. The cap
  // keeps the index inside the 16-entry history.
  const int32_t delay = std::min((Random(111 - bc) * 2 + 120 - bc) / 9, 12);

  if (k.Action != acRun) {
    // The skid mark follows the diving figure.
    Events().MarkMoved(mkSkid, k.X, k.Y - 96 * 64 * r, -(3 * (10 - PitchType) / 2));
    if (KeeperWait > 0 || f >= 169 || Ball.Z >= 65536 || Ball.SpeedSq >= bc + 100) return;
    ReachDiving(ks, k, bc);
    return;
  }

  if (f < 196 && Ball.Z < 65536 && Ball.SpeedSq < bc + 100) {
    ReachOnFeet(ks, k, bc);
    return;
  }

  // The ball as he saw it `delay` frames ago.
  const int idx = (Ball.HistIndex - delay) & 15;
  const int32_t bx = Ball.HistX[idx], by = Ball.HistY[idx];
  const int32_t vbx = Ball.HistVX[idx], vby = Ball.HistVY[idx];
  const int32_t g = Sq((k.X >> 10) - (GoalBack[ks].x >> 10), (k.Y >> 10) - (GoalBack[ks].y >> 10)) + 1;

  bool have_cx = false;
  int64_t cx = 0;
  // Both the seen and the present ball must be heading for this goal, which also keeps the
  // divisors here and in Dive from being zero.
  if (KeeperClock > 40 && int64_t{f} + PredDist[ks][0] < 331776 && r * vby > 0 && r * Ball.VY > 0 &&
      f < 57600) {
    const int32_t t = (k.Y - by) / vby;
    if (t >= 0) {
      const int64_t x = bx + int64_t{t} * vbx;
      if (0xDE000 < x && x < 0x132000) {
        int64_t n = std::llabs(k.X - x) / (k.Speed * 46);
        // A point over 20 run-frames away is given up: t - delay cannot be as low as -100.
        if (n > 20) n = -100;
        // The view is delay frames old, so t - delay is the time left. With t 15 and delay 5 he
        // dives if he needs 10 frames or more, and otherwise waits.
        if (t - delay <= n) {
          Dive(k, bc, dive_action);
          return;
        }
        have_cx = true;
        cx = x;
      }
    }
  }

  if (g > 278784 && f > NearestDist[1 - ks] && Ball.SpeedSq > 10) {
    KeeperGoTo(ks, GoalBack[ks].x, GoalBack[ks].y);
    return;
  }
  if (RushOut(ks, k, r, f)) return;
  if (g < 20737) {
    InGoal(ks, k, r, bx, by, have_cx, cx);
    return;
  }
  // Aims halfway home, reckoned afresh from his current place on each call.
  KeeperGoTo(ks, (k.X + GoalBack[ks].x) / 2, (k.Y + GoalBack[ks].y) / 2);
}
