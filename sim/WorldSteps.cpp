/*
 * Advances the match world by one frame. UpdateProximity measures how far people are from the ball
 * and from the point it is heading for, and picks each team's active player from that.
 * SeparateActors then adds a push to the velocities of people who stand too close, and StepActors
 * turns velocity into movement and animation. All of them work on shared global state, so
 * StepSimulation's order matters: distances describe positions at the start of the frame, and a
 * push takes effect within the same frame.
 */
#include "sim/WorldSteps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/Random.h"
#include "sim/Ball.h"
#include "sim/Phases.h"
#include "sim/Referee.h"
#include "sim/World.h"

namespace {

constexpr int32_t FarAway = 2147483647;

// Squared distance of two pitch-unit points; positions far outside the
// stadium (a sent-off player) still square within 32 bits.
int32_t Sq(int32_t dx, int32_t dy) {
  // The products and their sum are formed in 64 bits, so only the final narrowing relies on the
  // result fitting.
  return static_cast<int32_t>(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy);
}

int32_t Units(int32_t fine) { return fine >> 10; }

// The added 1 keeps the squared distance above zero, even for an actor standing on the point.
int32_t DistTo(const TActor& a, int32_t px, int32_t py) { return Sq(Units(a.X) - px, Units(a.Y) - py) + 1; }

}  // namespace

void UpdateProximity() {
  Ball.SpeedSq = BallSpeedSq();
  const int32_t bx = Units(Ball.X), by = Units(Ball.Y);
  RefereeDist = DistTo(*Officials[0], bx, by);

  int32_t dx = 0;
  // The limits are 1152 and 960 units in fine coordinates, and between them dx stays 0, so the
  // distance is to the nearest point of the goal mouth. A ball at (1200, 200) gives dx -48 and dy
  // -8, so GoalDist[0] is 2304 + 64 + 1 = 2369.
  if (Ball.X > 0x120000)
    dx = 1152 - bx;
  else if (Ball.X < 0xF0000)
    dx = 960 - bx;
  GoalDist[0] = Sq(dx, 192 - by) + 1;
  GoalDist[1] = Sq(dx, 2944 - by) + 1;

  for (int t = 0; t < 2; ++t) {
    const TActor& k = *Players[t][0];
    if (k.Action == acRun) {
      BallDist[t][0] = DistTo(k, bx, by);
    } else {
      // A diving goalkeeper reaches across twice as far, and not too high.
      const int32_t h = (34133 - Ball.Z) / 6000;
      BallDist[t][0] = Sq((k.X >> 11) - (bx >> 1), Units(k.Y) - by) + h * h + 1;
    }
    int32_t best = FarAway;
    for (int i = 1; i <= 10; ++i) {
      BallDist[t][i] = DistTo(*Players[t][i], bx, by);
      if (BallDist[t][i] < best) {
        best = BallDist[t][i];
        NextPlayer[t] = ActivePlayer[t];
        ActivePlayer[t] = i;
      }
    }
    NearestDist[t] = best;
  }

  // Uses the distances to the ball itself, so it must run before the loop below overwrites
  // NearestDist with predicted ones. The side is reconsidered only when the ball is slow and that
  // side's nearest outfield player is at least 24 units away (24 * 24 = 576).
  if (Ball.SpeedSq < 85 && NearestDist[LooseBallTeam] > 576) {
    const bool one = (NearestDist[1] < NearestDist[0] && NearestDist[1] < BallDist[0][0]) ||
                     NearestDist[0] > BallDist[1][0];
    LooseBallTeam = one ? 1 : 0;
  }

  Ball.PredX = Ball.X + 15 * Ball.VX;
  Ball.PredY = Ball.Y + 15 * Ball.VY;
  const int32_t px = Units(Ball.PredX), py = Units(Ball.PredY);

  for (int t = 0; t < 2; ++t) {
    PredDist[t][0] = DistTo(*Players[t][0], px, py);
    int32_t best = FarAway;
    for (int i = 1; i <= 10; ++i) {
      PredDist[t][i] = DistTo(*Players[t][i], px, py);
      if (PredDist[t][i] < best) {
        best = PredDist[t][i];
        PredSecond[t] = PredNearest[t];
        PredNearest[t] = i;
      }
    }
    NearestDist[t] = best;
    NextPlayer[t] = PredNearest[t] == ActivePlayer[t] ? PredSecond[t] : PredNearest[t];
    // An active player 216 units or more from the ball (216 * 216 = 46656) gives way to the one
    // nearest the predicted point.
    if (BallDist[t][ActivePlayer[t]] > 46656) {
      ActivePlayer[t] = PredNearest[t];
      NextPlayer[t] = PredSecond[t];
    }
    ActiveActor[t] = Players[t][ActivePlayer[t]];
    Controls[t].PlayerIndex = static_cast<uint8_t>(ActivePlayer[t]);
  }

  const TActor& a0 = *ActiveActor[0];
  ActiveGap = DistTo(a0, Units(ActiveActor[1]->X), Units(ActiveActor[1]->Y));
}

