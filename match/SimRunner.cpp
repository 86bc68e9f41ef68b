/*
 * Turns a command line into checked arguments, those into headless match options, and a played
 * match into a report that can be written as text, as JSON or added to running totals.
 * ParseSimArgs leaves team names as text, FindTeam resolves them against the loaded team set, and
 * SimMatchOptions and RunReportedMatch take it from there. While a match runs, WatchFrame gathers
 * what the end state alone would not show: goals, bookings, phase lengths and players off the
 * pitch. It reads the game's global match state, as does the summary after the run, so one match
 * must be reported before the next one starts.
 */
#include "match/SimRunner.h"

#include "match/GoalLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "data/TeamSet.h"
#include "match/Competition.h"
#include "match/GoalLog.h"
#include "match/Match.h"
#include "sim/World.h"

// Defaults and ranges are written out here as plain text. They repeat the initial values in
// TSimArgs and the limits ParseSimArgs passes to its checks, so a change to one needs the other.
const char SimUsage[] =
    "usage: grassvane-sim [options] HOME AWAY\n"
    "       grassvane-sim [options] --league N | --cup N\n"
    "  HOME, AWAY      team index in the team set, or team name (any case)\n"
    "  --matches N     matches to play (default 1)\n"
    "  --seed S        match i uses seed S + i (default from the clock)\n"
    "  --half MM:SS    length of each half, or \"Golden Goal\" (default 01:00)\n"
    "  --skill 1..4    computer skill: low, medium, high, expert\n"
    "                  (default 1, \"Low\", as the shipped options)\n"
    "  --pitch 1..5    pitch surface: heavy, fast, normal, hard, random (default 3)\n"
    "  --wind 1..4     none, light (10), strong (20), random (default 1)\n"
    "  --referee 0..16 referee, 16 random (default 16)\n"
    "  --home WHO      who plays the home side: computer (default) or stand-in,\n"
    "                  a plain stand-in for a person at key set 1\n"
    "  --away WHO      the same for the away side (stand-in at key set 2)\n"
    "  --data DIR      data folder (default the game's own)\n"
    "  --playback FILE play a whole-match recording instead (no HOME AWAY):\n"
    "                  the result and the final state hash\n"
    "  --league N      play a whole league of the team set's first N teams (4..20,\n"
    "                  each pair home and away) instead of HOME AWAY; prints the\n"
    "                  final table (points, then goal difference, goals for, index)\n"
    "  --cup N         play a knockout cup of the first N teams (2..32, byes in the\n"
    "                  first round when N is not a power of two; a tie level at full\n"
    "                  time goes to golden goal); prints the bracket and the winner\n"
    "  --hash          print each match's final state hash (\"hash: \" and 16 hex digits)\n"
    "  --json          one JSON object per match on its own line; with --league\n"
    "                  {\"table\": [...]}, with --cup {\"rounds\": [...], \"winner\": ...}\n"
    "  --help          this text\n";

