#include "sim/Ball.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/IntMath.h"
#include "base/Random.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

namespace {

constexpr int32_t MaxSpeed = 16191;  // sqrt(250) * 1024, rounded

void CreditGoal(int scorer_side) {
  // The defending side touched it last: an own goal, unless that touch was
  // its goalkeeper's, when the previous toucher gets the goal.
  OwnGoal = false;
  if (BallTeam != scorer_side) {
    if (BallPlayer == 0)
      BallPlayer = PrevBallPlayer;
    else
      OwnGoal = true;
  }
  BallTeam = static_cast<uint8_t>(scorer_side);
  Score[scorer_side] = static_cast<uint8_t>(Score[scorer_side] + 1);
  if (!OwnGoal && BallPlayer < SquadSize) {
    TPlayerEntry& e = MatchTeams[scorer_side].Squad[BallPlayer];
    e.MatchGoals = static_cast<uint8_t>(e.MatchGoals + 1);
    e.Goals = static_cast<uint8_t>(e.Goals + 1);  // wraps at 256
  }
  Events().ScoreChanged();
  SetPhaseStep(2);
}

// The ball is beyond goal line `line_y` of goal `goal`; side `attackers`
// attacks that goal.
void GoalLineCrossed(int goal, int32_t line_y) {
  const int attackers = 1 - goal;
  if (Ball.Z < 66560 && Ball.X - BallRadius >= 0xEF800 && Ball.X + BallRadius <= 0x120800) {
    CreditGoal(attackers);
  } else if (Ball.Z < 72704 && Ball.X - BallRadius >= 0xEE000 && Ball.X + BallRadius <= 0x122000) {
    Events().CrowdOoh(Random(40) + 60);
    SoundCue(cueWoodwork, 28);
    Ball.Y = line_y;
    Ball.VY = -(Ball.VY / 2);
    Ball.VX = Random(4096) - 2048 + Ball.VX / 2;
    Ball.VZ = (Random(50) + 25) * Ball.VZ / 100;
  } else {
    if (GoalDist[goal] < 36864) Events().CrowdOoh(Random(50) + 50);
    SetGamePhase(BallTeam == attackers ? gpGoalKick : gpCorner);
  }
}

void ApplyAftertouch() {
  int side;
  if (Controls[0].Aftertouch > 0)
    side = 0;
  else if (Controls[1].Aftertouch > 0)
    side = 1;
  else
    return;
  TControl& c = Controls[side];
  const int32_t a = c.Aftertouch;
  const uint8_t d = c.Dir;
  if (d != 0 && d < 9) {
    const int64_t s = static_cast<int64_t>(Ball.VX) * Ball.VX + static_cast<int64_t>(Ball.VY) * Ball.VY;
    const auto len = RoundToInt(std::sqrt(static_cast<double>(s + 1)));
    Ball.VX += DirVec[d].x * a / 1500;
    Ball.VY += DirVec[d].y * a / 1500;
    const int64_t now = static_cast<int64_t>(Ball.VX) * Ball.VX + static_cast<int64_t>(Ball.VY) * Ball.VY;
    const TScaled kept = ScaleVector(Ball.VX, Ball.VY, Ball.VZ, len);
    if (now >= s) {
      // The curl turns the ball; its speed stays.
      Ball.VX = kept.x;
      Ball.VY = kept.y;
    } else {
      Ball.VX = (Ball.VX + kept.x) / 2;
      Ball.VY = (Ball.VY + kept.y) / 2;
    }
  }
  if (c.KickHeld) {
    Ball.VZ += a * a / 61;
    Ball.VX = Ball.VX * 1994 / 2000;
    Ball.VY = Ball.VY * 1994 / 2000;
  }
  c.Aftertouch = a - 3;
}

}  // namespace

void SetPitchSurface(uint8_t pitch_type) {
  static constexpr int32_t Bounce[5] = {0, 320, 384, 512, 640};
  static constexpr int32_t Roll[5] = {0, 1005, 1008, 1006, 1007};
  if (pitch_type < 1 || pitch_type > 4) pitch_type = 3;  // "Normal"
  PitchType = pitch_type;
  BounceFactor = Bounce[pitch_type];
  RollFactor = Roll[pitch_type];
}

