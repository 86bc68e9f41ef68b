/*
 * Checks a match asked for at start-up and later plays it without going through the menus.
 * ResolveMatchStart turns two team texts into indexes; main keeps its result in RequestedMatch, or
 * points RequestedPlayback at a recording, before the display opens. PlayRequestedMatch reads
 * those two globals, and the recording wins when both are set.
 */
#include "shell/MatchStart.h"

#include "base/DebugLog.h"
#include "data/TeamSet.h"
#include "frontend/MenuScreens.h"
#include "frontend/Options.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "match/Match.h"
#include "match/MatchInput.h"
#include "match/MatchRecording.h"
#include "match/MatchScene.h"
#include "match/SimRunner.h"

std::optional<TRequestedMatch> RequestedMatch;
const TMatchRecording* RequestedPlayback = nullptr;

std::optional<TRequestedMatch> ResolveMatchStart(const TMatchStart& start, std::string& error) {
  if (!LoadTeamSet("Team Data\\default.tdt")) {
    error = "no team set to find the teams in (\"Team Data\\default.tdt\")";
    return std::nullopt;
  }
  const int32_t home = FindTeam(start.Home), away = FindTeam(start.Away);
  // Home is tested first, so when both are unknown the message names the home team.
  for (const auto& [text, index] : {std::pair{start.Home, home}, std::pair{start.Away, away}})
    if (index < 0) {
      error = "no team \"" + text + "\" (give an index 0.." + std::to_string(TeamCount - 1) + " or a name)";
      return std::nullopt;
    }
  // Compares indexes, not texts, so a name and the number of that same team are caught too.
  if (home == away) {
    error = "\"" + start.Home + "\" and \"" + start.Away + "\" are the same team; a match needs two";
    return std::nullopt;
  }
  return TRequestedMatch{static_cast<uint8_t>(home), static_cast<uint8_t>(away), start.HomeController,
                         start.AwayController, start.ThenTitle};
}

void PlayRequestedMatch() {
  if (!RequestedMatch && !RequestedPlayback) return;
  ResetOptions();
  ReadOptions();
  ApplyOptions();
  TMatchOptions options;
  if (RequestedPlayback) {
    // The teams as the recording has them, in this run only: the team set
    // is read again afterwards and never written from here.
    options = PrepareRecordedMatch(RequestedPlayback->Setup);
    PlayBackRecording(RequestedPlayback);
  } else {
    options = MatchOptionsFromSettings(RequestedMatch->Home, RequestedMatch->Away);
    // Tests whether a value is present, not what it is, so a controller of 0 still overrides the
    // settings.
    if (RequestedMatch->HomeController) options.HomeController = *RequestedMatch->HomeController;
    if (RequestedMatch->AwayController) options.AwayController = *RequestedMatch->AwayController;
  }
  FadeIn();
  TMatchResult result{};
  PlayMatch(options, result);
  FadeOut();
  if (RequestedPlayback) {
    PlayBackRecording(nullptr);
    // Frame 0 is a possible place to disagree, so only a negative result means the recording held
    // throughout.
    if (const int64_t at = PlaybackDisagreedAt(); at >= 0)
      ReportFailure("The recording no longer agrees with the match after frame " + std::to_string(at) +
                    ": it was made by another build of the simulation.");
    LoadTeamSet("Team Data\\default.tdt");
  }
  ClearMatchScene();  // the menus after the title come up over an empty pitch
}
