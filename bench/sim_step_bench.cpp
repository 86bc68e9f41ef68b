// Speed of the match simulation's per-frame step with every rule: proximity,
// separation, the phase machine with the formations, both computer sides,
// player control, the goalkeepers, the restarts and the referee, the
// officials, the actors and the ball.
#include <benchmark/benchmark.h>

#include "base/Random.h"
#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "match/Match.h"
#include "platform/Files.h"
#include "sim/Phases.h"
#include "sim/SimEvents.h"
#include "sim/Formation.h"
#include "sim/World.h"
#include "sim/WorldSteps.h"

namespace {

// Two shipped teams, computer-controlled, with their formations.
bool SetUpMatch() {
  SeedRandom(CurrentMatch.Rng, 2024);
  plat::SetDataFolder(plat::ExecutableFolder() / "game");
  if (!LoadTeamSet("Team Data\\default.tdt") || TeamCount < 2) return false;
  ResetControls();
  BindSimEvents(nullptr);
  MatchTeams[0] = TeamSet[0];
  MatchTeams[1] = TeamSet[1];
  for (TControl& c : Controls) c.ControllerType = ctComputer;
  ApplyComputerSkill(3);
  for (TTeam& team : MatchTeams) team.SkillFactor = static_cast<uint8_t>(Controls[0].SkillFactor);
  ResetMatchWorld();
  LoadMatchTactics();
  PlaceActorsForMatch();
  return true;
}

// Both teams bunched around the ball in open play, running about, so the
// separation and the proximity searches do real work.
void KickAbout() {
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) {
      TActor& p = *Players[t][i];
      p.X = 0xC0000 + Random(0x90000);
      p.Y = 0x150000 + Random(0x70000);
      p.Dir = static_cast<uint8_t>(Random(8) + 1);
      p.Running = true;
    }
  Ball.X = CentreX;
  Ball.Y = HalfwayY;
  Ball.Z = 0;
  Ball.VX = Random(16000) - 8000;
  Ball.VY = Random(16000) - 8000;
  Ball.VZ = Random(2000);
  GamePhase = gpOpenPlay;
  PhaseStep = 1;
  PhaseTimer = 0;
}

void BM_SimulationStep(benchmark::State& state) {
  if (!SetUpMatch()) return state.SkipWithError("game data not found");
  KickAbout();
  int frames = 0;
  for (auto _ : state) {
    StepSimulation();
    if (GamePhase != gpOpenPlay || ++frames == 600) {
      frames = 0;
      KickAbout();
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulationStep);

// From the walk-on until the kick-off is taken (about 600 frames).
void BM_WalkOnToKickOff(benchmark::State& state) {
  if (!SetUpMatch()) return state.SkipWithError("game data not found");
  int64_t frames = 0;
  for (auto _ : state) {
    PlaceActorsForMatch();
    StartMatchPeriod();
    while (!(GamePhase == gpOpenPlay && PhaseStep == 1)) {
      StepSimulation();
      ++frames;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkOnToKickOff);

// Copying the whole match record, as a rollback or a saved position does.
void BM_CopyMatchState(benchmark::State& state) {
  if (!SetUpMatch()) return state.SkipWithError("game data not found");
  KickAbout();
  for (int f = 0; f < 300; ++f) StepSimulation();
  static TMatchState copy;
  for (auto _ : state) {
    copy = CurrentMatch;
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(sizeof(TMatchState));
}
BENCHMARK(BM_CopyMatchState);

// The state hash of the whole match record.
void BM_HashMatchState(benchmark::State& state) {
  if (!SetUpMatch()) return state.SkipWithError("game data not found");
  KickAbout();
  for (int f = 0; f < 300; ++f) StepSimulation();
  for (auto _ : state) benchmark::DoNotOptimize(MatchStateHash(CurrentMatch));
}
BENCHMARK(BM_HashMatchState);

}  // namespace
