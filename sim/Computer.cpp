#include "sim/Computer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/IntMath.h"
#include "base/Random.h"
#include "engine3d/VecMath.h"
#include "input/Control.h"
#include "input/Controls.h"
#include "sim/Passing.h"
#include "sim/Phases.h"
#include "sim/World.h"

namespace {

struct TPoint {
  int32_t x, y;
};

// The view of one side's decision: the driven player, his distance to the
// ball and to the predicted ball, and the nearer of the two opponents.
struct TView {
  int r, o;
  uint8_t fwd;
  int32_t sgn;
  TControl* C;
  TActor* P;
  int32_t B, PB;
  const TActor* E;
  int32_t H;
};

uint8_t Forward(int r) { return r == 0 ? 2 : 1; }

int32_t Half(int64_t a, int64_t b) { return static_cast<int32_t>((a + b) / 2); }

// The lunge toward the aim as the player strikes: two thirds or a half of
// the running vector.
void BurstTwoThirds(TActor& p, uint8_t d) {
  p.VX = (p.VX + 2 * DirVec[d].x) / 3;
  p.VY = (p.VY + 2 * DirVec[d].y) / 3;
}
void BurstHalf(TActor& p, uint8_t d) {
  p.VX = (p.VX + DirVec[d].x) / 2;
  p.VY = (p.VY + DirVec[d].y) / 2;
}

void PressKick(TControl& c) { c.KickPressed = c.KickHeld = true; }
void PressPass(TControl& c) { c.PassPressed = c.PassHeld = true; }

// The ball pulled toward the point at its present distance straight ahead of
// the player, the more firmly the better the skill.
void Dribble(const TView& v) {
  TControl& c = *v.C;
  const int32_t s = SqrtTable[v.B] - 1;
  const int32_t f = c.DribbleDamping;
  const TDirXY u = DirUnit[c.PreferredDir];
  Ball.X = static_cast<int32_t>((int64_t{f} * Ball.X + v.P->X + int64_t{u.x} * s) / (f + 1));
  Ball.Y = static_cast<int32_t>((int64_t{f} * Ball.Y + v.P->Y + int64_t{u.y} * s) / (f + 1));
  c.Dir = c.PreferredDir;
}

// Ball.X or Ball.Y plus k frames of its velocity.
int32_t Ahead(int32_t pos, int32_t vel, int32_t k) { return static_cast<int32_t>(pos + int64_t{k} * vel); }

void RestartBehaviour(int r) {
  TControl& c = Controls[r];
  if (r != BallTeam) return;  // the other side's record stays cleared
  const uint8_t fwd = Forward(r);
  switch (GamePhase) {
    case gpKickOff: c.PreferredDir = OppositeDir[fwd]; break;
    case gpThrowIn:
      c.Dir = RestartDir;
      if (PhaseTimer >= 50) c.PassPressed = true;
      // With no team-mate in the thrower's facing or near enough outside it
      // the short throw finds nobody, and throw-ins have no time-out: after
      // as long as a free kick waits, throw it long.
      if (PhaseTimer >= 300) c.KickPressed = true;
      break;
    case gpFreeKick:
      c.Dir = c.PreferredDir;
      if (PhaseTimer == 100) {
        if (RestartParam != 0 && Random(50) < 25) {
          // A shot at the far post over the wall.
          if (Ball.X <= CentreX) {
            c.Dir = static_cast<uint8_t>(fwd + 3);
            c.PreferredDir = 6;
          } else {
            c.Dir = static_cast<uint8_t>(fwd + 6);
            c.PreferredDir = 3;
          }
          PressKick(c);
        } else {
          c.Dir = Ball.X > CentreX ? 6 : 3;  // a short pass across
          c.PassPressed = true;
        }
      }
      break;
    case gpCorner:
      if (PhaseTimer == 50) {
        if (Random(2) != 0) {
          c.Dir = Ball.X < CentreX ? 3 : 6;
          PressKick(c);
        } else {
          c.PassPressed = true;
        }
      }
      break;
    case gpPenalty: {
      // Strike when the swinging marker is near the centre or well out
      // toward a post.
      const int32_t d = Actors[PenaltyMarkerSlot].X - CentreX;
      const int32_t t = 12 * std::abs(d) / 5;
      if (PhaseTimer > 60 && ((0x15000 < t && t < 0x24000) || t < 0x6000) && Random(3) == 0)
        c.KickPressed = true;
      c.KickHeld = true;
      c.DecisionCountdown = 5;
      const int32_t u = Random(300);
      if (u < 100)
        c.Dir = 6;
      else if (u < 200)
        c.Dir = 3;
      c.PreferredDir = c.Dir;
      break;
    }
    case gpGoalKick:
    case gpKeeperBall:
      c.Dir = static_cast<uint8_t>(DirXPart[c.Dir] + fwd);
      if (PhaseTimer == 40) {
        if (Random(3) != 0)
          PressKick(c);
        else
          PressPass(c);
      }
      break;
    default: break;
  }
}

// Step 1 of open play. True when the controller only steers the ball this
// frame.
bool SteerAftertouch(const TView& v) {
  TControl& c = *v.C;
  const int32_t a = c.Aftertouch;
  if (a <= 65) {
    c.KickHeld = false;
    return false;
  }
  const int32_t goal = GoalDist[v.o];
  if (a < 115 && Random(goal) < 14200) c.KickHeld = false;  // sooner the nearer the goal
  if (goal >= 921600) return false;

  c.Dir = c.PreferredDir;
  if (std::abs(Ball.VX) < 2 * std::abs(Ball.VY) || goal < 36864) {
    // Where the ball will cross the goal line; 64-bit so a ball crawling
    // along the line cannot wrap the product.
    const int32_t n = Ball.VY != 0 ? std::abs((0x158000 - std::abs(Ball.Y - HalfwayY)) / Ball.VY) : 100;
    const int64_t x = Ball.X + int64_t{n} * Ball.VX;
    if (x < 992871 || (CentreX < x && x < 1159987))
      c.Dir = 3;
    else if (x > 1169817 || (1002701 < x && x < CentreX))
      c.Dir = 6;
    else
      c.Dir = 0;
  } else if (goal > 82944) {
    // A cross drifting toward the goal line is held back.
    if (v.r == 0)
      c.Dir = (Ball.PredY > HalfwayY && Ball.VY > 512) ? 1 : 0;
    else
      c.Dir = (Ball.PredY < HalfwayY && Ball.VY < -512) ? 2 : 0;
  }
  c.PreferredDir = c.Dir;
  return true;
}

// Step 4a: a shot, or play under pressure. True when the call is over.
bool BallAtFeet(const TView& v) {
  TControl& c = *v.C;
  TActor& p = *v.P;
  const uint8_t fwd = v.fwd;
  const int o = v.o;
  if (GoalDist[o] < 230400) {
    const int32_t s = BallDist[o][ActivePlayer[o]] + GoalDist[o];
    const bool keeper_set = BallDist[o][0] >= 14400 && std::abs(Keepers[o]->X - CentreX) <= 0x18000;
    if (!(keeper_set && Random(s) >= 6400) && Random(SqrtAt(s / 4)) < 60) {
      if (InHalfPlane(p.X, p.Y, GoalBack[o].x, GoalBack[o].y, fwd)) {
        uint8_t d = fwd;
        if (s >= 14400) {
          if (p.X > 0x132000)
            d = 6;
          else if (p.X < 0xDE000)
            d = 3;
          else if (p.X > 0x11A000)
            d = static_cast<uint8_t>(fwd + 6);
          else if (p.X < 0xF6000)
            d = static_cast<uint8_t>(fwd + 3);
        }
        c.Dir = d;
        BurstTwoThirds(p, d);
        PressKick(c);
      } else if (Random(50) < p.Shooting - 50) {
        // Beyond the back of the net: a shot back across.
        c.Dir = static_cast<uint8_t>(p.X > CentreX ? fwd + 6 : fwd + 3);
        BurstTwoThirds(p, c.Dir);
        PressKick(c);
      } else {
        PressPass(c);
      }
      c.PreferredDir = c.Dir;
      return true;
    }
  }

  if (Random(v.H) < 812 && v.H < 20736 && GoalDist[o] > 331776) {
    if (std::abs(Ball.Y - HalfwayY) > 0x110000) {
      // A cross from near the attacked goal line, a clearance near the own.
      uint8_t d = Ball.X < CentreX ? 3 : 6;
      if (GoalDist[v.r] < 921600) d = fwd;
      c.Dir = d;
      BurstTwoThirds(p, d);
      c.PreferredDir = fwd;
      PressKick(c);
      return true;
    }
    uint8_t d = (Random(100) < 80 || std::abs(Ball.X - CentreX) < 0x4E000) ? fwd : 0;
    if (Random(50) < 25 || d == 0) d = static_cast<uint8_t>(d + (Ball.X < CentreX ? 3 : 6));
    if (ThroughBall(v.r, d)) {
      if (DirYPart[d] != 0 && Random(100) >= 20) {
        BurstTwoThirds(p, d);  // a long ball; the tracking stays
        c.PreferredDir = fwd;
        c.Dir = d;
        PressKick(c);
      } else {
        // A through pass played as if another were tracked: more lead and
        // error, four fifths of the length.
        PassSide = -1;
        PassTimer = 0;
        c.Dir = d;
        PressPass(c);
      }
      return true;
    }
  }
  return false;
}

// Step 4c: at the ball. True when it acted (the call is over).
bool AtBall(const TView& v) {
  if (!(v.B < 225 && Ball.SpeedSq < 75 && Ball.Z < 25600)) return false;
  TControl& c = *v.C;
  TActor& p = *v.P;
  const uint8_t fwd = v.fwd;

  c.DecisionCountdown = 0;
  if (GoalDist[v.r] < 230400) c.PreferredDir = static_cast<uint8_t>(DirXPart[c.PreferredDir] + fwd);

  const int32_t k = Random(7) + 10;
  const int32_t lx = Ahead(Ball.X, Ball.VX, k), ly = Ahead(Ball.Y, Ball.VY, k);
  if (lx < 0x30000 || lx > 0x1E0000 || ly < 0x42000 || ly > 0x2CE000) {
    // About to run out: turn in, cross it or pass it.
    c.Dir = c.PreferredDir = lx > CentreX ? 6 : 3;
    if (Random(100) >= 50 && (ly - HalfwayY) * v.sgn >= 0x146000 && GoalDist[v.o] >= 129600) {
      BurstHalf(p, c.Dir);
      PressKick(c);
    } else {
      PressPass(c);
    }
    return true;
  }

  uint8_t f = fwd;
  const int32_t m = 921 - 5 * c.SkillFactor - 4 * p.BallControl;
  // Random of a non-positive bound is 0: a player of that class always
  // considers the dodge.
  if (c.RunCounter > 25 && (v.H < 5184 || Random(m) < 20) && 0x4E000 < Ball.X && Ball.X < 0x1C2000 &&
      Random(v.H) < 5184)
    f = DirYPart[c.PreferredDir];
  const bool e_behind = (v.E->Y - p.Y) * v.sgn + 0x3000 <= 0;
  if (e_behind) {
    c.PreferredDir = f;
  } else {
    // Diagonally past a man to one side, sideways from a man straight ahead.
    c.RunCounter = 0;
    if (p.X < v.E->X)
      c.PreferredDir = static_cast<uint8_t>(v.E->X > p.X + 0x6000 ? f + 6 : 6);
    else
      c.PreferredDir = static_cast<uint8_t>(v.E->X < p.X - 0x6000 ? f + 3 : 3);
  }
  if (Random(v.H) < 576 && PassTimer < -60 && !e_behind) PressPass(c);

  if ((Ball.Y - p.Y) * v.sgn + 0x3000 < 0) {
    // Run past the ball.
    if (v.B < 100) {
      c.Dir = f;
    } else {
      if (Ball.X > 0x174000)
        c.Dir = 6;
      else if (Ball.X < 0x9C000)
        c.Dir = 3;
      PressPass(c);
    }
    return true;
  }
  if (c.RunCounter > 50 && v.B < 81 && DirYPart[c.PreferredDir] != f)
    c.PreferredDir = static_cast<uint8_t>(DirXPart[c.PreferredDir] + f);
  Dribble(v);
  return true;
}

// The frames until a high ball falls to 25600, as a lead.
int32_t FallLead(int32_t vz, int32_t z) {
  const float root =
      std::sqrt(static_cast<float>(vz) * static_cast<float>(vz) + 160.0f * static_cast<float>(z - 25600));
  return RoundToInt((root + static_cast<float>(vz)) * 0.65f / 90.0f);
}

void Chase(const TView& v) {
  TControl& c = *v.C;
  TActor& p = *v.P;
  const int o = v.o;
  c.PreferredDir = v.fwd;

  int32_t w = 0;
  if (Ball.Z < 40960) {
    const int32_t x = v.B < 36864 ? v.PB : static_cast<int32_t>((int64_t{v.PB} + v.B) / 2);
    w = RoundToInt(std::sqrt(static_cast<float>(x)) * static_cast<float>(p.Speed) * 0.0003125f);
  }
  if (Ball.Z > 25600) w = std::max(w, FallLead(Ball.VZ, Ball.Z));
  const int32_t s = SqrtAt(40 * w);
  TPoint t{Ahead(Ball.X, Ball.VX, s), Ahead(Ball.Y, Ball.VY, s)};

  if (BallTeam == o && Ball.SpeedSq > 10 && Ball.Z < 25600 && CurrentMatch.Frame % 4 == 0 && v.B + 2304 > v.H &&
      v.PB < 9216 && TryChallenge(v.r, t.x, t.y))
    return;

  // Run toward the average of where the ball will be and where he saw it
  // ReactionLag decisions ago.
  c.BallView[(c.ViewIndex + c.ReactionLag) & 15] = {t.x, t.y};
  const TBallViewPoint seen = c.BallView[c.ViewIndex & 15];
  t = {Half(t.x, seen.X), Half(t.y, seen.Y)};

  if (Ball.Z < 25600 && BallTeam == o && Controls[o].Dir != 0 && v.H < 1024 &&
      int64_t{100} * v.B > int64_t{160} * v.H) {
    // Goal-side shading against a running opponent on the ball.
    const TDirXY g = GoalBack[v.r];
    if (v.B >= 9216) {
      t.x += (g.x - t.x) / 18;
      t.y += (g.y - t.y) / 18;
    } else {
      const int32_t q = SqrtTable[v.B];
      const TPoint keep = t;
      t.x += static_cast<int32_t>(int64_t{g.x - t.x} * q / 1536);
      t.y += static_cast<int32_t>(int64_t{g.y - t.y} * q / 1536);
      const int32_t ax = (Ball.X - t.x) / 1024, ay = (Ball.Y - t.y) / 1024;
      if (int64_t{v.B} < int64_t{ax} * ax + int64_t{ay} * ay) {
        const int32_t f = p.Tackling + c.SkillFactor - 50;
        t.x = static_cast<int32_t>((int64_t{f} * keep.x + int64_t{188 - f} * t.x) / 188);
        t.y = static_cast<int32_t>((int64_t{f} * keep.y + int64_t{188 - f} * t.y) / 188);
      }
    }
  }

  t.x -= 17 * DirUnit[c.PreferredDir].x;
  t.y -= 17 * DirUnit[c.PreferredDir].y;
  c.Dir = DirFine(p.X, p.Y, t.x, t.y);
  c.DecisionCountdown = v.r == BallTeam ? 1 : 6;
}

void ClosePlay(const TView& v, bool claims) {
  TControl& c = *v.C;
  TActor& p = *v.P;
  const int32_t lx = Ahead(Ball.X, Ball.VX, 15), ly = Ahead(Ball.Y, Ball.VY, 15);
  if ((c.RunCounter > 50 && lx < 0x3C000) || lx > 0x1D4000 || ly < 0x48000 || ly > 0x2C8000) {
    if (std::abs(ly - HalfwayY) > 0x140000)
      c.PreferredDir = lx > CentreX ? 6 : 3;
    else
      c.PreferredDir = v.fwd;
    c.RunCounter = 0;
  } else if (CurrentMatch.Frame % 64 == 0) {
    c.PreferredDir = v.fwd;
    c.RunCounter = 0;
  }

  if (c.RunCounter > 50 && InHalfPlane(p.X, p.Y, Ball.X, Ball.Y, OppositeDir[c.PreferredDir]))
    c.PreferredDir = DirFine(p.X, p.Y, Ball.X, Ball.Y);

  // How far ahead to read the ball: not at all when the opponent is as near.
  const int32_t e = 2 * v.B > v.H ? 0 : SqrtTable[std::min(v.B, 65536)] * Ball.SpeedSq / 28;
  if (v.B < 841) {
    const int32_t tx = Ahead(Ball.X, Ball.VX, e), ty = Ahead(Ball.Y, Ball.VY, e);
    if (InSectorNarrow(p.X, p.Y, tx, ty, c.PreferredDir)) {
      c.Dir = c.PreferredDir;
      return;
    }
  }
  if (v.B > 288) {
    int32_t tx = Ball.X, ty = Ball.Y;
    if (GoalDist[0] > 186624 && GoalDist[1] > 186624) {
      // A point behind the ball, so as to face PreferredDir.
      tx = Ahead(Ball.X - 18 * DirUnit[c.PreferredDir].x, Ball.VX, e);
      ty = Ahead(Ball.Y - 18 * DirUnit[c.PreferredDir].y, Ball.VY, e);
    }
    c.Dir = DirCoarse(p.X, p.Y, tx, ty);
  } else if (claims) {
    Dribble(v);
  }
  c.DecisionCountdown = 0;
}

void OpenPlay(int r) {
  TView v{};
  v.r = r;
  v.o = 1 - r;
  v.fwd = Forward(r);
  v.sgn = r == 0 ? 1 : -1;
  v.C = &Controls[r];
  v.P = ActiveActor[r];
  TControl& c = *v.C;

  if (SteerAftertouch(v)) return;

  c.RunCounter += 1;
  c.DecisionCountdown -= 1;
  if (!(c.DecisionCountdown <= 0 || r == BallTeam)) return;  // the previous decision stands

  c.ViewIndex = static_cast<uint8_t>((c.ViewIndex + 1) & 15);
  c.BallView[(c.ViewIndex + c.ReactionLag) & 15] = {Ball.X, Ball.Y};
  v.B = BallDist[r][c.PlayerIndex];
  v.PB = PredDist[r][c.PlayerIndex];
  const int o = v.o;
  v.H = BallDist[o][ActivePlayer[o]];
  v.E = ActiveActor[o];
  if (BallDist[o][NextPlayer[o]] < v.H) {
    v.H = BallDist[o][NextPlayer[o]];
    v.E = Players[o][NextPlayer[o]];
  }
  if (c.PreferredDir == 0) c.PreferredDir = v.fwd;

  const bool claims = r == BallTeam && int64_t{100} * v.B < int64_t{c.ClaimPercent} * v.H;
  if (claims) {
    if (v.B < 306 && Ball.SpeedSq < 100 && Ball.Z < 51200 && BallAtFeet(v)) return;
    if (AtBall(v)) return;
  }

  const bool chase = (r != BallTeam && v.B >= 2 * int64_t{v.H} && v.B >= 12 * c.ClaimPercent) || v.B > 3135 ||
                     v.PB > 9215 || Ball.Z > 25599;
  if (chase)
    Chase(v);
  else
    ClosePlay(v, claims);
}

}  // namespace

