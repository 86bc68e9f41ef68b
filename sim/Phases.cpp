/*
 * Runs the match's current phase, one step per call of StepGamePhase. The phase's handler reads
 * PhaseStep and PhaseTimer to see how far it has come, sends the players to their points, places
 * or slows the ball, and hands over by setting the next phase. Open play also carries the goal
 * celebration as a later step, which leads to a kick-off. BallTeam must be set before a kick-off,
 * since that phase reads it to choose the side. Restarts other than the kick-off are left to
 * StepRestart.
 */
#include "sim/Phases.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/IntMath.h"
#include "base/Random.h"
#include "data/Tactics.h"
#include "sim/Formation.h"
#include "sim/Goalkeepers.h"
#include "sim/PlayerControl.h"
#include "sim/SetPieces.h"
#include "sim/MatchClock.h"
#include "sim/SimEvents.h"

namespace {

// Also stops the ball, so a phase that calls this every frame pins it to the spot.
void PlaceBall(int32_t x, int32_t y) {
  Ball.X = x;
  Ball.Y = y;
  Ball.Z = 0;
  Ball.VX = Ball.VY = Ball.VZ = 0;
}

void TrackPass() {
  const int side = PassSide;
  TActor& r = *Players[side][PassReceiver];
  const int32_t d = BallDist[side][PassReceiver];
  const int32_t o = BallDist[1 - side][ActivePlayer[1 - side]];
  // The distances are squared, so 100/64 stands for a ratio of 1.25: the opponent counts once he
  // is within 1.25 times the receiver's distance. The products are taken in 64 bits.
  if (Ball.SpeedSq < 70 && static_cast<int64_t>(o) * 64 < static_cast<int64_t>(d) * 100) {
    // The ball is slowing and an opponent is nearer: meet it on its way.
    const auto k = RoundToInt(std::sqrt(static_cast<double>(d)) * r.Speed / 1100.0);
    // The new target is midway between the old one and the ball's position k velocity steps ahead.
    // With d = 10000 and Speed = 77, k is 100 * 77 / 1100 = 7.
    PassTarget[0] =
        static_cast<int32_t>((static_cast<int64_t>(PassTarget[0]) + Ball.X + int64_t{k} * Ball.VX) / 2);
    PassTarget[1] =
        static_cast<int32_t>((static_cast<int64_t>(PassTarget[1]) + Ball.Y + int64_t{k} * Ball.VY) / 2);
  }
  if (d <= 225) {
    PassSide = -1;  // arrived: the receiver traps it
    Ball.VX = Ball.VX * 3 / 5;
    Ball.VY = Ball.VY * 3 / 5;
    PassTimer = 0;
  } else if (d > PassDist && Ball.Z < 34133) {
    PassSide = -1;  // a low ball running away from him
    PassTimer = 0;
  } else {
    // The reference trails the real distance by averaging. If it was 10000 and d is now 9000, it
    // becomes 9500, and a low ball counts as running away only when d next exceeds that.
    PassDist = (d + PassDist) / 2;
    if (FramesSincePass > 8)
      GoToPoint(side, PassReceiver, PassTarget[0], PassTarget[1]);
    else
      r.Dir = 0;
    if (PassTimer == 0) PassSide = -1;
  }
}

void OpenPlayStep() {
  TakeFormation(PitchZone(Ball.X, Ball.Y));
  RunControls();
  if (PassSide >= 0) TrackPass();
  // Counts on below zero after the pass has ended. Pass reads it until it reaches -40, scaling the
  // lead and error of a new pass by 3 at zero, down to 1 at -40.
  PassTimer -= 1;
  FramesSincePass += 1;
  DribbleClock += 1;
  FramesSinceShot += 1;
  KeeperWait -= 1;
  KeeperClock += 1;
  TackleClock -= 1;
  RunGoalkeepers();
}

void GoalSequence() {
  const int g = BallTeam;
  const int c = 1 - g;
  if (PhaseTimer < 2) {
    SoundCue(cueWhistleShort1, Random(8) + 16);
    RestartX = Random(0x1B0000) + 0x30000;
    // Halfway between the ball and a random point in the half that the scoring side attacks: the
    // factor is -1 for side 0, which attacks toward larger Y, and 1 for side 1.
    RestartY = (Ball.Y + HalfwayY - Random(0x134000) * (2 * g - 1)) / 2;
    // Shoot has already counted a recent shot. A goal with none in the last 60 frames is added
    // here, so that it too counts as a shot.
    if (FramesSinceShot > 60) MatchStats[msShots][g] += 1;
    // Lifts the timer past the test above, so the whistle, the random draws and the shot count
    // happen once per goal.
    PhaseTimer = 2;
  }
  // Team-mates crowd the scorer as he runs off; the other side walks back.
  for (int i = 0; i <= 10; ++i) GoToMate(g, i, BallPlayer);
  GoToPoint(g, BallPlayer, RestartX, RestartY);
  for (int i = 0; i <= 10; ++i) {
    const TTacticsPoint& place = TeamTactics[c][c][i][13];
    GoToPoint(c, i, place.X, place.Y);
  }
  // The ball stays in the net.
  if (Ball.X - BallRadius < GoalMouthLow) {
    Ball.X = 0xF0C00;
    // Taking the absolute value first makes the ball rebound inward whatever its sign was: -600
    // and 600 both become 100. The other net walls work alike.
    Ball.VX = std::abs(Ball.VX) / 6;
    Ball.VZ = (Ball.VZ - 200) / 3;
  }
  if (Ball.X + BallRadius > GoalMouthHigh) {
    Ball.X = 0x11F400;
    Ball.VX = -(std::abs(Ball.VX) / 6);
    Ball.VZ = Ball.VZ / 3;
  }
  if (Ball.Y - BallRadius < NetBack0) {
    Ball.Y = 0x26C00;
    Ball.VY = std::abs(Ball.VY) / 7;
    Ball.VZ = Ball.VZ / 3;
  }
  if (Ball.Y + BallRadius > NetBack1) {
    Ball.Y = 0x2E9400;
    Ball.VY = -(std::abs(Ball.VY) / 7);
    Ball.VZ = Ball.VZ / 3;
  }
  if (Ball.Z >= NetRoof) Ball.VZ = -(std::abs(Ball.VZ) / 2);
  if (PhaseTimer > 120) {
    BallTeam = Ball.Y > HalfwayY ? 1 : 0;  // whose net holds the ball kicks off
    SetGamePhase(gpKickOff);
    KeepersStand();
  }
}

void OpenPlay() {
  if (PhaseStep == 0) PhaseStep = 1;  // the timer runs on
  if (PhaseStep == 1)
    OpenPlayStep();
  else
    GoalSequence();
}

void KickOff() {
  const int k = BallTeam;
  const TKickOffPair pair = PickKickOffPair(k);
  // Requested every frame until the kick; the sound layer plays it once.
  if (PhaseStep == 2) SoundCue(cueWhistleShort0, Random(4) + 20);
  PlaceBall(CentreX, HalfwayY);
  TakeFormation(13);
  GoToPoint(k, pair.Receiver, 0xFF000, 0x188800 - k * 4096);
  // Steps 0 and 1 share this wait. WalkOn enters the kick-off at step 1, the other phases here do
  // not set a step.
  if (PhaseStep < 2) {
    GoToPoint(k, pair.Kicker, 0x10E000, HalfwayY);
    if (PhaseTimer > 180) SetPhaseStep(static_cast<uint8_t>(PhaseStep + 1));
    return;
  }
  GoToBall(k, pair.Kicker);
  // A squared distance, just under 18 units.
  if (BallDist[k][ActivePlayer[k]] <= 323) {
    Players[k][10]->Running = false;
    SetGamePhase(gpOpenPlay);
    Controls[k].DecisionCountdown = 1;
    Controls[k].RunCounter = -30;
    Controls[0].PreferredDir = 1;
    Controls[1].PreferredDir = 2;
    // Toward lower X, the side on which the receiver was sent to wait.
    Ball.VX = -4500;
    Ball.VY = 0;
    Ball.VZ = 500;
    const TActor& b = *Players[k][pair.Receiver];
    PassTarget[0] = b.X + 0x6000;
    PassTarget[1] = b.Y;
  }
}

void HalfOrFullTime() {
  if (PhaseStep == 0) {
    if (PhaseTimer == 0 || PhaseTimer == 25) SoundCue(cueWhistleShort0, Random(8) + 16);
    if (PhaseTimer == 50) SoundCue(cueWhistleLong, Random(8) + 16);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 11; ++j) GoToPoint(i, j, 0x18000, HalfwayY - (512 - 32 * j) * (2 * i - 1) * 1024);
    if (PhaseTimer == 100) {
      SetPhaseStep(1);
      if (!GoldenGoal) {
        HalfNumber = static_cast<uint8_t>(HalfNumber + 1);
        ChangeEnds();
      }
      ResetHalfClock(GoldenGoal);
      Events().SetPanelShown(true);
    }
    return;
  }
  // Where ChangeEnds has swapped the slots, the opposite sign sends each man to the same spot he
  // was already walking to.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 11; ++j) GoToPoint(i, j, 0x18000, HalfwayY + (512 - 32 * j) * (2 * i - 1) * 1024);
  // HalfNumber was raised in step 0: it is 1 after the first half, so play resumes here, and 2
  // after the second, so the timer runs on to 300 and the match ends.
  if (PhaseTimer == 250 && HalfNumber < 2 && !GoldenGoal) {
    BallTeam = HalfNumber;  // team slot 1 kicks off the second half
    SetGamePhase(gpKickOff);
    Events().SetPanelShown(false);
    ClockText[2] = ':';
  }
  if (PhaseTimer == 300) Events().QuitMatch();
}