namespace {

// A whole decimal number within [low, high]; nothing else, no sign.
std::optional<int64_t> ParseNumber(const std::string& text, int64_t low, int64_t high) {
  // Eighteen digits at most keep v below 10^18, well inside int64_t, so the loop needs no overflow
  // check. Leading zeros count toward the limit, and "007" reads as 7.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return std::nullopt;
  return v;
}

bool ValidHalf(const std::string& text) {
  // MM:SS with seconds below 60 and at least one second of play.
  if (text.size() != 5 || text[2] != ':') return false;
  // "5:00" has already failed on its length; "00:00" passes both range checks and fails on the
  // total. The && order matters, as an empty optional must not be dereferenced.
  const auto m = ParseNumber(text.substr(0, 2), 0, 99), s = ParseNumber(text.substr(3, 2), 0, 59);
  return m && s && *m * 60 + *s > 0;
}

std::string Lower(std::string s) {
  // Through unsigned char, because tolower is undefined for negative values other than EOF, and a
  // byte above 0x7F in a name may be negative as a plain char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An option's value given by its name as the options screen shows it (any
// case, without the blanks some names carry); 0 when none matches.
std::string OptionName(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return Lower(s);
}
// The search starts at 1, so entry 0 of the table is never matched and 0 stays free for "no
// match". count is one past the last index tried. Both sides are trimmed and lowered before
// comparing.
int32_t OptionByName(const std::string& text, const char* const* names, int32_t count) {
  for (int32_t v = 1; v < count; ++v)
    if (OptionName(names[v]) == OptionName(text)) return v;
  return 0;
}

// The index is not checked; callers pass one below TeamCount.
std::string TeamName(uint8_t index) { return ShortString(TeamSet[index].Name, sizeof TeamSet[index].Name); }

// The product is taken in 64 bits and the division cuts off the fraction: 1 of 3 gives 33. Shares
// worked out separately can therefore add up to less than 100. An empty whole gives 0 instead of
// dividing by zero.
int32_t Percent(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<int32_t>(part * 100 / whole) : 0;
}

// ---- Watching a match frame by frame ----
struct TWatch {
  // Not owned; it has to stay alive for as long as frames are being watched.
  TMatchReport* Report;
  TGoalLog Goals;
  uint8_t Bookings[2][SquadSize] = {};  // the most each entry reached
  // Matches no phase that is counted, so the first frame of a match already registers as an entry
  // into its phase.
  uint8_t LastPhase = 0xFF;
  int32_t PhaseRun = 0;
  // Counted by team slot, not by home and away, which is enough for a single longest run over
  // everybody.
  int32_t OffPitchRun[2][11] = {};
};

// Out beyond a line by more than a stride: a taker stands on his line.
constexpr int32_t OffPitchMargin = 0x8000;

bool OffPitch(const TActor& a) {
  return a.X < TouchLineLow - OffPitchMargin || a.X > TouchLineHigh + OffPitchMargin ||
         a.Y < GoalLine0 - OffPitchMargin || a.Y > GoalLine1 + OffPitchMargin;
}

// Called through the options' OnFrame, with the TWatch as context. For example, open play for 300
// frames, a throw-in for 50 and open play for 200 give open play two entries and a longest stay of
// 300.
void WatchFrame(void* context) {
  TWatch& w = *static_cast<TWatch*>(context);
  TMatchReport& r = *w.Report;
  // The report's arrays have SimPhaseCount places, so a phase beyond them is left uncounted
  // instead of being written past the end.
  if (GamePhase < SimPhaseCount) {
    if (GamePhase != w.LastPhase) {
      r.PhaseEntries[GamePhase] += 1;
      w.PhaseRun = 0;
    }
    w.PhaseRun += 1;
    r.LongestPhase[GamePhase] = std::max(r.LongestPhase[GamePhase], w.PhaseRun);
  }
  // Updated for uncounted phases too, so coming back from one starts a new entry and a new run.
  w.LastPhase = GamePhase;
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) {
      const TActor& p = *Players[t][i];
      int32_t& run = w.OffPitchRun[t][i];
      // One frame back inside, out of open play or after a sending-off returns the run to 0, so
      // only unbroken spells add up.
      run = GamePhase == gpOpenPlay && p.Action != acSentOff && OffPitch(p) ? run + 1 : 0;
      r.LongestOffPitch = std::max(r.LongestOffPitch, run);
    }

  // The sides change slots at half time; t is home or away throughout.
  for (int t = 0; t < 2; ++t) {
    // An even HalfNumber leaves home in slot 0; an odd one puts home in slot 1 and away in slot 0.
    // Without this swap the two sides' bookings would be mixed after the break.
    const int slot = t ^ (HalfNumber & 1);
    for (int i = 0; i < SquadSize; ++i)
      w.Bookings[t][i] = std::max(w.Bookings[t][i], MatchTeams[slot].Squad[i].Bookings);
  }
  // The count is taken before Frame() so that the loop below sees just the goals logged by this
  // call, and each reaches the report once.
  const int32_t logged = w.Goals.Count;
  w.Goals.Frame();
  for (int32_t k = logged; k < w.Goals.Count; ++k) {
    const TLoggedGoal& g = w.Goals.Goals[k];
    std::string name;
    if (g.Squad >= 0) {
      // The name is looked up in the frame the goal is logged, with the HalfNumber of that moment,
      // since a later half would point at the other team's slot. An own goal has a negative squad
      // index and keeps an empty name.
      const TPlayerEntry& e = MatchTeams[g.Side ^ (HalfNumber & 1)].Squad[g.Squad];
      name = ShortString(e.Name, sizeof e.Name);
    }
    r.Goals.push_back({g.Side, g.Squad, std::move(name), g.Minute});
  }
}

// Writes a member such as "shots":[7,4] without a comma around it; the caller places those. The
// key is not escaped, so it must be plain text.
void AppendStatsJson(std::string& out, const char* key, const int32_t v[2]) {
  out += "\"" + std::string(key) + "\":[" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "]";
}

}  // namespace

