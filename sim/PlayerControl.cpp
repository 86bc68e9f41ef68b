#include "sim/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "engine3d/VecMath.h"
#include "input/Controls.h"
#include "sim/Computer.h"
#include "sim/Formation.h"
#include "sim/Passing.h"
#include "sim/Phases.h"
#include "sim/Referee.h"
#include "sim/SetPieces.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

int32_t KickCurve[512];

void BuildKickCurve() {
  for (int i = 0; i < 512; ++i)
    KickCurve[i] = static_cast<int32_t>(std::lround(std::sqrt(std::sqrt(512.0 - i)) * 18.0 + 234.0));
}

namespace {

// The curve is needed by every kick; build it before anything can kick.
[[maybe_unused]] const bool KickCurveBuilt = (BuildKickCurve(), true);

bool Airborne(const TActor& a) { return a.VZ != 0; }
bool OnGround(const TActor& a) { return a.Z == 0 && a.VZ == 0; }

// A quotient whose numerator can run over 32 bits; truncates toward zero.
int32_t Blend(int64_t numerator, int64_t divisor) { return static_cast<int32_t>(numerator / divisor); }

bool StrictlyOnPitch(int32_t x, int32_t y) {
  return x > TouchLineLow && x < TouchLineHigh && y > GoalLine0 && y < GoalLine1;
}

// The active player strikes the ball: a shot when he faces the attacked goal
// from near it, else a clearance along his facing (a header when he is in
// the air).
void Strike(int s, TActor& p, int32_t dp) {
  const int o = 1 - s;
  TControl& c = Controls[s];
  int32_t h = Ball.Z - p.Z;
  p.VZ = -1001;  // the kick stops him: he lands at once
  int32_t k = KickCurve[dp];
  const int32_t rating = Players[BallTeam][BallPlayer]->BallControl;
  c.Aftertouch = Blend(int64_t{102400 - h} * KickPower(rating), 102400);
  if (p.Z > 0) {
    h = (51200 - h) / 4;
    k = k * (GoalDist[o] < 97344 ? 195 : 165) / 256;
    p.X = Blend(int64_t{2} * p.X + Ball.X, 3);
    p.Y = Blend(int64_t{2} * p.Y + Ball.Y, 3);
  }
  if (h < 40960)
    k -= h / 700;
  else
    k = k * 195 / 256;
  const int32_t goal_y = s == 0 ? GoalLine1 : GoalLine0;
  if (FacesGoal(p.X, p.Y, CentreX, goal_y, p.Dir) && GoalDist[o] < 207936) {
    Shoot(s, k);
  } else {
    MatchStats[msPasses][s] += 1;  // a clearance counts as a pass
    Ball.VX = Random(2048) - 1024 + (p.VX + 3 * DirVec[p.Dir].x) * k / 400;
    Ball.VY = Random(2048) - 1024 + (p.VY + 3 * DirVec[p.Dir].y) * k / 400;
  }
  Ball.VZ = 100 - h / 40;
  BallTeam = static_cast<uint8_t>(s);
  BallPlayer = static_cast<uint8_t>(ActivePlayer[s]);
  Controls[o].Aftertouch = 0;  // the kicker's aftertouch takes over
  SoundCue(cueKick, k / 7);
}

void StartSlide(TActor& p) {
  p.Action = acSlide;
  p.Frame = ActionSets[p.Kind][acSlide].FirstFrame;
  p.FrameStep = 1;
  const int32_t yaw = (p.Yaw + Random(128) - 64) & 2047;
  Events().MarkLaid(mkSlide, p.X, p.Y, yaw);
}

void Dribble(int s, TActor& p, uint8_t d, int32_t dp) {
  if (DribbleClock > 12) {
    SoundCue(cueTouch, Ball.SpeedSq / 2);
    DribbleClock = 0;
  }
  // Pull the ball toward a point its distance ahead of him, the more firmly
  // the better his control.
  const int32_t r = SqrtTable[dp];
  const int32_t w = std::max(30 * r - p.BallControl, 55);
  Ball.X = Blend((int64_t{p.X} + DirUnit[d].x * r) * 55 + int64_t{w} * Ball.X, w + 55);
  Ball.Y = Blend((int64_t{p.Y} + DirUnit[d].y * r) * 55 + int64_t{w} * Ball.Y, w + 55);
  const int32_t m = std::min(Ball.SpeedSq - 1, 27);
  const int32_t j = Blend(int64_t{m} * (250 - 8 * Ball.SpeedSq) * p.Speed * (300 - p.BallControl), 5300);
  const int32_t tx = DirUnit[d].x * j / 4000 + p.VX;
  const int32_t ty = DirUnit[d].y * j / 4000 + p.VY;
  Ball.VX = (72 * Ball.VX + 28 * tx) / 100;
  Ball.VY = (72 * Ball.VY + 28 * ty) / 100;
  if (Ball.Z < 12800) Ball.VZ = (Ball.VZ + 170) / 3;
  BallTeam = static_cast<uint8_t>(s);
  BallPlayer = static_cast<uint8_t>(ActivePlayer[s]);
}

// One side's turn. True when the frame's control processing ends here (a
// kick or a pass was made), so that a side not yet processed is not.
bool ProcessSide(int s) {
  const int o = 1 - s;
  TControl& c = Controls[s];
  const int a = ActivePlayer[s];
  TActor& p = *Players[s][a];
  TActor& n = *Players[s][NextPlayer[s]];
  const uint8_t d = c.Dir;
  const int32_t dp = BallDist[s][a];
  const int32_t d_opp = BallDist[o][ActivePlayer[o]];

  c.PlayerIndex = static_cast<uint8_t>(a);
  if (Airborne(p)) c.KickPressed = c.KickReleased = c.PassPressed = c.PassReleased = false;

  if (GamePhase != gpOpenPlay) {
    RestartInput(s);
    return false;
  }

  if (p.Action == acSlide) {
    Events().MarkMoved(mkSlide, p.X, p.Y, 10 - PitchType);
    if (4 * p.Tackling - 100 > dp && Ball.Z < 16384 && p.Running) {
      Ball.VX = (p.Speed * DirVec[d].x / 150 + p.VX) / 3 + 3 * Ball.VX / 5;
      Ball.VY = (p.Speed * DirVec[d].y / 150 + p.VY) / 3 + 3 * Ball.VY / 5;
      Ball.VZ = (Ball.VZ + 450) / 2;
      BallTeam = static_cast<uint8_t>(s);
      BallPlayer = static_cast<uint8_t>(a);
      TackleClock = 0;
    }
    TackleContact(s);
    return false;
  }
  if (p.Action == acFallen) {
    p.Dir = c.LastDir;  // he keeps sliding along his last direction
    return false;
  }
  if (!Airborne(p)) {
    if (d != 0) {
      p.Running = true;
      p.Dir = d;
      c.LastDir = d;
    } else {
      p.Running = false;
      p.Dir = c.LastDir;
    }
  } else {
    p.Dir = c.PreferredDir;
  }

  // A person's team-mate makes a run alongside when the ball is far or high.
  if (c.ControllerType != ctComputer && p.Running && (dp > 1656 || Ball.Z > 51200) &&
      BallDist[s][NextPlayer[s]] < 3 * dp && OnGround(n) && n.Action == acRun &&
      StrictlyOnPitch(n.X + DirVec[d].x, n.Y + DirVec[d].y)) {
    n.Dir = d;
    n.Running = true;
  }

  if (Ball.SpeedSq < 140) {
    if (c.PassPressed && dp < 400) {
      c.Trapping = false;
      if (Pass(s)) return true;
    } else if (c.PassHeld && FramesSincePass > 10 && Ball.Z < 5120 && Ball.SpeedSq < 50 && dp < 210 &&
               2 * dp < d_opp) {
      c.Trapping = true;
      Ball.X = Blend(int64_t{p.X} + 4 * int64_t{Ball.X}, 5);
      Ball.Y = Blend(int64_t{p.Y} + 4 * int64_t{Ball.Y}, 5);
      Ball.VX = Ball.VY = Ball.VZ = 0;
    }
    if (c.Trapping) {
      p.Running = false;
      if (!c.PassHeld && d != 0) {
        // Releasing the button with a direction plays the ball.
        c.Trapping = false;
        p.Running = true;
        Pass(s);
        p.Running = false;
        return true;
      }
      c.Trapping = dp < 210 && Ball.Z < 5120;
      return false;
    }
  }

  if (Ball.SpeedSq < 140 && (c.KickPressed || (p.Z > 0 && p.VZ > -1000 && dp < 289))) {
    const int32_t h = Ball.Z - p.Z;
    if (dp < 380 && h < 51200) {
      Strike(s, p, dp);
      return true;
    }
    if (OnGround(p) && p.Running && (dp > 1024 || (Ball.Z > 25600 && dp > 16))) {
      if (Ball.Z >= 17066) {
        if (Ball.Z > 34133) {
          p.VZ = 1799;  // up for a header
          c.PreferredDir = p.Dir;
        }
      } else if (InHalfPlane(p.X, p.Y, Ball.X, Ball.Y, d)) {
        StartSlide(p);
      }
    }
  }

  if (Ball.SpeedSq < 90 && Ball.Z < 51200 && dp < 210 && FramesSincePass > 6) {
    if (Ball.Z < 25600 && p.Running) {
      Dribble(s, p, d, dp);
    } else if (Ball.Z < 25600) {
      Ball.VX = Ball.VX * 85 / 100;  // standing: the ball is deadened
      Ball.VY = Ball.VY * 85 / 100;
      Ball.VZ = Ball.VZ * 85 / 100;
    }
  }
  return false;
}

void ButtonEdges(bool down, bool& pressed, bool& held, bool& released) {
  pressed = released = false;
  if (down) {
    pressed = !held;
    held = true;
  } else if (held) {
    held = false;
    released = true;
  }
}

// A fresh press that came while the button was still held was a let-go
// and a press within one frame: it reads as let go now, pressed at the next.
bool ButtonDown(bool down, bool tapped, bool held) { return held && tapped ? false : down || tapped; }

}  // namespace

void TakeInput(TControl& c, const TControlInput& in) {
  c.Dir = in.Dir;
  ButtonEdges(ButtonDown(in.KickDown, in.KickTapped, c.KickHeld), c.KickPressed, c.KickHeld, c.KickReleased);
  ButtonEdges(ButtonDown(in.PassDown, in.PassTapped, c.PassHeld), c.PassPressed, c.PassHeld, c.PassReleased);
}

void DropHeldInput(TControl& c) {
  c.Dir = 0;
  c.KickPressed = c.KickHeld = false;
  c.PassPressed = c.PassHeld = false;
  c.Trapping = false;
}

void ReadControls() {
  for (int t = 0; t < 2; ++t) {
    const uint8_t type = Controls[t].ControllerType;
    if (type == ctComputer)
      ComputerControl(t);
    else if (type >= ctKeys1 && type <= ctJoystick2)
      TakeInput(Controls[t], CurrentMatch.Inputs[t]);
  }
}

void RunControls() {
  ReadControls();
  const int first = 1 - Random(2);
  if (ProcessSide(first)) return;
  ProcessSide(1 - first);
}
