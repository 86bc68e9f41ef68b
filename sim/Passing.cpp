#include "sim/Passing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Random.h"
#include "engine3d/VecMath.h"
#include "sim/Phases.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

int32_t SqrtAt(int32_t i) {
  if (i <= 0) return 0;
  if (i <= 65536) return SqrtTable[i];
  return static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(i))));
}

namespace {

constexpr int32_t NoReceiver = -1;

// A computer passer looks for a free team-mate with a clear lane; one
// outside his facing counts ten times farther.
int32_t ComputerReceiver(int a, const TActor& p, int32_t& l) {
  const int o = 1 - a;
  const uint8_t d = p.Dir;
  const int32_t free_margin = (p.BallControl - 25) * 108;
  int32_t best = NoReceiver;
  for (int i = 0; i <= 10; ++i) {
    if (i == BallPlayer) continue;
    const TActor& mate = *Players[a][i];
    const int32_t b = BallDist[a][i];
    if (b <= 20736 || b >= l || mate.NearestSq <= free_margin) continue;
    const int32_t t = SqrtAt((p.Passing + 10) * b / 100 / 256);
    bool blocked = false;
    for (int j = 1; j <= 10 && !blocked; ++j)
      if (BallDist[o][j] > 5184 && SqrtAt(BallDist[o][j] / 256) + SqrtAt(MarkDist[a][i][j] / 256) < t)
        blocked = true;
    if (blocked) continue;
    if (InSector(p.X, p.Y, mate.X, mate.Y, d)) {
      best = i;
      l = b;
    } else if (l > 10 * b) {
      best = i;
      l = 10 * b;
    }
  }
  if (best != NoReceiver) l = BallDist[a][best];
  return best;
}

// Throw-ins, the goalkeeper's ball and free kicks, for either kind of side:
// the nearest outfield team-mate in the facing, or one outside it when he
// is twenty times nearer.
int32_t RestartReceiver(int a, const TActor& p, int32_t& l) {
  int32_t best = NoReceiver;
  bool outside = false;
  for (int i = 1; i <= 10; ++i) {
    if (i == BallPlayer) continue;
    const TActor& mate = *Players[a][i];
    const int32_t b = BallDist[a][i];
    if (b <= 2304 || b >= l) continue;
    if (InSector(p.X, p.Y, mate.X, mate.Y, p.Dir)) {
      best = i;
      l = b;
      outside = false;
    } else if (l > 20 * b) {
      best = i;
      l = 20 * b;
      outside = true;
    }
  }
  if (best != NoReceiver && outside) l /= 20;
  return best;
}

// A person passes to the nearest team-mate beyond 96 units in the wide
// sector of his facing.
int32_t PersonReceiver(int a, const TActor& p, int32_t& l) {
  int32_t best = NoReceiver;
  for (int i = 0; i <= 10; ++i) {
    if (i == BallPlayer) continue;
    const TActor& mate = *Players[a][i];
    const int32_t b = BallDist[a][i];
    if (b > 9216 && b < l && InSectorWide(p.X, p.Y, mate.X, mate.Y, p.Dir)) {
      best = i;
      l = b;
    }
  }
  return best;
}

// Random(e) + Random(2e) with a random sign, drawn in that order.
int32_t PassError(int32_t e) {
  const int32_t size = Random(e) + Random(2 * e);
  return Random(2) == 0 ? -size : size;
}

void PassTo(int a, TActor& p, int32_t best, int32_t l) {
  const TActor& r = *Players[a][best];
  MatchStats[msPasses][a] += 1;
  PassTarget[0] = r.X;
  PassTarget[1] = r.Y;
  int32_t k = SqrtAt(l / 8) * 105 / 40;
  p.Dir = DirSector(p.X, p.Y, PassTarget[0], PassTarget[1]);
  if (best != 0) {
    // Led toward the attacked goal.
    const int32_t lead = (Random(48) + 96) * k;
    PassTarget[1] += a == 0 ? lead : -lead;
  }
  if (PassTimer > -40) {
    // A pass made while another is still tracked.
    k = k * (5 * PassTimer + 300) / 100;
    l = l * (320 - PassTimer) / 400;
  }
  const int32_t e = k * (120 - p.Passing);
  PassTarget[0] += PassError(e);
  PassTarget[1] += PassError(e);
  PassTarget[0] = std::clamp(PassTarget[0], TouchLineLow, TouchLineHigh);
  PassTarget[1] = std::clamp(PassTarget[1], GoalLine0, GoalLine1);

  l = std::clamp(l, 14400, 451584);
  const auto speed = static_cast<int32_t>(std::lround(std::sqrt(std::sqrt(static_cast<double>(l))) * 435.0));
  const TScaled v =
      ScaleVector((PassTarget[0] - Ball.X) / 256, (PassTarget[1] - Ball.Y) / 256, 0, speed + 2500);
  Ball.VX = v.x;
  Ball.VY = v.y;
  Ball.VZ = speed / 9 + 175 - Ball.Z / 16;  // a longer pass is lofted more

  PassSide = a;
  PassReceiver = best;
  PassTimer = speed / 150;
  PassDist = BallDist[a][best];
  SoundCue(cueKick, speed / 324);
}

}  // namespace

