// The headless match runner behind grassvane-sim: its command line, one
// computer-against-computer match with what happened in it (scorers,
// statistics, restarts), and the text and JSON reports.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/Headless.h"

// The computer skill the shipped options choose ("Low"): the one a player
// meets first, so the runner's matches are the ones he sees.
constexpr int32_t ShippedComputerSkill = 1;

struct TSimArgs {
  std::string Home, Away;  // team indexes or names, resolved once the team set is loaded
  int32_t Matches = 1;
  uint64_t Seed = 0;
  bool SeedGiven = false;  // else the runner seeds from the clock
  std::string HalfLength = "01:00";
  int32_t Skill = ShippedComputerSkill, Pitch = 3, Wind = 1, Referee = 16;
  // Who plays each side (home, away): the computer, or the stand-in for a
  // person at the keys (match/StandIn.h) on key set 1 (home) or 2 (away).
  bool StandIn[2] = {false, false};
  std::string DataFolder;  // empty: the one beside the executable
  std::string Playback;    // a whole-match recording to play instead (no teams then)
  // A whole competition of the team set's first N teams instead (no teams
  // then): a league of 4..20, a cup of 2..32; 0 for none.
  int32_t League = 0, Cup = 0;
  bool Hash = false;       // each match's final state hash too
  bool Json = false;
  bool Help = false;
};

// The headless options for match i of a run with these arguments; home and
// away are the resolved team indexes.
THeadlessOptions SimMatchOptions(const TSimArgs& args, uint8_t home, uint8_t away, uint64_t seed);

// Usage text for --help and after a bad argument.
extern const char SimUsage[];

// Parses the arguments after the program name. On a bad argument returns
// nothing and fills error with a one-line message.
std::optional<TSimArgs> ParseSimArgs(const std::vector<std::string>& args, std::string& error);

// A team index of the loaded team set or a team name (any case); -1 when
// neither.
int32_t FindTeam(const std::string& text);

struct TGoalRecord {
  uint8_t Team;        // 0 home, 1 away: the side credited with the goal
  int32_t SquadIndex;  // -1 for an own goal
  std::string Name;    // the scorer, empty for an own goal
  int32_t Minute;      // 1..90 of a match scaled to two halves of 45 minutes (golden goals later)
};

constexpr int SimPhaseCount = 11;  // gpOpenPlay .. gpWalkOn

struct TMatchReport {
  THeadlessResult Run;
  uint64_t Seed = 0;
  std::vector<TGoalRecord> Goals;
  int32_t Stats[4][2] = {};    // MatchStats rows: shots, free kicks, corners, passes
  int32_t Possession[2] = {};  // percent
  // Percent of open play with the ball in the third home attacks, the third
  // away attacks, and midfield (the game's Territory order).
  int32_t Territory[3] = {};
  int32_t Bookings[2] = {}, SentOff[2] = {};
  int32_t PhaseEntries[SimPhaseCount] = {};  // times each phase began
  int32_t LongestPhase[SimPhaseCount] = {};  // the most frames one stay in a phase lasted
  // The most open-play frames in a row a player still in the match spent
  // beyond the touch or goal lines (a stuck thrower or taker shows here).
  int32_t LongestOffPitch = 0;
};

// Plays one match through RunHeadlessMatch (both sides computer-controlled
// unless the options say otherwise) and records what happened. The team set
// is not written back. The options' OnFrame and Context are taken over.
TMatchReport RunReportedMatch(THeadlessOptions options);

// "Home 2 - 1 Away" and what follows, several lines.
std::string MatchText(const TMatchReport& report);
// One JSON object, no line break; its "hash" the final state hash.
std::string MatchJson(const TMatchReport& report);
// A state hash as 16 lower-case hex digits.
std::string HashDigits(uint64_t hash);
// Running totals over any number of matches, in constant memory.
struct TSimTotals {
  int64_t Matches = 0;
  int64_t Results[3] = {};  // home wins, draws, away wins
  int64_t Goals[2] = {};
  int64_t Stats[4][2] = {};
  int64_t Bookings[2] = {}, SentOff[2] = {};
  int64_t HomePossession = 0;  // sum of the home side's percentages
  int64_t ThrowIns = 0;
  void Add(const TMatchReport& report);
};

// Totals and averages; empty when no match was added.
std::string TotalsText(const TSimTotals& totals);

// A JSON string literal (quotes included), escaped.
std::string JsonString(const std::string& text);
