#include "match/StandIn.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "input/Controls.h"
#include "input/Keys.h"
#include "sim/World.h"

const uint8_t StandInKeys[2][6] = {
    {'A', 'D', 'W', 'S', 'Q', 'E'},  // set 1
    {'J', 'L', 'I', 'K', 'U', 'O'},  // set 2
};

namespace {

// What the stand-in wants held.
struct TWish {
  uint8_t Dir = 0;
  bool Kick = false, Pass = false;
};

// Per key set: what he has seen but not yet acted on (his reaction time),
// and a press in progress with the pause after it (a key must come up
// before it can go down again, as a finger's would).
struct TFinger {
  TWish Seen[StandInReactionFrames];
  int32_t SeenIndex = 0;
  int32_t KickLeft = 0, PassLeft = 0;  // frames the button stays down
  uint8_t TapDir = 0;                  // the direction held through the press
  int32_t Rest = 0;                    // frames before the next press
};
TFinger Fingers[2];

// Squared pitch units (the tables' measure).
constexpr int32_t Units2(int32_t units) { return units * units; }

// In reach of a kick (within about 19 units) and of a dribble (14).
constexpr int32_t StrikeReach = 380;
constexpr int32_t DribbleReach = 210;
// He shoots from within 400 units of the goal mouth; a strike shoots only
// from within 456, and only when he faces the goal.
constexpr int32_t ShootingRange = Units2(400);
// A team-mate he passes to: at least 40 units nearer the goal than he is,
// with no opponent within 64 units, and between 96 and 600 units away (the
// pass finds nobody nearer than 96).
constexpr int32_t AheadBy = 40 << 10;
constexpr int32_t FreeOf = Units2(64);
constexpr int32_t PassNear = Units2(96), PassFar = Units2(600);
// He looks for a pass when an opponent comes within 80 units, or when the
// team-mate is well ahead (200 units).
constexpr int32_t PressedWithin = Units2(80);
constexpr int32_t WellAhead = 200 << 10;
// A slide from 32 to 48 units at an opponent with the ball at his feet.
constexpr int32_t SlideFrom = Units2(32) + 1, SlideTo = Units2(48);
constexpr int32_t RestFrames = 8;

int Sign(int s) { return s == 0 ? 1 : -1; }
int32_t AttackedGoalY(int s) { return s == 0 ? GoalLine1 : GoalLine0; }
uint8_t Forward(int s) { return s == 0 ? 2 : 1; }

// The nearest opponent of Players[s][i], squared pitch units.
int32_t Marking(int s, int i) {
  int32_t nearest = INT32_MAX;
  for (int j = 0; j < 11; ++j) nearest = std::min(nearest, MarkDist[s][i][j]);
  return nearest;
}

// The team-mate a person's pass along d reaches: the nearest one more than
// 96 units away in the wide sector of d; -1 for none.
int PassReceiverAlong(int s, const TActor& p, uint8_t d) {
  int best = -1;
  int32_t limit = Units2(960);
  for (int i = 0; i < 11; ++i) {
    if (i == ActivePlayer[s]) continue;
    const TActor& m = *Players[s][i];
    const int32_t b = BallDist[s][i];
    if (b > PassNear && b < limit && InSectorWide(p.X, p.Y, m.X, m.Y, d)) {
      best = i;
      limit = b;
    }
  }
  return best;
}

// A direction along which a pass would reach a free team-mate ahead; 0 when
// none. Forward directions first.
uint8_t PassDirection(int s, const TActor& p, bool pressed) {
  const uint8_t fwd = Forward(s);
  const uint8_t order[] = {fwd, static_cast<uint8_t>(fwd + 3), static_cast<uint8_t>(fwd + 6), 3, 6};
  for (uint8_t d : order) {
    const int i = PassReceiverAlong(s, p, d);
    if (i <= 0) continue;  // nobody, or the goalkeeper
    const TActor& m = *Players[s][i];
    const int32_t ahead = (m.Y - p.Y) * Sign(s);
    if (ahead < AheadBy || Marking(s, i) < FreeOf || BallDist[s][i] > PassFar) continue;
    if (pressed || ahead >= WellAhead) return d;
  }
  return 0;
}

// Toward the attacked goal: at its middle, or across to the near post's
// side when he is already level with the goal line's far end.
uint8_t TowardGoal(int s, const TActor& p) {
  const uint8_t d = DirSector(p.X, p.Y, CentreX, AttackedGoalY(s));
  return d != 0 ? d : Forward(s);
}

TWish OpenPlay(int s) {
  const int o = 1 - s;
  TWish w;
  const TActor& p = *ActiveActor[s];
  const int32_t dp = BallDist[s][ActivePlayer[s]];
  const int32_t d_opp = BallDist[o][ActivePlayer[o]];
  const bool low = Ball.Z < 25600;
  const bool slow = Ball.SpeedSq < 90;

  // A high ball dropping near him: up for a header.
  if (Ball.Z > 34133 && dp > 16 && dp < Units2(30) && p.Z == 0) {
    w.Dir = DirSector(p.X, p.Y, Ball.X, Ball.Y);
    w.Kick = true;
    return w;
  }

  // On the ball.
  if (dp < DribbleReach && low && slow && 2 * dp <= d_opp) {
    w.Dir = TowardGoal(s, p);
    if (GoalDist[o] < ShootingRange && FacesGoal(p.X, p.Y, CentreX, AttackedGoalY(s), w.Dir)) {
      w.Kick = true;
      return w;
    }
    if (const uint8_t d = PassDirection(s, p, d_opp < PressedWithin)) {
      w.Dir = d;
      w.Pass = true;
    }
    return w;
  }

  // The opponents have it: poke it away when in reach, slide in from a
  // little farther, otherwise run at it.
  const bool theirs = BallTeam == o && d_opp < DribbleReach && low;
  if (theirs && dp < StrikeReach) {
    w.Dir = TowardGoal(s, p);
    w.Kick = true;
    return w;
  }
  const uint8_t at_ball = DirSector(p.X, p.Y, Ball.X, Ball.Y);
  if (theirs && dp >= SlideFrom && dp < SlideTo && Ball.Z < 17066 && p.Action == acRun) {
    w.Dir = at_ball;
    w.Kick = true;
    return w;
  }

  // Run to where the ball is going: a few frames ahead of it, more the
  // farther it is. He steers from where his player will be when his
  // fingers act, or he would run past the ball and back for ever.
  const int32_t lead = std::min(dp / 64, 20) + StandInReactionFrames;
  w.Dir = DirFine(p.X + StandInReactionFrames * p.VX, p.Y + StandInReactionFrames * p.VY,
                  Ball.X + lead * Ball.VX, Ball.Y + lead * Ball.VY);
  if (w.Dir == 0) w.Dir = dp < DribbleReach ? TowardGoal(s, p) : at_ball;
  return w;
}

// His side's restart: a direction up the pitch and the button a plain
// person presses.
TWish Restart(int s) {
  TWish w;
  if (BallTeam != s) return w;
  const uint8_t fwd = Forward(s);
  const uint8_t inward = Ball.X > CentreX ? 6 : 3;
  switch (GamePhase) {
    case gpThrowIn:  // up and in to a team-mate; a long throw if nobody takes it
      if (PhaseStep != 1) break;
      w.Dir = static_cast<uint8_t>(fwd + inward);
      w.Pass = PhaseTimer >= 20 && PhaseTimer < 60;
      w.Kick = PhaseTimer >= 60;
      break;
    case gpCorner:  // a cross
      if (PhaseStep != 1) break;
      w.Dir = inward;
      w.Kick = PhaseTimer >= 30;
      break;
    case gpFreeKick:
      if (PhaseStep != 1) break;
      if (RestartParam != 0) {  // at goal, toward the far post
        w.Dir = static_cast<uint8_t>(fwd + (Ball.X > CentreX ? 6 : 3));
        w.Kick = PhaseTimer >= 40;
      } else {  // a pass forward
        w.Dir = fwd;
        w.Pass = PhaseTimer >= 40;
      }
      break;
    case gpPenalty: {  // when the marker swings near a post
      if (PhaseStep != 1) break;
      const int32_t off = Actors[PenaltyMarkerSlot].X - CentreX;
      w.Kick = PhaseTimer > 30 && std::abs(off) >= 56 * 1024 && std::abs(off) <= 80 * 1024;
      break;
    }
    case gpGoalKick:
    case gpKeeperBall:
      w.Dir = fwd;
      break;
    default: break;
  }
  return w;
}

void Hold(uint8_t vk, bool down) { KeyState[vk] = down ? 1 : 0; }

void HoldKeys(const uint8_t keys[6], const TWish& w) {
  const int xpart = w.Dir / 3 * 3, ypart = w.Dir % 3;
  Hold(keys[kbMinusX], xpart == 6);
  Hold(keys[kbPlusX], xpart == 3);
  Hold(keys[kbMinusY], ypart == 1);
  Hold(keys[kbPlusY], ypart == 2);
  Hold(keys[kbKick], w.Kick);
  Hold(keys[kbPass], w.Pass);
}

void PlaySlot(int s) {
  const uint8_t type = Controls[s].ControllerType;
  const int set = type == ctKeys1 ? 0 : 1;
  TFinger& f = Fingers[set];
  // He acts now on what he saw a reaction time ago.
  const TWish now = GamePhase == gpOpenPlay ? OpenPlay(s) : Restart(s);
  TWish w;
  if (f.KickLeft > 0 || f.PassLeft > 0) {
    // A press goes on for its length, with its direction.
    w.Dir = f.TapDir;
    w.Kick = f.KickLeft > 0;
    w.Pass = f.PassLeft > 0;
    f.KickLeft = std::max(f.KickLeft - 1, 0);
    f.PassLeft = std::max(f.PassLeft - 1, 0);
    if (f.KickLeft == 0 && f.PassLeft == 0) f.Rest = RestFrames;
  } else {
    w = f.Seen[f.SeenIndex];
    if (f.Rest > 0) {
      f.Rest -= 1;
      w.Kick = w.Pass = false;
    } else if (w.Kick || w.Pass) {
      f.TapDir = w.Dir;
      f.KickLeft = w.Kick ? StandInTapFrames - 1 : 0;
      f.PassLeft = w.Pass ? StandInTapFrames - 1 : 0;
    }
  }
  f.Seen[f.SeenIndex] = now;
  f.SeenIndex = (f.SeenIndex + 1) % StandInReactionFrames;
  HoldKeys(KeyBindings[set], w);
}

}  // namespace

void PrepareStandIn() {
  for (int set = 0; set < 2; ++set) {
    for (int k = 0; k < 6; ++k) KeyBindings[set][k] = StandInKeys[set][k];
    Fingers[set] = TFinger{};
  }
  ResetKeyState();
}

void StandInFrame() {
  for (int s = 0; s < 2; ++s) {
    const uint8_t type = Controls[s].ControllerType;
    if (type == ctKeys1 || type == ctKeys2) PlaySlot(s);
  }
}
