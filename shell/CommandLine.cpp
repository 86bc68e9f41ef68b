/*
 * Turns the words after the program name into one TCommandLine, or into nothing plus a one-line
 * message. A single pass moves an index over the words; an option that takes values moves it past
 * them as well, so the loop next sees a fresh option. Parsing stops at the first bad word, and the
 * clash between playback and match is checked once all words are read. Controller names go through
 * ParseController, which keeps no state.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "input/Control.h"
#include "match/MatchRecording.h"

// Written by hand apart from the parser, so a new option or controller name has to be added in
// both places.
const char GameUsage[] =
    "usage: grassvane [800] [--match HOME AWAY [--home CONTROL] [--away CONTROL] [--then title|quit]]\n"
    "                 [--record FILE] [--playback FILE]\n"
    "       grassvane --help | --version\n"
    "  800             play at 800x600 (it must come first); anything else: 640x480\n"
    "  --match HOME AWAY\n"
    "                  start straight into a match between two teams of the team set,\n"
    "                  given by index or by name (any case); the options file gives\n"
    "                  everything else (pitch, wind, half length, referee, skill, keys)\n"
    "  --home CONTROL  who plays the home side: keys1, keys2, joy1, joy2 or computer\n"
    "  --away CONTROL  the same for the away side (default: the options file's choice)\n"
    "  --then title    after full time show the title screen (default: quit)\n"
    "  --record FILE   keep the whole-match recording of the match played (the last one)\n"
    "  --playback FILE show a recorded match: Page Up/Down and Home the views, F7 slow\n"
    "                  motion, F8 the ball's trail, F1 pause, F5 the instant replay, Esc ends it\n"
    "  --help          this text\n"
    "  --version       the game's version\n";

std::string GameVersionText() {
  return std::string("grassvane ") + GV_VERSION + " (match simulation " + std::to_string(MatchSimVersion) + ")";
}

std::optional<uint8_t> ParseController(const std::string& text) {
  std::string t = text;
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "keys1") return ctKeys1;
  if (t == "keys2") return ctKeys2;
  if (t == "joy1") return ctJoystick1;
  if (t == "joy2") return ctJoystick2;
  if (t == "computer") return ctComputer;
  return std::nullopt;
}

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  TCommandLine line;
  line.Arguments = args;
  // The display size is the first argument; only the options below are ours.
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A second --match would quietly drop the controllers given for the first.
    if (a.rfind("--", 0) == 0 && a != "--help" && a != "--version" && !given.insert(a).second) {
      error = a + " is given twice";
      return std::nullopt;
    }
    // Steps i onto the following word and returns it. The reference a was bound before the step,
    // so later messages still name the option and not its value.
    const auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--help") {
      line.Help = true;
    } else if (a == "--version") {
      line.Version = true;
    } else if (a == "--match") {
      // Both teams must exist before either is read: in "800 --match 3 5", i is 1 and 1 + 2 is
      // below 4, so it passes; without the 5 it is refused.
      if (i + 2 >= args.size()) {
        error = "--match needs two teams: HOME AWAY";
        return std::nullopt;
      }
      line.Match = TMatchStart{};
      line.Match->Home = args[++i];
      line.Match->Away = args[++i];
    } else if (a == "--home" || a == "--away") {
      const auto v = value("a controller");
      if (!v) return std::nullopt;
      const auto type = ParseController(*v);
      if (!type) {
        error = a + " wants keys1, keys2, joy1, joy2 or computer, not \"" + *v + "\"";
        return std::nullopt;
      }
      // The controller is stored inside Match, which exists only once --match has been read.
      if (!line.Match) {
        error = a + " belongs to --match, which must come first";
        return std::nullopt;
      }
      (a == "--home" ? line.Match->HomeController : line.Match->AwayController) = type;
    } else if (a == "--then") {
      const auto v = value("title or quit");
      if (!v) return std::nullopt;
      if (*v != "title" && *v != "quit") {
        error = "--then wants title or quit, not \"" + *v + "\"";
        return std::nullopt;
      }
      if (!line.Match) {
        error = "--then belongs to --match, which must come first";
        return std::nullopt;
      }
      line.Match->ThenTitle = *v == "title";
    } else if (a == "--record" || a == "--playback") {
      const auto v = value("a file");
      if (!v) return std::nullopt;
      // An empty Record or Playback stands for "not given", as the Playback test after the loop
      // relies on, so an empty name can't be accepted as a file.
      if (v->empty()) {
        error = a + " needs a file";
        return std::nullopt;
      }
      (a == "--record" ? line.Record : line.Playback) = *v;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (i != 0) {
      // A bare word in first place gets past this branch unchecked and stays only in Arguments.
      error = a == "800" ? "800 (the display size) must come first" : "unexpected argument \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (!line.Playback.empty() && line.Match) {
    error = "--playback shows the recording's own match: not with --match";
    return std::nullopt;
  }
  return line;
}