// One pass reads options and team names in any order, checking each value as it comes; a repeated
// option keeps its last value. Rules about combinations wait until after the loop, so they don't
// depend on the order of the arguments. Each return without a result has filled error first.
std::optional<TSimArgs> ParseSimArgs(const std::vector<std::string>& args, std::string& error) {
  TSimArgs a;
  std::vector<std::string> teams;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      a.Help = true;
      continue;
    }
    if (arg == "--json") {
      a.Json = true;
      continue;
    }
    if (arg == "--hash") {
      a.Hash = true;
      continue;
    }
    // An option listed here also needs its own branch below. The last branch takes whatever is
    // left as --data, so a name added only to this table would set the data folder.
    static const char* const valued[] = {"--matches", "--seed", "--half", "--skill", "--pitch", "--wind",
                                         "--referee", "--home", "--away",  "--data",  "--playback",
                                         "--league",  "--cup"};
    const bool takes_value =
        std::any_of(std::begin(valued), std::end(valued), [&](const char* o) { return arg == o; });
    if (!takes_value) {
      // A lone "-" or an empty argument passes as a team name; anything longer that starts with a
      // dash is refused, including "-3".
      if (arg.size() > 1 && arg[0] == '-') {
        error = "unknown option " + arg;
        return std::nullopt;
      }
      teams.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    // The next argument is the value whatever it looks like, and is skipped by the loop: in
    // "--seed --json" the second word is refused as a number, not read as an option.
    const std::string& v = args[++i];
    // Fills error itself on failure, so the branches below only have to return.
    auto number = [&](int64_t low, int64_t high) -> std::optional<int64_t> {
      const auto n = ParseNumber(v, low, high);
      if (!n)
        error = arg + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) +
                ", not \"" + v + "\"";
      return n;
    };
    // A number, or the value's name: names[v] for v in low..high.
    auto number_or_name = [&](int64_t low, int64_t high, const char* const* names) -> std::optional<int64_t> {
      // Names are tried before numbers. The + 1 makes the last name count, as OptionByName stops
      // before its count; a failed search gives 0, which lies below the low of 1 used by the
      // callers here.
      if (const int32_t named = OptionByName(v, names, static_cast<int32_t>(high) + 1); named >= low)
        return named;
      std::string list;
      for (int64_t k = low; k <= high; ++k) list += (k > low ? ", " : "") + OptionName(names[k]);
      const auto n = ParseNumber(v, low, high);
      if (!n)
        error = arg + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) +
                " or a name (" + list + "), not \"" + v + "\"";
      return n;
    };
    std::optional<int64_t> n;
    if (arg == "--matches") {
      if (!(n = number(1, 1000000))) return std::nullopt;
      a.Matches = static_cast<int32_t>(*n);
    } else if (arg == "--league") {
      if (!(n = number(MinLeagueTeams, MaxLeagueTeams))) return std::nullopt;
      a.League = static_cast<int32_t>(*n);
    } else if (arg == "--cup") {
      if (!(n = number(MinCupTeams, MaxCupTeams))) return std::nullopt;
      a.Cup = static_cast<int32_t>(*n);
    } else if (arg == "--seed") {
      // Eighteen nines, the largest number ParseNumber can read.
      if (!(n = number(0, 999999999999999999))) return std::nullopt;
      a.Seed = static_cast<uint64_t>(*n);
      a.SeedGiven = true;
    } else if (arg == "--half") {
      // Index 5 is the golden goal entry, and the assignment below reads the same index; both must
      // follow the table if its order changes.
      const bool golden = OptionByName(v, HalfLengthOptionNames, HalfLengthOptionCount) == 5;
      if (!golden && !ValidHalf(v)) {
        error = "--half wants MM:SS (00:01 to 99:59) or \"Golden Goal\", not \"" + v + "\"";
        return std::nullopt;
      }
      // Stores the table's own spelling, so "golden goal" typed in any case reaches the match
      // options in one form.
      a.HalfLength = golden ? HalfLengthOptionNames[5] : v;
    } else if (arg == "--skill") {
      if (!(n = number_or_name(1, 4, SkillOptionNames))) return std::nullopt;
      a.Skill = static_cast<int32_t>(*n);
    } else if (arg == "--pitch") {
      if (!(n = number_or_name(1, 5, PitchOptionNames))) return std::nullopt;
      a.Pitch = static_cast<int32_t>(*n);
    } else if (arg == "--wind") {
      if (!(n = number_or_name(1, 4, WindOptionNames))) return std::nullopt;
      a.Wind = static_cast<int32_t>(*n);
    } else if (arg == "--referee") {
      if (!(n = number(0, 16))) return std::nullopt;
      a.Referee = static_cast<int32_t>(*n);
    } else if (arg == "--home" || arg == "--away") {
      const std::string who = Lower(v);
      if (who != "stand-in" && who != "computer") {
        error = arg + " wants computer or stand-in, not \"" + v + "\"";
        return std::nullopt;
      }
      a.StandIn[arg == "--home" ? 0 : 1] = who == "stand-in";
    } else if (arg == "--playback") {
      if (v.empty()) {
        error = "--playback needs a file";
        return std::nullopt;
      }
      a.Playback = v;
    } else {
      if (v.empty()) {
        error = "--data needs a folder";
        return std::nullopt;
      }
      a.DataFolder = v;
    }
  }
  // Help skips the combination checks and the need for teams, but a bad option or value anywhere
  // in the arguments has already ended the parse.
  if (a.Help) return a;
  if (a.League || a.Cup) {
    // The competition names its own teams and plays every match of them.
    const char* what = a.League ? "--league" : "--cup";
    // Only the first conflict found is reported. The final else is the way out for a valid
    // competition; the other branches fall through to the empty return. An explicit "--matches 1"
    // looks the same as the default and passes.
    if (a.League && a.Cup) error = "--league and --cup: one competition at a time";
    else if (!a.Playback.empty()) error = std::string(what) + " and --playback: one or the other";
    else if (!teams.empty()) error = std::string(what) + " plays the team set's first teams: no HOME AWAY";
    else if (a.Matches != 1) error = std::string(what) + " plays every match of the competition: no --matches";
    else if (a.StandIn[0] || a.StandIn[1]) error = std::string(what) + " plays computer teams only";
    else return a;
    return std::nullopt;
  }
  if (!a.Playback.empty()) {
    // The recording holds the teams and everything else of the match.
    if (!teams.empty()) {
      error = "--playback plays the recording's own teams: no HOME AWAY";
      return std::nullopt;
    }
    return a;
  }
  if (teams.size() != 2) {
    // teams[2] is the first name too many, and exists because this arm is reached only with three
    // or more.
    error = teams.size() < 2 ? "two teams are needed: HOME AWAY" : "too many teams: " + teams[2];
    return std::nullopt;
  }
  a.Home = teams[0];
  a.Away = teams[1];
  return a;
}