void SeparateActors() {
  constexpr int Persons = 25;
  // Which team slot and index each actor slot is, through Players, so the
  // marking table stays right after the change of ends.
  int8_t team_of[Persons];
  int8_t index_of[Persons];
  // Slots that stay -1 belong to nobody in Players; index_of is left unset for them, so test
  // team_of first.
  std::fill(std::begin(team_of), std::end(team_of), int8_t{-1});
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) {
      const auto slot = Players[t][i] - Actors;
      team_of[slot] = static_cast<int8_t>(t);
      index_of[slot] = static_cast<int8_t>(i);
    }

  for (int j = 0; j < Persons; ++j) Actors[j].NearestSq = FarAway;
  for (int j = 0; j < Persons; ++j) {
    TActor& a = Actors[j];
    for (int k = j + 1; k < Persons; ++k) {
      TActor& b = Actors[k];
      const int32_t d = Sq(Units(a.X) - Units(b.X), Units(a.Y) - Units(b.Y));
      a.NearestSq = std::min(a.NearestSq, d);
      b.NearestSq = std::min(b.NearestSq, d);
      if (team_of[j] >= 0 && team_of[k] >= 0 && team_of[j] != team_of[k]) {
        // Sorts the pair by team, whichever slot came first, so the two halves of MarkDist stay
        // transposes of each other.
        const int i0 = team_of[j] == 0 ? index_of[j] : index_of[k];
        const int i1 = team_of[j] == 0 ? index_of[k] : index_of[j];
        MarkDist[0][i0][i1] = d;
        MarkDist[1][i1][i0] = d;
      }
      if (d > 0 && d < 324 && (a.Action | b.Action) == 1) {
        // The floor of 81 limits the push at very short range. With d = 100, rx = 10240 and
        // Strength 130, the push is 10240 * 100 / 301 = 3401; a higher Strength, up to 230, means
        // being moved less.
        const int32_t dd = 3 * std::max(d, 81) + 1;
        const int32_t rx = Random(4096) + (a.X - b.X) - 2048;
        const int32_t ry = Random(4096) + (a.Y - b.Y) - 2048;
        a.VX += rx * (230 - a.Strength) / dd;
        a.VY += ry * (230 - a.Strength) / dd;
        b.VX -= rx * (230 - b.Strength) / dd;
        b.VY -= ry * (230 - b.Strength) / dd;
      }
    }
  }
}

void StepActors() {
  for (int n = 0; n < ActorCount; ++n) {
    TActor& a = Actors[n];
    // A copy taken before the action can change: an actor returning to acRun below still moves by
    // the old action's SpeedDiv in this step.
    const TActionEntry e = ActionSets[a.Kind][a.Action];

    if (a.VZ != 0) {
      a.VX = a.VX * 105 / 100;
      a.VY = a.VY * 105 / 100;
      if (PhaseTimer % 2 != 0) {  // half the animation rate in the air
        a.Frame -= a.FrameStep;
        a.Frame = std::clamp(a.Frame, e.FirstFrame, e.LastFrame);
      }
      // Height changes before gravity is applied. A jump from the ground with VZ 200 passes 200,
      // 303, 309, 218 and 30, then lands on the sixth step.
      a.Z += a.VZ;
      a.VZ -= 97;
      if (a.Z < 0) {
        a.Z = 0;
        a.VZ = 0;
        a.VX /= 8;  // the landing takes most of the speed
        a.VY /= 8;
      }
    }

    // A negative Frame is a countdown that shows HoldFrame. With EndMode 12 and StopLead 4 it
    // starts at -12, Running is cleared once it reaches -4, and at 0 the actor goes back to acRun.
    if (a.Frame < 0) {
      a.ShownFrame = e.HoldFrame;
      a.Frame += 1;
      if (a.Frame == 0) {
        a.Action = acRun;
        a.Frame = ActionSets[a.Kind][acRun].FirstFrame;
      } else if (a.Frame >= -e.StopLead) {
        a.Running = false;
      }
    } else {
      if (!a.Running) a.Frame = e.HoldFrame;
      a.ShownFrame = a.Frame;
      a.Frame += a.FrameStep;
      if (a.Frame < e.FirstFrame || a.Frame > e.LastFrame) {
        // Negative EndMode plays back and forth, zero loops, and a positive value is the number of
        // steps to hold.
        if (e.EndMode < 0) {
          a.FrameStep = -a.FrameStep;
          a.Frame += a.FrameStep;
        } else if (e.EndMode == 0) {
          a.Frame = e.FirstFrame;
        } else {
          a.Frame = -e.EndMode;
        }
      }
    }

    if (a.Running) {
      // An action without a speed divisor is never started; it stays put.
      const int32_t ux = e.SpeedDiv != 0 ? a.Speed * DirVec[a.Dir].x / e.SpeedDiv : 0;
      const int32_t uy = e.SpeedDiv != 0 ? a.Speed * DirVec[a.Dir].y / e.SpeedDiv : 0;
      // Closes a quarter of the gap to the wanted velocity: from rest toward 400 it goes 100, 175,
      // 231.
      a.VX = (ux + 3 * a.VX) / 4;
      a.VY = (uy + 3 * a.VY) / 4;
    } else {
      a.VX = 4 * a.VX / 5;
      a.VY = 4 * a.VY / 5;
    }
    a.X += a.VX;
    a.Y += a.VY;
  }
}

void EaseYaw(TActor& actor) {
  int32_t a = DirAngle[actor.Dir];
  int32_t y = actor.Yaw;
  // A full turn is 2048. From yaw 100 toward 1900, y becomes 2148, the mean is 2112, and the wrap
  // brings it to 64.
  if (std::abs(y - a) > 1024) {
    if (y < 1024)
      y += 2048;
    else
      a += 2048;
  }
  int32_t eased = (6 * y + a) / 7;
  if (eased >= 2048) eased -= 2048;
  actor.Yaw = eased;
}

void StepSimulation() {
  UpdateProximity();
  SeparateActors();
  StepGamePhase();
  MoveOfficials();
  StepActors();
  StepBall();
  for (TActor* o : Officials) EaseYaw(*o);
  for (auto& side : Players)
    for (TActor* p : side) EaseYaw(*p);
}
