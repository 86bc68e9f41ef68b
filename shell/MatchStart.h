// A match played straight after start-up, as the command line asks, with
// the options file's settings for everything the command line leaves open.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "shell/CommandLine.h"

struct TRequestedMatch {
  uint8_t Home, Away;  // team set indexes
  std::optional<uint8_t> HomeController, AwayController;
  bool ThenTitle;
};
extern std::optional<TRequestedMatch> RequestedMatch;
// A whole-match recording to show instead (its own teams and set-up).
struct TMatchRecording;
extern const TMatchRecording* RequestedPlayback;

// Looks the two teams up in the team set file (by index or name); nothing,
// and a one-line message in error, when one is unknown or both are the same.
std::optional<TRequestedMatch> ResolveMatchStart(const TMatchStart& start, std::string& error);

// Reads the options, plays the requested match and writes nothing back but
// the team set, as any match does.
void PlayRequestedMatch();