int32_t FindTeam(const std::string& text) {
  // A number from 0 to 255 is settled as an index and never tried as a name, even when it is not
  // below TeamCount. A larger one, such as 300, fails to parse and is searched for as a name.
  if (const auto n = ParseNumber(text, 0, 255)) return *n < TeamCount ? static_cast<int32_t>(*n) : -1;
  const std::string wanted = Lower(text);
  // With two teams of the same name the lower index wins.
  for (int32_t t = 0; t < TeamCount; ++t)
    if (Lower(TeamName(static_cast<uint8_t>(t))) == wanted) return t;
  return -1;
}

THeadlessOptions SimMatchOptions(const TSimArgs& a, uint8_t home, uint8_t away, uint64_t seed) {
  THeadlessOptions o;
  o.Match.Home = home;
  o.Match.Away = away;
  o.Match.Pitch = a.Pitch;
  o.Match.Wind = a.Wind;
  o.Match.Referee = a.Referee;
  o.Match.Skill = a.Skill;
  o.Match.HalfLength = a.HalfLength;
  o.Match.HomeController = a.StandIn[0] ? ctKeys1 : ctComputer;
  o.Match.AwayController = a.StandIn[1] ? ctKeys2 : ctComputer;
  o.StandIn = a.StandIn[0] || a.StandIn[1];
  // Twice the longest match the half length allows: only a match that
  // cannot end is cut off.
  o.MaxFrames = int64_t{4} * 100 * 60 * 60;
  o.Seed = seed;
  return o;
}

