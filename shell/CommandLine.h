// The game's command line: the display size argument ("800" for
// 800x600), and a start straight into a match, for players and for tests
// before the menus (and afterwards as a short cut).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TMatchStart {
  std::string Home, Away;  // team index or name, as given
  // The sides' controllers (ct*); empty: the options file's choice.
  std::optional<uint8_t> HomeController, AwayController;
  bool ThenTitle = false;  // after the match: the title screen, else quit
};

struct TCommandLine {
  std::vector<std::string> Arguments;  // as given: the first is the display size
  std::optional<TMatchStart> Match;
  std::string Record;    // a file to keep the whole-match recording of each match played in
  std::string Playback;  // a whole-match recording to show instead of the menus
  bool Help = false;
  bool Version = false;
};

extern const char GameUsage[];
// "grassvane 1.0.0 (match simulation 1)": the game's version and that of the
// simulation its recordings need.
std::string GameVersionText();

// The arguments after the program name. Nothing, and a one-line message in
// error, for a bad one. Only the first argument may be the display size;
// every other word beginning with "-" is one of the options below.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
// "keys1", "keys2", "joy1", "joy2" or "computer" (any case) as a controller type.
std::optional<uint8_t> ParseController(const std::string& text);
