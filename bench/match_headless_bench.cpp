// One whole headless match, walk-on to full time, through the real set-up
// and loop: two one-minute halves (about 8,900 simulation frames).
#include <benchmark/benchmark.h>

#include "data/TeamSet.h"
#include "match/Headless.h"
#include "platform/Files.h"

namespace {

bool LoadGameData() {
  // The data tree the build makes beside the programs.
  plat::SetDataFolder(plat::ExecutableFolder() / "game");
  return LoadTeamSet("Team Data\\default.tdt") && LoadReferees("sys\\referee.dat") &&
         PrepareHeadlessFigures();
}

void BM_HeadlessMatch(benchmark::State& state) {
  if (!LoadGameData()) {
    state.SkipWithError("game data not found");
    return;
  }
  THeadlessOptions options;
  options.Match.HalfLength = "01:00";
  options.Match.Pitch = 5;
  options.Match.Wind = 4;
  int64_t frames = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    options.Seed = seed++;
    const THeadlessResult r = RunHeadlessMatch(options);
    if (!r.Completed) state.SkipWithError("match did not reach full time");
    frames += r.Frames;
  }
  state.counters["frames/match"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond);

}  // namespace
