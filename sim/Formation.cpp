#include "sim/Formation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/Tactics.h"
#include "input/Control.h"
#include "sim/World.h"

namespace {

// Only a free-running player on the ground is sent to a place; one who has
// arrived stands and faces the ball.
void PlacePlayer(TActor& p, int32_t x, int32_t y) {
  if (p.Action != acRun || p.Z != 0) return;
  const uint8_t d = DirFine(p.X, p.Y, x, y);
  if (d != 0) {
    p.Dir = d;
    p.Running = true;
  } else {
    p.Dir = DirSector(p.X, p.Y, Ball.X, Ball.Y);
    p.Running = false;
  }
}

void ComputeOnsideLines() {
  const bool fast = Ball.SpeedSq > 50;
  int32_t deepest = HalfwayY;
  for (int i = 1; i <= 10; ++i) deepest = std::max(deepest, Players[1][i]->Y);
  if (fast) deepest = std::max(deepest, Ball.PredY);
  OnsideLine[0] = deepest - 0x6000;
  deepest = HalfwayY;
  for (int i = 1; i <= 10; ++i) deepest = std::min(deepest, Players[0][i]->Y);
  if (fast) deepest = std::min(deepest, Ball.PredY);
  OnsideLine[1] = deepest + 0x6000;
}

// The slot treated as having the ball. In each half the attacking side
// counts as having it unless both signs say the defenders have it.
int BallBlock() {
  if (GamePhase != gpOpenPlay) return BallTeam;
  if (Ball.Y >= HalfwayY) return BallTeam == 1 && LooseBallTeam == 1 ? 1 : 0;
  return BallTeam == 0 && LooseBallTeam == 0 ? 0 : 1;
}

// The second-nearest player goes for the ball when the first has lost the
// race.
void SecondMan(int t) {
  const int o = 1 - t;
  const int a = ActivePlayer[t];
  const int n = NextPlayer[t];
  if (n <= 0) return;
  const int32_t mine = BallDist[t][a];
  const int32_t theirs = BallDist[o][ActivePlayer[o]];
  bool go;
  if (Controls[t].ControllerType == ctComputer) {
    const TActor& rival = *Players[o][ActivePlayer[o]];
    const int32_t sgn = t == 0 ? 1 : -1;
    const bool passed =
        int64_t{Players[t][a]->Y - rival.Y} * sgn > 0 && int64_t{Players[t][n]->Y - rival.Y} * sgn < 0;
    go = passed || mine > 5184 || mine > theirs;
  } else {
    go = mine > 28224 || mine > theirs;
  }
  TActor& p = *Players[t][n];
  if (go && p.Action == acRun && p.Z == 0) {
    p.Dir = DirFine(p.X, p.Y, Ball.PredX, Ball.PredY);
    p.Running = true;
  }
}

// Team-mates clear the space about a player on the ball; near the lines
// they stand instead.
void SpaceAboutBall(int t) {
  const int a = ActivePlayer[t];
  if (BallDist[t][a] >= 1024) return;
  for (int j = 1; j <= 10; ++j) {
    if (j == a) continue;
    TActor& p = *Players[t][j];
    const int32_t b = BallDist[t][j];
    if (p.Action != acRun || b >= 20736) continue;
    const bool near_line = p.X < 0x33000 || p.X > 0x1DD000 || p.Y < 0x33000 || p.Y > 0x2DD000;
    if (b > 14400 || near_line) {
      p.Running = false;
    } else {
      p.Dir = OppositeDir[DirFine(p.X, p.Y, Ball.X, Ball.Y)];
      p.Running = true;
    }
  }
}

void KeepOnside() {
  for (int i = 1; i <= 10; ++i) {
    TActor& p = *Players[0][i];
    if (p.Action != acRun) continue;
    if (p.Y > OnsideLine[0]) {
      p.Dir = 1;
      p.Running = true;
    } else if (p.Y > OnsideLine[0] - 0x6000 && DirYPart[p.Dir] == 2) {
      p.Dir = DirXPart[p.Dir];
      if (p.Dir == 0) p.Running = false;
    }
  }
  for (int i = 1; i <= 10; ++i) {
    TActor& p = *Players[1][i];
    if (p.Action != acRun) continue;
    if (p.Y < OnsideLine[1]) {
      p.Dir = 2;
      p.Running = true;
    } else if (p.Y < OnsideLine[1] + 0x6000) {
      if (DirYPart[p.Dir] == 1) p.Dir = DirXPart[p.Dir];
      if (p.Dir == 0) p.Running = false;
    }
  }
}

}  // namespace

void TakeFormation(int32_t shape) {
  ComputeOnsideLines();
  const int d = BallBlock();
  const bool open_play = GamePhase == gpOpenPlay;
  // Every place is pulled about 108 units toward where the ball will be.
  const int32_t bx = Ball.X + 15 * Ball.VX;
  const int32_t by = Ball.Y + 15 * Ball.VY;
  for (int t = 0; t < 2; ++t) {
    const int first = !open_play || GoalDist[t] >= 451584 ? 0 : 1;
    for (int i = first; i <= 10; ++i) {
      const TTacticsPoint& place = TeamTactics[t][d][i][shape];
      int32_t x = place.X, y = place.Y;
      if (open_play) {
        const int32_t m = (bx - place.X) / 1024;
        const int32_t n = (by - place.Y) / 1024;
        const int32_t u = std::abs(m) + std::abs(n) + 1;
        x += m * 110592 / u;
        y += n * 110592 / u;
      }
      PlacePlayer(*Players[t][i], x, y);
    }
    if (open_play && PhaseStep == 1) {
      SecondMan(t);
      SpaceAboutBall(t);
    }
  }
  KeepOnside();
}

void LoadSlotTactics(int slot) {
  TTeamTactics& tactics = TeamTactics[slot];
  LoadTeamTactics(MatchTeams[slot], tactics);

  // Pitch units to fine units.
  for (auto& block : tactics)
    for (auto& row : block)
      for (TTacticsPoint& e : row) {
        e.X = e.X * 1024 + 196608;
        e.Y = e.Y * 1024 + 196608;
      }
  if (slot == 0) return;

  // Slot 1 attacks the other way: blocks exchanged, zones mirrored, every
  // place turned half a turn about the centre spot.
  TTeamTactics copy;
  std::memcpy(copy, tactics, sizeof copy);
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < 11; ++i)
      for (int z = 0; z < TacticsShapes; ++z) {
        const int r = z / 3, c = z % 3;
        const int from = z < 12 ? (3 - r) * 3 + (2 - c) : r * 3 + (2 - c);
        const TTacticsPoint& src = copy[1 - b][i][from];
        tactics[b][i][z] = {2162688 - src.X, 3211264 - src.Y};
      }
}

void LoadMatchTactics() {
  for (int t = 0; t < 2; ++t) {
    if (Controls[t].ControllerType != ctComputer) continue;
    MatchTeams[t].PlayStyle = static_cast<uint8_t>(Random(3) + 1);
    SetShortString(MatchTeams[t].Tactics, sizeof MatchTeams[t].Tactics, Random(10) < 5 ? "*433" : "*442");
  }
  for (int t = 0; t < 2; ++t) LoadSlotTactics(t);
}

void ApplyTeamSheet(int slot, const TTeam& team, uint8_t subs_left) {
  MatchTeams[slot] = team;
  SubsLeft[slot] = subs_left;
  DeriveAttributes();
  LoadSlotTactics(slot);
}