// The options come by value, so the overrides below don't reach the caller's copy. The watch lives
// on this stack frame and is used only during RunHeadlessMatch.
TMatchReport RunReportedMatch(THeadlessOptions options) {
  TMatchReport report;
  report.Seed = options.Seed;
  report.Goals.reserve(64);  // nothing allocated while the match runs, as a rule
  TWatch watch;
  watch.Report = &report;
  options.Match.SaveTeamSet = false;
  options.OnFrame = WatchFrame;
  options.Context = &watch;
  report.Run = RunHeadlessMatch(options);
  // A match that was not played returns here, with the statistics and percentages still at zero.
  if (!report.Run.Played) return report;
  // The size comes from the report's array, so MatchStats must keep the same four rows of two
  // int32_t for the copy to fit.
  std::memcpy(report.Stats, MatchStats, sizeof report.Stats);
  report.Possession[0] = Percent(PossessionTime[0], int64_t{PossessionTime[0]} + PossessionTime[1]);
  // Away gets the remainder instead of a division of its own, so rounding loses nothing: times of
  // 1 and 2 give 33 and 67.
  report.Possession[1] = report.Run.Played ? 100 - report.Possession[0] : 0;
  const int64_t all = int64_t{Territory[0]} + Territory[1] + Territory[2];
  for (int z = 0; z < 3; ++z) report.Territory[z] = Percent(Territory[z], all);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < SquadSize; ++i) {
      // Each comparison adds 0 or 1, so these count players, not cards. A player who reached two
      // adds one to Bookings and one to SentOff.
      report.Bookings[t] += watch.Bookings[t][i] >= 1;
      report.SentOff[t] += watch.Bookings[t][i] >= 2;
    }
  return report;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // Team files hold single bytes; anything outside ASCII goes out as
          // its Latin-1 code point so the line stays valid UTF-8 JSON.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// The goals' Team is home or away, which lets it index team[] directly whatever half the goal fell
