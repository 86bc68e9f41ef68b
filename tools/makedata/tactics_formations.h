// Formations: a base shape per formation and rules per ball zone and set
// piece, turned into the game's tactics files (11 rows x 18 shapes x 2
// blocks of (x, y) in pitch units, own goal line at y = 0).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace makedata {

constexpr int TacticsFileSize = 3168;
constexpr int TacticsBlocks = 2;   // 0: we have the ball, 1: they have it
constexpr int TacticsRows = 11;    // 0 goalkeeper, 1..10 outfield in squad order
constexpr int TacticsShapes = 18;  // 12 ball zones, then the set pieces
constexpr int PitchWidthUnits = 1728;
constexpr int PitchLengthUnits = 2752;
constexpr int HalfwayUnits = 1376;

// Set-piece shapes after the twelve ball zones.
enum TacticsShape : int {
  tsCornerLow = 12,  // corner from the low-x side
  tsKickOff = 13,
  tsCornerHigh = 14,   // corner from the high-x side
  tsGoalKickLow = 15,  // goal kick or keeper's ball on the low-x half
  tsFreeKickWall = 16,
  tsGoalKickHigh = 17,
};

enum class Line : uint8_t { Defence, Midfield, Attack };

// One outfield position of a formation's base shape: its line, where it
// stands across the pitch, how far ahead of (or behind) its line it plays,
// and whether it gives the team width (full-backs, wing-backs, wingers).
struct FormationRole {
  Line line;
  int x;
  int dy;
  bool wide;
};

struct Formation {
  const char* name;                     // tactics file name without folder and extension
  std::array<FormationRole, 10> roles;  // squad entries 1..10
};

struct TacticsPoint {
  int32_t x = 0;
  int32_t y = 0;
};
using TacticsTable =
    std::array<std::array<std::array<TacticsPoint, TacticsShapes>, TacticsRows>, TacticsBlocks>;

// The formations the builder knows, each shipped as "tactics\<name>.tac".
const std::vector<Formation>& ShippedFormations();
// Looks a formation up by file name; nullptr when there is none.
const Formation* FindFormation(const std::string& name);

// Every tactics file the builder writes: relative path and formation
// ("default" and the computer's two files reuse shipped formations).
struct TacticsFileEntry {
  std::string path;
  std::string formation;
};
const std::vector<TacticsFileEntry>& TacticsFiles();

TacticsTable BuildTactics(const Formation& formation);
// The 3,168 bytes of a tactics file: block, row, shape, then x and y.
std::vector<uint8_t> EncodeTactics(const TacticsTable& table);

}  // namespace makedata
