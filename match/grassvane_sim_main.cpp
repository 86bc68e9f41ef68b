// grassvane-sim: headless matches of the computer (or the stand-in for a
// person) against the computer, played through the real set-up and loop,
// reported as text or as JSON lines.
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/TeamSet.h"
#include "match/Competition.h"
#include "match/MatchInput.h"
#include "match/MatchRecording.h"
#include "match/SimRunner.h"
#include "platform/Files.h"

namespace {

// A whole league or cup of the team set's first teams, every match played
// headless; the final table or the bracket and its winner.
int PlayCompetition(const TSimArgs& a, uint64_t seed) {
  const int32_t size = a.League ? a.League : a.Cup;
  if (size > TeamCount) {
    std::fprintf(stderr, "grassvane-sim: the team set holds %d teams, not %d\n", TeamCount, size);
    return 2;
  }
  std::vector<uint8_t> teams;
  for (int32_t t = 0; t < size; ++t) teams.push_back(static_cast<uint8_t>(t));
  const TCompetitionOptions options = CompetitionOptionsOf(SimMatchOptions(a, 0, 1, seed).Match);
  TCompetition c;
  if (!NewCompetition(c, a.League ? ckLeague : ckCup, teams, options, seed)) {
    std::fprintf(stderr, "grassvane-sim: no competition of %d teams\n", size);
    return 2;
  }
  while (!CompetitionOver(c)) PlayRound(c);
  std::string text = a.League ? (a.Json ? TableJson(LeagueTable(c)) + "\n" : TableText(LeagueTable(c)))
                              : (a.Json ? CupJson(c) + "\n" : CupText(c));
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto parsed = ParseSimArgs(args, error);
  if (!parsed) {
    std::fprintf(stderr, "grassvane-sim: %s\n%s", error.c_str(), SimUsage);
    return 2;
  }
  const TSimArgs& a = *parsed;
  if (a.Help) {
    std::fputs(SimUsage, stdout);
    return 0;
  }
  // By default the game's own data: beside the program, or installed, the
  // player's folder with the shipped data behind it.
  if (!a.DataFolder.empty()) plat::SetDataFolder(a.DataFolder);
  // Read once; a headless match never writes the team set back.
  if (!LoadTeamSet("Team Data\\default.tdt") || !LoadReferees("sys\\referee.dat")) {
    std::fprintf(stderr, "grassvane-sim: no team set or referee file in %s\n",
                 plat::DataFolder().string().c_str());
    return 2;
  }
  if (!a.Playback.empty()) {
    TMatchRecording recording;
    const RecordingFault fault = ReadRecording(a.Playback, recording);
    if (fault != RecordingFault::None) {
      std::fprintf(stderr, "grassvane-sim: %s: %s\n", a.Playback.c_str(), RecordingFaultText(fault));
      return 1;
    }
    // The teams as the recording has them, whatever the team set holds now.
    THeadlessOptions o;
    o.Match = PrepareRecordedMatch(recording.Setup);
    o.Seed = *o.Match.Seed;
    PlayBackRecording(&recording);
    const TMatchReport r = RunReportedMatch(o);
    PlayBackRecording(nullptr);
    if (const int64_t at = PlaybackDisagreedAt(); at >= 0) {
      std::fprintf(stderr,
                   "grassvane-sim: %s: the match no longer agrees with the recording after frame %lld "
                   "(made by another build of the simulation?)\n",
                   a.Playback.c_str(), static_cast<long long>(at));
      return 1;
    }
    std::fputs((a.Json ? MatchJson(r) + "\n" : MatchText(r) + "hash: " + HashDigits(r.Run.Result.FinalHash) + "\n")
                   .c_str(),
               stdout);
    return 0;
  }
  const uint64_t seed =
      a.SeedGiven
          ? a.Seed
          : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000;
  if (!a.SeedGiven && !a.Json) std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  if (!a.SeedGiven && a.Json) std::fprintf(stderr, "seed %llu\n", static_cast<unsigned long long>(seed));

  if (a.League || a.Cup) return PlayCompetition(a, seed);
  const int32_t home = FindTeam(a.Home), away = FindTeam(a.Away);
  for (const auto& [text, index] : {std::pair{a.Home, home}, std::pair{a.Away, away}})
    if (index < 0) {
      std::fprintf(stderr, "grassvane-sim: no team \"%s\" (give an index 0..%d or a name)\n", text.c_str(),
                   TeamCount - 1);
      return 2;
    }
  if (home == away) {
    std::fprintf(stderr, "grassvane-sim: \"%s\" and \"%s\" are the same team; a match needs two\n",
                 a.Home.c_str(), a.Away.c_str());
    return 2;
  }
  TSimTotals totals;
  for (int32_t i = 0; i < a.Matches; ++i) {
    const THeadlessOptions o = SimMatchOptions(a, static_cast<uint8_t>(home), static_cast<uint8_t>(away),
                                               seed + static_cast<uint64_t>(i));
    const TMatchReport r = RunReportedMatch(o);
    std::string text = a.Json ? MatchJson(r) + "\n" : MatchText(r);
    if (a.Hash && !a.Json) text += "hash: " + HashDigits(r.Run.Result.FinalHash) + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    totals.Add(r);
  }
  if (a.Matches > 1 && !a.Json) std::fputs(("\n" + TotalsText(totals)).c_str(), stdout);
  return 0;
}