// in.
std::string MatchText(const TMatchReport& r) {
  const uint8_t team[2] = {r.Run.Result.Home, r.Run.Result.Away};
  std::string out = TeamName(team[0]) + " " + std::to_string(r.Run.Result.HomeGoals) + " - " +
                    std::to_string(r.Run.Result.AwayGoals) + " " + TeamName(team[1]) + "  (seed " +
                    std::to_string(r.Seed) + (r.Run.Completed ? "" : ", abandoned") + ")\n";
  for (const TGoalRecord& g : r.Goals)
    out += "  " + std::to_string(g.Minute) + "' " + (g.SquadIndex < 0 ? std::string("own goal") : g.Name) +
           " (" + TeamName(team[g.Team]) + ")\n";
  char line[160];
  // Each row is formatted into the shared line buffer and appended at once, so the buffer can be
  // reused. snprintf cuts a row that is too long instead of writing past the end.
  auto row = [&](const char* label, int32_t h, int32_t a, const char* unit = "") {
    std::snprintf(line, sizeof line, "  %-16s %5d%s %5d%s\n", label, h, unit, a, unit);
    out += line;
  };
  row("Shots", r.Stats[msShots][0], r.Stats[msShots][1]);
  row("Free kicks", r.Stats[msFreeKicks][0], r.Stats[msFreeKicks][1]);
  row("Corners", r.Stats[msCorners][0], r.Stats[msCorners][1]);
  row("Passes", r.Stats[msPasses][0], r.Stats[msPasses][1]);
  row("Possession", r.Possession[0], r.Possession[1], "%");
  row("Bookings", r.Bookings[0], r.Bookings[1]);
  row("Sent off", r.SentOff[0], r.SentOff[1]);
  // Territory is stored as home's third, away's third, midfield, hence the order 0, 2, 1 to print
  // midfield in the middle.
  std::snprintf(line, sizeof line,
                "  Territory        %d%% home attacking, %d%% midfield, %d%% away attacking\n",
                r.Territory[0], r.Territory[2], r.Territory[1]);
  out += line;
  return out;
}

std::string MatchJson(const TMatchReport& r) {
  std::string out = "{\"home\":{\"index\":" + std::to_string(r.Run.Result.Home) +
                    ",\"name\":" + JsonString(TeamName(r.Run.Result.Home)) +
                    "},\"away\":{\"index\":" + std::to_string(r.Run.Result.Away) +
                    ",\"name\":" + JsonString(TeamName(r.Run.Result.Away)) +
                    "},\"seed\":" + std::to_string(r.Seed) +
                    ",\"completed\":" + (r.Run.Completed ? "true" : "false") + ",\"score\":[" +
                    std::to_string(r.Run.Result.HomeGoals) + "," + std::to_string(r.Run.Result.AwayGoals) +
                    "],\"scorers\":[";
  for (size_t k = 0; k < r.Goals.size(); ++k) {
    const TGoalRecord& g = r.Goals[k];
    // The comma goes before each goal but the first, so an empty list gives [] and there is no
    // trailing comma.
    if (k) out += ",";
    out += "{\"team\":" + std::to_string(g.Team) + ",\"squad\":" + std::to_string(g.SquadIndex) +
           ",\"name\":" + (g.SquadIndex < 0 ? std::string("null") : JsonString(g.Name)) +
           ",\"own_goal\":" + (g.SquadIndex < 0 ? "true" : "false") +
           ",\"minute\":" + std::to_string(g.Minute) + "}";
  }
  out += "],\"stats\":{";
  AppendStatsJson(out, "shots", r.Stats[msShots]);
  out += ",";
  AppendStatsJson(out, "free_kicks", r.Stats[msFreeKicks]);
  out += ",";
  AppendStatsJson(out, "corners", r.Stats[msCorners]);
  out += ",";
  AppendStatsJson(out, "passes", r.Stats[msPasses]);
  out += ",";
  AppendStatsJson(out, "possession", r.Possession);
  out += ",\"territory\":{\"home_attacking\":" + std::to_string(r.Territory[0]) +
         ",\"midfield\":" + std::to_string(r.Territory[2]) +
         ",\"away_attacking\":" + std::to_string(r.Territory[1]) + "},";
  AppendStatsJson(out, "bookings", r.Bookings);
  out += ",";
  AppendStatsJson(out, "sent_off", r.SentOff);
  // Restarts are counted as entries into their phases. The hash goes out as a string because many
  // JSON readers hold numbers as doubles, which are exact only up to 2^53.
  out += ",\"throw_ins\":" + std::to_string(r.PhaseEntries[gpThrowIn]) +
         ",\"goal_kicks\":" + std::to_string(r.PhaseEntries[gpGoalKick]) +
         ",\"penalties\":" + std::to_string(r.PhaseEntries[gpPenalty]) +
         "},\"frames\":" + std::to_string(r.Run.Frames) + ",\"hash\":\"" + HashDigits(r.Run.Result.FinalHash) +
         "\"}";
  return out;
}