void WalkOn() {
  if (PhaseStep == 0) {
    Events().SetPanelShown(true);
    PlaceBall(0x30000, HalfwayY);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 11; ++j) GoToPoint(i, j, 0x88000 - j * 0x8000, 0x180000 + i * 0x10000);
    // Slot 1 starts both halves, but ChangeEnds swaps the slots between them, so each team kicks
    // off once.
    BallTeam = 1;
    if (PhaseTimer > 150) SetPhaseStep(1);
    return;
  }
  PlaceBall(CentreX, HalfwayY);
  TakeFormation(13);
  const TKickOffPair pair = PickKickOffPair(BallTeam);
  GoToPoint(BallTeam, pair.Receiver, 0x100000, 0x184000 + BallTeam * 0x8000);
  GoToPoint(BallTeam, pair.Kicker, 0x110000, 0x184000 + BallTeam * 0x8000);
  if (PhaseTimer >= 151) {
    SetGamePhase(gpKickOff);
    SetPhaseStep(1);
    Events().SetPanelShown(false);
  }
}

}  // namespace

void StepGamePhase() {
  bool advance = true;
  switch (GamePhase) {
    case gpOpenPlay: OpenPlay(); break;
    case gpKickOff: KickOff(); break;
    case gpHalfTime:
    case gpFullTime: HalfOrFullTime(); break;
    case gpWalkOn: WalkOn(); break;
    default: advance = StepRestart(); break;
  }
  // A restart can hold the timer by returning false from StepRestart; the other phases let it
  // advance on every call.
  if (advance) PhaseTimer += 1;
}

