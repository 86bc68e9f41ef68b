// Speed of the match simulation's per-frame step with the rules that exist:
// proximity, separation, the phase machine, actors and ball.
#include <benchmark/benchmark.h>

#include "data/TeamSet.h"
#include "input/Control.h"
#include "shell/Random.h"
#include "sim/Phases.h"
#include "sim/SimEvents.h"
#include "sim/SimParts.h"
#include "sim/World.h"
#include "sim/WorldSteps.h"

namespace {

void SetUpMatch() {
  SeedRandom(2024);
  ResetTeamData();
  ResetControls();
  BindSimEvents(nullptr);
  SimParts = TSimParts{};
  for (TTeam& team : MatchTeams) {
    team.SkillFactor = 100;
    for (TPlayerEntry& e : team.Squad) e.Ctrl = e.Speed = e.Keep = e.Shoot = e.Pass = e.Tack = 75;
  }
  ResetMatchWorld();
  PlaceActorsForMatch();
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
  SetUpMatch();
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
  SetUpMatch();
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

}  // namespace
