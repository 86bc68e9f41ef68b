// Competitions over the team set: a league (every pair home and away) or a
// knockout cup, their fixtures, results and table, every computer fixture
// played as a real headless match, and the saved competition file.
//
// A competition owns the state of its teams (bookings, suspensions, goals):
// each match takes them from the record into the team set's slots and the
// record takes back what the match changed, so a competition never depends
// on what the team set held in between, and a saved one continues exactly.
//
// The saved file, little-endian throughout:
//   0     "GVCS"
//   4     u16 file version (1)
//   6     u32 simulation version (a competition continues only on the
//         simulation that began it, or its matches would play differently)
//   10    u8 kind (0 league, 1 cup), u8 teams n (league 4..20, cup 2..32)
//   12    u8 current round, u8 rounds r
//   14    u64 the seed generator's state
//   22    i32 pitch, i32 wind, i32 referee, i32 skill
//   38    u8 length of the half length (0..11), its text, zeros to 11 bytes
//   50    u8 joystick buttons (bit 0 joystick 1 "1-Pass 2-Kick", bit 1 joystick 2)
//   51    u64 when it was saved, seconds since 1970 (0 unknown)
//   59    n times: u8 team set index, u8 controller (ct*)
//   then  n team records as the competition has left them, 771 bytes each
//   then  r rounds: u8 fixtures f (1..16), then f fixtures: u8 home, u8 away
//         (255 a bye), u64 seed, u8 flags (bit 0 played, bit 1 reached its
//         end, bit 2 golden goal played, bit 3 level at the frame limit),
//         u8 home goals, u8 away goals, u8 goals g, then g goals of 20 bytes:
//         u8 side (0 home, 1 away), i8 squad index (-1 own goal), u16 minute,
//         the scorer's 16-byte name field (zeros for an own goal)
//   end   u32 CRC-32 of everything before it
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data/TeamSet.h"
#include "input/Control.h"
#include "match/GoalLog.h"
#include "match/SimRunner.h"

constexpr uint8_t ckLeague = 0, ckCup = 1;
constexpr int32_t MinLeagueTeams = 4, MaxLeagueTeams = 20;
constexpr int32_t MinCupTeams = 2, MaxCupTeams = 32;
constexpr uint8_t ByeTeam = 0xFF;  // the away side of a bye

constexpr uint16_t CompetitionFileVersion = 1;
// The saved competitions, in the data folder.
constexpr char CompetitionFolder[] = "saves\\";

// Points for a win and a draw.
constexpr int32_t WinPoints = 3, DrawPoints = 1;

struct TFixtureGoal {
  uint8_t Side = 0;     // 0 home, 1 away: the side credited with the goal
  int8_t Squad = -1;    // the scorer's squad index in that match, -1 an own goal
  uint16_t Minute = 0;  // as the match report counts it, kept to 16 bits
  // The scorer's name field as the fixture was recorded: a person's
  // tactics screen reorders the squad, so the index alone names nobody later.
  uint8_t Name[16] = {};
  bool operator==(const TFixtureGoal&) const = default;
};

struct TFixture {
  uint8_t Home = 0, Away = 0;  // team set indexes; Away ByeTeam: Home goes through unplayed
  uint64_t Seed = 0;           // the match's seed, drawn when the fixture was made
  bool Played = false;
  bool Completed = false;  // reached its end rather than the frame limit
  bool Golden = false;     // golden-goal time was played
  bool LevelAtLimit = false;  // a cup tie still level when the frame limit cut golden goal off
  uint8_t HomeGoals = 0, AwayGoals = 0;
  std::vector<TFixtureGoal> Goals;
  bool operator==(const TFixture&) const = default;
  bool Bye() const { return Away == ByeTeam; }
};

// What one match of a fixture gave, as the front end or the headless
// runner hands it over.
struct TFixtureResult {
  uint8_t HomeGoals = 0, AwayGoals = 0;
  bool Completed = true;
  bool Golden = false;
  std::vector<TFixtureGoal> Goals;
};

// The options of every match of the competition, as the options screen gives them.
struct TCompetitionOptions {
  int32_t Pitch = 3, Wind = 1, Referee = 16, Skill = ShippedComputerSkill;
  std::string HalfLength = "01:00";  // up to 11 characters
  bool Joy1Alternative = false, Joy2Alternative = false;
  bool operator==(const TCompetitionOptions&) const = default;
};

// The options part of a match's options (pitch, wind, referee, skill, half
// length, joystick buttons).
TCompetitionOptions CompetitionOptionsOf(const TMatchOptions& match);

struct TCompetitionEntry {
  uint8_t Team = 0;                  // team set index
  uint8_t Controller = ctComputer;   // ct*: a person's device for a human team
  TTeam Record{};                    // the team as the competition has left it
  bool operator==(const TCompetitionEntry&) const = default;
};

struct TCompetition {
  uint8_t Kind = ckLeague;
  std::vector<TCompetitionEntry> Entries;
  TCompetitionOptions Options;
  std::vector<std::vector<TFixture>> Rounds;
  uint8_t Round = 0;  // the round being played; Rounds.size() once all are played
  // splitmix64 state: the fixtures' seeds (and the cup's draw) come from
  // here in a fixed order, so a continued competition plays as an unbroken one.
  uint64_t SeedState = 0;
  // When the front end last saved it (seconds since 1970, 0 unknown), for
  // the list of saved games only: nothing in a match reads it.
  uint64_t SavedAt = 0;
  bool operator==(const TCompetition&) const = default;
};

