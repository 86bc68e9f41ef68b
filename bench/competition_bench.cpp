// A whole 20-team league season headless: 380 matches of two one-minute
// halves, through the same path as grassvane-sim --league 20.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/TeamSet.h"
#include "match/Competition.h"
#include "match/Headless.h"
#include "platform/Files.h"

namespace {

void BM_LeagueSeason(benchmark::State& state) {
  plat::SetDataFolder(plat::ExecutableFolder() / "game");
  // The tests run in order, so TeamCount is compared only after the team set has loaded. A set
  // with fewer teams than the league takes is refused, since the indices below run from 0 to
  // MaxLeagueTeams - 1.
  if (!LoadTeamSet("Team Data\\default.tdt") || !LoadReferees("sys\\referee.dat") || !PrepareHeadlessFigures() ||
      TeamCount < MaxLeagueTeams) {
    state.SkipWithError("game data not found");
    return;
  }
  std::vector<uint8_t> teams;
  for (int32_t t = 0; t < MaxLeagueTeams; ++t) teams.push_back(static_cast<uint8_t>(t));
  uint64_t seed = 1;
  int64_t matches = 0;
  for (auto _ : state) {
    TCompetition c;
    // Seeds start at 1 and rise by one a season, so repeated runs play the same seeds.
    NewCompetition(c, ckLeague, teams, TCompetitionOptions{}, seed++);
    while (!CompetitionOver(c)) PlayRound(c);
    for (const auto& round : c.Rounds) matches += static_cast<int64_t>(round.size());
    benchmark::DoNotOptimize(c.Rounds.data());
  }
  state.counters["matches/season"] =
      benchmark::Counter(static_cast<double>(matches) / static_cast<double>(state.iterations()));
}
// Fixed at one iteration, so a run times a single season, with seed 1.
BENCHMARK(BM_LeagueSeason)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