void ComputerControl(int side) {
  TControl& c = Controls[side];
  c.KickPressed = c.KickReleased = false;
  c.PassPressed = c.PassHeld = c.PassReleased = false;
  if (GamePhase == gpOpenPlay)
    OpenPlay(side);
  else
    RestartBehaviour(side);
}

bool ThroughBall(int side, uint8_t d) {
  for (int i = 1; i <= 10; ++i) {
    const TActor& mate = *Players[side][i];
    const int32_t b = BallDist[side][i];
    if (!(331776 < b && b < 921600 && InSectorMid(Ball.X, Ball.Y, mate.X, mate.Y, d))) continue;
    PassTarget[0] = Ball.X + 624 * DirUnit[d].x;
    PassTarget[1] = Ball.Y + 912 * DirUnit[d].y;
    PassSide = side;
    PassDist = 32 * b;
    PassReceiver = i;
    PassTimer = 70;
    return true;
  }
  return false;
}

bool TryChallenge(int side, int32_t tx, int32_t ty) {
  const int o = 1 - side;
  TActor& p = *ActiveActor[side];
  TControl& c = Controls[side];
  const int32_t dx = tx - p.X, dy = ty - p.Y;
  uint8_t e = 0;
  if (dy == 0) {
    e = dx > 0 ? 3 : 6;
  } else if (dx == 0) {
    e = dy > 0 ? 2 : 1;
  } else {
    const float q = std::fabs(static_cast<float>(dx) / static_cast<float>(dy));
    if (0.8f < q && q < 1.25f)
      e = dx > 0 ? (dy > 0 ? 5 : 4) : (dy > 0 ? 8 : 7);
    else if (q > 4.0f)
      e = dx > 0 ? 3 : 6;
    else if (q < 0.25f)
      e = dy > 0 ? 2 : 1;
  }
  if (e == 0) return false;  // not along one of the eight directions

  const TActor& a = *ActiveActor[o];
  if (MarkDist[side][ActivePlayer[side]][ActivePlayer[o]] <= BallDist[side][ActivePlayer[side]] &&
      Random(4) != 0 && InSectorNarrow(p.X, p.Y, a.X, a.Y, e))
    return false;  // the opponent stands in the way

  p.Running = true;
  PressKick(c);
  c.Dir = e;
  return true;
}