// ---- Making one ----
// The teams in the order given (distinct indexes of the loaded team set,
// their records taken from it now), all computer-controlled. A league takes
// 4..20 teams, a cup 2..32 (byes in the first round when the count is not a
// power of two). False, leaving c alone, on a size or team out of range.
bool NewCompetition(TCompetition& c, uint8_t kind, std::span<const uint8_t> teams,
                    const TCompetitionOptions& options, uint64_t seed);

// The circle method: teams 0..n-1 (an odd count gets a resting slot), 2(n-1)
// rounds for even n, every pair once each way, nobody twice in a round and
// home and away alternating as evenly as the method allows. Pairs of
// positions in the list given, as (home, away).
std::vector<std::vector<std::pair<uint8_t, uint8_t>>> LeagueSchedule(int32_t teams);

// The entry of a team set index; nullptr when the team takes no part.
const TCompetitionEntry* EntryOf(const TCompetition& c, uint8_t team);
// A cup round's name by its count of ties: "Final", "Semi-finals",
// "Quarter-finals", else "Round k" (k = round + 1).
std::string CupRoundName(size_t round, size_t ties);

// ---- Playing ----
// The options a fixture's match is played with (the seed its own, the
// controllers the entries', the kind winner-needed in a cup).
TMatchOptions FixtureMatchOptions(const TCompetition& c, const TFixture& f);
// The frame limit of a competition match: past every normal end, so only a
// golden goal that nobody scores is cut off.
int64_t CompetitionFrameLimit(const TCompetitionOptions& options);
// Puts the two teams' records into the team set before a match, a
// computer side's suspended starters benched.
void PrepareFixture(const TCompetition& c, const TFixture& f);
// Records a fixture's result and takes the two teams' records back from
// the team set. The hook for a match a person played through PlayMatch
// (PrepareFixture, PlayMatch with FixtureMatchOptions, then this; once the
// round's last result is in, AdvanceRound).
void RecordFixture(TCompetition& c, size_t fixture, const TFixtureResult& result);
TFixtureResult FixtureResultOf(const TMatchReport& report, bool golden);
// The same for a match played on screen, its goals from the match's log.
TFixtureResult FixtureResultOf(const TMatchResult& result, const TGoalLog& goals, bool golden);

// Every unplayed fixture of the current round without a human side, played
// headless; then, once the whole round is played, the next round begins (a
// cup draws its next round from the winners). The count of fixtures still
// waiting for people.
int32_t PlayRound(TCompetition& c);
// The next round, once every fixture of the current one is played.
void AdvanceRound(TCompetition& c);
bool CompetitionOver(const TCompetition& c);
bool HumanFixture(const TCompetition& c, const TFixture& f);

// The team that went through (a played cup tie or a bye); ByeTeam while
// unplayed. Level at the limit: the home side goes through.
uint8_t TieWinner(const TFixture& f);
// The cup's winner, ByeTeam while it is still being played.
uint8_t CupWinner(const TCompetition& c);

// ---- The league table ----
struct TTableRow {
  uint8_t Team = 0;
  int32_t Played = 0, Won = 0, Drawn = 0, Lost = 0, For = 0, Against = 0, Points = 0;
  int32_t Difference() const { return For - Against; }
  bool operator==(const TTableRow&) const = default;
};
// The order of the table: points, then goal difference, then goals for,
// then the lower team set index.
bool TableBefore(const TTableRow& a, const TTableRow& b);
// One row per entry, from the played fixtures, in table order.
std::vector<TTableRow> LeagueTable(const TCompetition& c);

// ---- Top scorers ----
struct TScorer {
  uint8_t Team = 0;  // team set index
  uint8_t Name[16] = {};  // the scorer's name field
  int32_t Goals = 0;
  bool operator==(const TScorer&) const = default;
};
// Everyone who scored in the competition (own goals not counted), most
// goals first, then by team index and name.
std::vector<TScorer> TopScorers(const TCompetition& c);

// ---- The saved file ----
enum class CompetitionFault : uint8_t { None, Unreadable, Short, Foreign, OtherVersion, OtherSimulation, Damaged };
// "cannot be read", "cut short", "not a saved competition", "made by another
// version of the game", "made by another version of the simulation", "damaged".
const char* CompetitionFaultText(CompetitionFault fault);

// Empty for a record the reader would refuse.
std::vector<uint8_t> EncodeCompetition(const TCompetition& c);
// Every value checked; c is left as it was unless the file is sound.
CompetitionFault DecodeCompetition(std::span<const uint8_t> bytes, TCompetition& c);
// A game file name ("saves\league1.gvc"), written as a new file that then
// takes the name.
bool WriteCompetition(const std::string& game_name, const TCompetition& c);
CompetitionFault ReadCompetition(const std::string& game_name, TCompetition& c);

// The saved competitions ("saves\*.gvc"), for the list of saved games:
// the sound ones newest first, then those that cannot be continued (with
// their fault), by name.
struct TSavedCompetition {
  std::string Name;  // the file's name within the folder
  CompetitionFault Fault = CompetitionFault::None;
  TCompetition Competition;  // when sound
};
std::vector<TSavedCompetition> ListSavedCompetitions();
// One line of the list: "League of 6 teams, round 3 of 10", "Cup of 8
// teams, Semi-finals", "Cup of 8 teams, over"; for a file that cannot be
// continued, its name and why ("old.gvc: cut short").
std::string SavedCompetitionLine(const TSavedCompetition& saved);

// ---- Reports (grassvane-sim) ----
std::string TableText(const std::vector<TTableRow>& table);
std::string TableJson(const std::vector<TTableRow>& table);
std::string CupText(const TCompetition& c);
std::string CupJson(const TCompetition& c);