bool Pass(int a) {
  const int o = 1 - a;
  if (Ball.Z > 34133 && GamePhase != gpThrowIn) return false;
  if (Ball.SpeedSq > 80) return false;
  if (GamePhase != gpKeeperBall && int64_t{2} * BallDist[a][ActivePlayer[a]] > BallDist[o][ActivePlayer[o]])
    return false;

  BallPlayer = Controls[a].PlayerIndex;
  TActor& p = *Players[a][BallPlayer];
  if (!p.Running) return true;  // a standing passer: the press is used up

  int32_t l = 921600;
  int32_t best;
  if (GamePhase == gpThrowIn || GamePhase == gpKeeperBall || GamePhase == gpFreeKick) {
    best = RestartReceiver(a, p, l);
    if (best == NoReceiver && GamePhase == gpThrowIn) return false;
  } else if (Controls[a].ControllerType == ctComputer) {
    best = ComputerReceiver(a, p, l);
    if (best == NoReceiver && (GamePhase == gpOpenPlay || GamePhase == gpCorner)) return false;
  } else {
    best = PersonReceiver(a, p, l);
  }

  if (best == NoReceiver) {
    // A blind kick along his facing.
    Ball.VX = Random(2048) - 1024 + DirVec[p.Dir].x * 180 / 100;
    Ball.VY = Random(2048) - 1024 + DirVec[p.Dir].y * 180 / 100;
    Ball.VZ = 1260;
    SoundCue(cueKick, 8);
  } else {
    PassTo(a, p, best, l);
  }

  FramesSincePass = 0;
  BallTeam = static_cast<uint8_t>(a);
  Controls[a].Aftertouch = 0;
  Ball.SpeedSq = (Ball.VX / 1024) * (Ball.VX / 1024) + (Ball.VY / 1024) * (Ball.VY / 1024);
  return true;
}

void Shoot(int a, int32_t power) {
  const int o = 1 - a;
  const TActor& p = *ActiveActor[a];
  const TActor& k = *Keepers[o];
  const int32_t goal_y = a == 0 ? GoalLine1 : GoalLine0;
  const bool has_y = DirYPart[p.Dir] != 0;

  // Where his facing meets the goal line.
  int32_t f;
  if (has_y)
    f = Ball.X + DirVec[p.Dir].x * ((goal_y - Ball.Y) / DirVec[p.Dir].y);
  else
    f = p.Dir == 6 ? GoalMouthLow : GoalMouthHigh;

  int32_t aim;
  if (has_y && std::abs(k.X - CentreX) + std::abs(HalfwayY - k.Y) > 0x16A000) {
    aim = 0x102000 + Random(0xC000);  // the goalkeeper is off his line: the middle
  } else if (Controls[a].ControllerType == ctComputer) {
    int64_t g = Ball.X;
    if (Random(100) < p.BallControl - 10) {
      // Mirror, about the goal's centre, of where the line from the ball
      // through the goalkeeper meets the goal line. A goalkeeper level with
      // the ball counts as one fine unit ahead of it, and the product is
      // taken in 64 bits: a nearly level goalkeeper puts the meeting point
      // far out.
      const int32_t across = k.Y != Ball.Y ? k.Y - Ball.Y : (goal_y >= Ball.Y ? 1 : -1);
      g = 0x210000 - (Ball.X + int64_t{k.X - Ball.X} * ((goal_y - Ball.Y) / across));
    }
    aim = g < CentreX ? 0x102000 - Random(0x30000) : 0x10E000 + Random(0x30000);
  } else {
    aim = f < CentreX ? 0xFC000 - Random(0x12000) : 0x114000 + Random(0x12000);  // about one post
  }

  int32_t vx = (aim - Ball.X) / 128;
  int32_t vy = (goal_y - Ball.Y) / 128;
  // Shooting on the run costs accuracy.
  const int32_t e = (100 - p.Shooting) * power / 2;
  vx += p.VX * e / 12000;
  vy += p.VY * e / 12000;
  if (GoalDist[o] < 20736) power = (SqrtTable[GoalDist[o]] + 288) * power / 432;
  const TScaled v = ScaleVector(vx, vy, 0, power * 45);
  Ball.VX = v.x;
  Ball.VY = v.y;
  FramesSinceShot = 0;
  MatchStats[msShots][a] += 1;
}
