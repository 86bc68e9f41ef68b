// The people of the game: the team set ("Team Data\default.tdt") and the
// referees ("sys\referee.dat"). Both files are plain arrays of the records
// below with no header; the records are also the in-memory form, so they
// are byte-exact and contain only bytes (no padding, no byte order).
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// Length-prefixed short string in a fixed field: byte 0 is the length, the
// characters follow. Bytes after the string are left as they were.
std::string ShortString(const uint8_t* field, size_t field_size);
// Stores s, cut to field_size - 1 characters; the tail bytes are untouched.
void SetShortString(uint8_t* field, size_t field_size, const std::string& s);
// The same field read in place, without allocating.
template <size_t N>
std::string_view FieldText(const uint8_t (&field)[N]) {
  return {reinterpret_cast<const char*>(field + 1), std::min<size_t>(field[0], N - 1)};
}

// One squad member, 43 bytes.
struct TPlayerEntry {
  uint8_t Name[16];  // up to 15 characters
  uint8_t Reserved16[5];
  uint8_t Colour1;  // person colours, palette indexes
  uint8_t Colour2;
  uint8_t Ctrl;   // ball control
  uint8_t Speed;  // current speed, restored to BaseSpeed after a match
  uint8_t Keep;
  uint8_t Shoot;
  uint8_t Pass;
  uint8_t Reserved28;
  uint8_t Tack;
  uint8_t BaseSpeed;
  uint8_t Goals;  // all matches; wraps at 256
  uint8_t Reserved32;
  uint8_t Bookings;  // this match: 0 none, 1 booked, 2 sent off
  uint8_t MatchGoals;
  uint8_t Suspension;  // suspended while >= 2
  uint8_t Reserved36[7];
  bool operator==(const TPlayerEntry&) const = default;
};

constexpr int SquadSize = 16;        // entry 0 keeper, 1..10 starters, 11..15 substitutes
constexpr int PlayStyleCount = 5;    // "VERY DEFENSIVE" .. "VERY ATTACKING"
constexpr int DefaultPlayStyle = 2;  // "MODERATE"

// One team, 771 bytes. The kit bytes come in kit 1 / kit 2 pairs; swapping
// every pair puts the team into its other kit.
struct TTeam {
  uint8_t Name[25];   // up to 24 characters
  uint8_t Kit1Shirt;  // palette index; 0: the pattern colour stands in
  uint8_t Kit1Second;
  uint8_t Kit2Shirt;
  uint8_t Kit2Second;
  TPlayerEntry Squad[SquadSize];
  uint8_t Reserved717[12];
  uint8_t PlayStyle;    // 0..4
  uint8_t Tactics[21];  // tactics file name, up to 20 characters; "*" = computer's
  uint8_t Reserved751[4];
  uint8_t Kit1PatternColour;
  uint8_t Kit2PatternColour;
  uint8_t Kit1Fourth;
  uint8_t Kit2Fourth;
  uint8_t Kit1Pattern;  // 0..6, 0 plain
  uint8_t Kit2Pattern;
  uint8_t Reserved761;
  uint8_t SkillFactor;  // percentage, written at match set-up
  uint8_t Reserved763[8];
  bool operator==(const TTeam&) const = default;
};

static_assert(sizeof(TPlayerEntry) == 43 && alignof(TPlayerEntry) == 1);
static_assert(offsetof(TPlayerEntry, Colour1) == 21 && offsetof(TPlayerEntry, Ctrl) == 23 &&
              offsetof(TPlayerEntry, Speed) == 24 && offsetof(TPlayerEntry, Tack) == 29 &&
              offsetof(TPlayerEntry, BaseSpeed) == 30 && offsetof(TPlayerEntry, Goals) == 31 &&
              offsetof(TPlayerEntry, Bookings) == 33 && offsetof(TPlayerEntry, Suspension) == 35 &&
              offsetof(TPlayerEntry, Reserved36) == 36);
static_assert(sizeof(TTeam) == 771 && alignof(TTeam) == 1);
static_assert(offsetof(TTeam, Kit1Shirt) == 25 && offsetof(TTeam, Kit2Second) == 28 &&
              offsetof(TTeam, Squad) == 29 && offsetof(TTeam, Reserved717) == 717 &&
              offsetof(TTeam, PlayStyle) == 729 && offsetof(TTeam, Tactics) == 730 &&
              offsetof(TTeam, Reserved751) == 751 && offsetof(TTeam, Kit1PatternColour) == 755 &&
              offsetof(TTeam, Kit1Fourth) == 757 && offsetof(TTeam, Kit1Pattern) == 759 &&
              offsetof(TTeam, Reserved761) == 761 && offsetof(TTeam, SkillFactor) == 762 &&
              offsetof(TTeam, Reserved763) == 763);

constexpr int32_t LastStarterRow = 10;
constexpr int32_t FirstSubstituteRow = 11;

// Suspended while the points are 2 or more.
constexpr bool Suspended(const TPlayerEntry& entry) { return entry.Suspension >= 2; }
// Before a match: each suspended starter not booked in this match changes
// places with the last substitute who is not suspended. A suspended starter
// with nobody to replace him stays where he is.
void BenchSuspendedStarters(TTeam& team);

constexpr int MaxTeams = 161;
constexpr int RefereeCount = 16;  // the squad entries of the referee record

// The team set as read, with the two counts the team-selection screens use.
extern TTeam TeamSet[MaxTeams];
extern int32_t TeamCount;
extern int32_t TeamCountHalf;     // (TeamCount + 1) div 2
extern int32_t TeamCountQuarter;  // (TeamCount + 3) div 4
extern std::string TeamSetFile;   // where SaveTeamSet writes it back
// Referee i is Referees.Squad[i]: name, person colours, bytes 23 and 24.
extern TTeam Referees;

// Reads the referee file; false when it is missing or too short to hold
// the sixteen referees.
bool LoadReferees(const std::string& file_name);
// Reads the team set; true when it holds at least one whole team. Leftovers
// of an interrupted save are removed first. What the file holds beyond the
// teams kept (more than MaxTeams, a partial record) is kept aside.
bool LoadTeamSet(const std::string& file_name);
// Writes the team set back, every player at his base speed, followed by the
// bytes kept aside unchanged. The old file stays intact until the new one
// is complete. False when nothing was written.
bool SaveTeamSet();
// Name clean-up: "JOHN O'NEIL" -> "John O'neil", "MCDONALD" -> "McDonald".
std::string TidyName(std::string s);
// Empties the team set, referees and match teams.
void ResetTeamData();