std::string HashDigits(uint64_t hash) {
  // Sixteen digits and the closing zero. Padding keeps the width fixed: 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Adds the report as it stands without looking at Run.Completed, so the caller decides whether an
// abandoned match belongs in the totals.
void TSimTotals::Add(const TMatchReport& r) {
  const int h = r.Run.Result.HomeGoals, a = r.Run.Result.AwayGoals;
  Matches += 1;
  // 2-1 counts in place 0, 1-1 in place 1 and 0-3 in place 2.
  Results[h > a ? 0 : h == a ? 1 : 2] += 1;
  Goals[0] += h;
  Goals[1] += a;
  for (int s = 0; s < 4; ++s)
    for (int t = 0; t < 2; ++t) Stats[s][t] += r.Stats[s][t];
  for (int t = 0; t < 2; ++t) {
    Bookings[t] += r.Bookings[t];
    SentOff[t] += r.SentOff[t];
  }
  // Percentages are summed, so each match weighs the same however long it was: 60 and 50 make 110,
  // shown as 55.0 over two matches.
  HomePossession += r.Possession[0];
  ThrowIns += r.PhaseEntries[gpThrowIn];
}

std::string TotalsText(const TSimTotals& totals) {
  // Leaves before the averages below would divide by zero.
  if (totals.Matches == 0) return {};
  const double n = static_cast<double>(totals.Matches);
  std::string out = "Totals over " + std::to_string(totals.Matches) + " matches: home won " +
                    std::to_string(totals.Results[0]) + ", drawn " + std::to_string(totals.Results[1]) +
                    ", away won " + std::to_string(totals.Results[2]) + "\n";
  char line[160];
  // Taking the pair as a reference to an array of exactly two lets the compiler refuse one of
  // another length. A total of 3 over 2 matches shows as 1.50.
  auto row = [&](const char* label, const int64_t(&pair)[2]) {
    std::snprintf(line, sizeof line, "  %-16s %6lld %6lld   per match %6.2f %6.2f\n", label,
                  static_cast<long long>(pair[0]), static_cast<long long>(pair[1]),
                  static_cast<double>(pair[0]) / n, static_cast<double>(pair[1]) / n);
    out += line;
  };
  row("Goals", totals.Goals);
  row("Shots", totals.Stats[msShots]);
  row("Free kicks", totals.Stats[msFreeKicks]);
  row("Corners", totals.Stats[msCorners]);
  row("Passes", totals.Stats[msPasses]);
  row("Bookings", totals.Bookings);
  row("Sent off", totals.SentOff);
  std::snprintf(line, sizeof line, "  Throw-ins %lld (%.2f per match), home possession %.1f%% on average\n",
                static_cast<long long>(totals.ThrowIns), static_cast<double>(totals.ThrowIns) / n,
                static_cast<double>(totals.HomePossession) / n);
  out += line;
  return out;
}
