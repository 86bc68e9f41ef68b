// The formation table both match teams play from: for team slot t, block d
// (the slot treated as having the ball), player i (0 the goalkeeper) and
// shape z, a place in fine units. The file form is the same table in pitch
// units, block by block, so one file fills one slot's 3,168 bytes.
#pragma once
#include <cstdint>
#include <string>

constexpr int TacticsShapes = 18;

struct TTacticsPoint {
  int32_t X, Y;
  bool operator==(const TTacticsPoint&) const = default;
};

using TTeamTactics = TTacticsPoint[2][11][TacticsShapes];
static_assert(sizeof(TTeamTactics) == 3168);


// Where a file may put a place, in pitch units: up to one pitch length
// beyond any line of the pitch (0..1728 across, 0..2752 along). No sane
// file goes near that, and within it the bent and turned places, the
// formation's pull toward the ball and the distances and directions to a
// place all stay well inside 32 bits.
constexpr int32_t TacticsPlaceMargin = 2752;
constexpr int32_t TacticsPlaceLowest = -TacticsPlaceMargin;
constexpr int32_t TacticsPlaceHighestX = 1728 + TacticsPlaceMargin;
constexpr int32_t TacticsPlaceHighestY = 2752 + TacticsPlaceMargin;

// The names the tactics screen offers: upper-case file names of
// "tactics\*.tac" without extension, "DEFAULT" left out.
constexpr int MaxTacticsNames = 16;
constexpr size_t MaxTacticsNameLength = 64;
extern std::string TacticsNames[MaxTacticsNames];
extern int32_t TacticsCount;

// The play-style factor: 0.82, 0.90, 0.98, 1.06, 1.14 for styles 0..4.
float PlayStyleFactor(int32_t play_style);

// A tactics name that could reach outside its folder (a path separator or
// ".."): such a name is treated as naming no file.
bool UnsafeTacticsName(const std::string& name);
bool UnsafeTacticsName(const char* name);

// Reads one tactics file into destination and bends it by the play style,
// still in pitch units. "*NAME" is the computer's "sys\cpuNAME.tac", any
// other name "Tactics\NAME.tac". A file that cannot be read whole, one
// with a place beyond the bounds above, or an unsafe name is replaced by
// "433", then "default", as match set-up does; false when none of them
// could be read (destination then zero-filled).
bool LoadTactics(const std::string& name, int32_t play_style, TTeamTactics& destination);
bool LoadTactics(const char* name, int32_t play_style, TTeamTactics& destination);

// LoadTactics with the team's own tactics name and play style.
struct TTeam;
bool LoadTeamTactics(const TTeam& team, TTeamTactics& destination);

// Files once read are kept for the rest of the match (up to eight), so the
// reloads during play touch no disk; match set-up forgets them.
void ForgetTacticsFiles();
// Reads a file into those copies ahead of need (the computer's two files,
// which a side may switch between at half time); false when unreadable or
// out of bounds.
bool KeepTacticsFile(const char* name);

// Fills TacticsNames from the tactics folder, in the order the file system
// lists it, at most 16 names.
void ListTactics();

// Takes the next token off the front of text: leading separators dropped,
// token = up to the next separator, text = what follows it.
void SplitToken(std::string& text, char separator, std::string& token);

// Names, count and the file copies back to empty (tests).
void ResetTactics();