int32_t DrawWind(int32_t option) {
  const int32_t w = option == 4 ? Random(20) + 4 : (option - 1) * 10;
  do {
    WindX = Random(2 * w + 1) - w;
    WindY = Random(2 * w + 1) - w;
  } while (WindX * WindX + WindY * WindY < w * w);
  return w;
}

int32_t BallSpeedSq() {
  const int32_t x = Ball.VX / 1024, y = Ball.VY / 1024;
  return x * x + y * y;
}

void StepBall() {
  Ball.SpeedSq = BallSpeedSq();
  if (Ball.SpeedSq > 250) {
    const TScaled v = ScaleVector(Ball.VX, Ball.VY, Ball.VZ, MaxSpeed);
    Ball.VX = v.x;
    Ball.VY = v.y;
    Ball.SpeedSq = BallSpeedSq();
  }
  Ball.VZ = std::min(Ball.VZ, 4500);

  ApplyAftertouch();

  // The wind grows with height up to 51200 and leaves a ball on the grass.
  const int32_t h = std::min(Ball.Z, 51200);
  Ball.X += Ball.VX;
  Ball.Y += Ball.VY;
  Ball.VX += WindX * h / 35555;
  Ball.VY += WindY * h / 35555;

  // Walls turn the ball back at a quarter of its speed; its position stays.
  const bool at_wall = Ball.X < WallLowX || Ball.X > WallHighX || Ball.Y < WallLowY || Ball.Y > WallHighY;
  if (Ball.X < WallLowX) {
    Ball.VX = std::abs(Ball.VX) / 4;
    Ball.VY /= 4;
  } else if (Ball.X > WallHighX) {
    Ball.VX = -(std::abs(Ball.VX) / 4);
    Ball.VY /= 4;
  }
  if (Ball.Y < WallLowY) {
    Ball.VX /= 4;
    Ball.VY = std::abs(Ball.VY) / 4;
  } else if (Ball.Y > WallHighY) {
    Ball.VX /= 4;
    Ball.VY = -(std::abs(Ball.VY) / 4);
  }
  // The wall takes the kicker's aftertouch off the ball: curled and lifted
  // on outward frame after frame, it would creep on through the wall.
  if (at_wall) Controls[0].Aftertouch = Controls[1].Aftertouch = 0;

  if (GamePhase == gpOpenPlay && PhaseStep == 1) {
    if (Ball.Y - BallRadius > GoalLine1)
      GoalLineCrossed(1, GoalLine1);
    else if (Ball.Y + BallRadius < GoalLine0)
      GoalLineCrossed(0, GoalLine0);
    else if (Ball.X + BallRadius < TouchLineLow || Ball.X - BallRadius > TouchLineHigh)
      SetGamePhase(gpThrowIn);
  }

  Ball.Z += Ball.VZ;
  if (Ball.Z < 0) {
    Ball.Z = 0;
    Ball.VZ = -(BounceFactor * Ball.VZ) / 1024;
    Ball.VX = Ball.VX * 1016 / 1024;
    Ball.VY = Ball.VY * 1016 / 1024;
    if (Ball.VZ > 100) SoundCue(cueBounce, Ball.VZ / 80);
  }
  Ball.VZ -= 80;

  if (Ball.Z >= 2048) {
    Ball.VX = Ball.VX * 10165 / 10240;  // air drag
    Ball.VY = Ball.VY * 10165 / 10240;
  } else {
    Ball.VX = RollFactor * Ball.VX / 1024;
    Ball.VY = RollFactor * Ball.VY / 1024;
  }

  Ball.HistIndex = static_cast<uint8_t>((Ball.HistIndex + 1) & 15);
  const int i = Ball.HistIndex;
  Ball.HistX[i] = Ball.X;
  Ball.HistY[i] = Ball.Y;
  Ball.HistVX[i] = Ball.VX;
  Ball.HistVY[i] = Ball.VY;
  Ball.HistVZ[i] = Ball.VZ;

  Events().CameraFollow();
}