// Two Random calls inside one argument list would have no fixed order in C++, and the draws could
// then swap places in the random sequence.
void Whistle() {
  const int32_t cue = Random(2);  // drawn before the volume
  SoundCue(cue, Random(8) + 16);
}

void KeepersStand() {
  Keepers[0]->Action = acRun;
  Keepers[1]->Action = acRun;
}

// Takes the two highest-numbered outfield players not sent off: with 10 off, 9 and 8. A place that
// finds no one keeps its default.
TKickOffPair PickKickOffPair(int side) {
  int32_t found[2] = {10, 9};
  int n = 0;
  for (int i = 10; i >= 1 && n < 2; --i)
    if (Players[side][i]->Action != acSentOff) found[n++] = i;
  return {found[0], found[1]};
}

// Everything indexed by side is swapped together, so a team keeps its score, statistics, players
// and controls in its new slot. Territory[2], the middle zone, belongs to neither side and stays.
void ChangeEnds() {
  // The half-time rest.
  for (TTeam& team : MatchTeams)
    for (int i = 1; i <= 10; ++i) {
      // The goalkeeper, entry 0, gets no rest bonus. A speed of 98 rises to 100, not 102.
      uint8_t& speed = team.Squad[i].Speed;
      if (speed < 100) speed = static_cast<uint8_t>(std::min(speed + 4, 100));
    }
  std::swap(MatchTeams[0], MatchTeams[1]);
  std::swap(Score[0], Score[1]);
  for (auto& row : MatchStats) std::swap(row[0], row[1]);
  std::swap(PossessionTime[0], PossessionTime[1]);
  std::swap(Territory[0], Territory[1]);
  for (int i = 0; i < 11; ++i) std::swap(Players[0][i], Players[1][i]);
  std::swap(Controls[0], Controls[1]);
  // Must follow the swap of Players, from which the goalkeepers are taken as entry 0.
  Keepers[0] = Players[0][0];
  Keepers[1] = Players[1][0];
  DeriveAttributes();
  LoadMatchTactics();
  Events().ScoreChanged();
  Events().EndsChanged();
}
