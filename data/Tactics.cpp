/*
 * Loads a team's formation places from .tac files and shifts them up or down the pitch by its play
 * style. A name becomes a path, the path's bytes come from a small table of kept files or from
 * disk, and only a complete file with every place in bounds is decoded. The shift is made on the
 * caller's copy, so the kept bytes stay as read and a reload never shifts twice. The list of names
 * for choosing tactics is filled separately.
 */
#include "data/Tactics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/IntMath.h"
#include "data/TeamSet.h"
#include "platform/Files.h"

std::string TacticsNames[MaxTacticsNames];
int32_t TacticsCount = 0;

namespace {

constexpr size_t TacticsFileSize = sizeof(TTeamTactics);
constexpr int32_t KickOffShape = 13;
constexpr int32_t HalfwayUnits = 1376;
constexpr int32_t PitchLengthUnits = 2752;

int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Whole tactics files as read from disk, kept for the match so that the
// reloads at half time and after tactics screens need no file access.
struct TTacticsFileCopy {
  char Path[48];
  uint8_t Bytes[TacticsFileSize];
};
constexpr int TacticsCopies = 8;
TTacticsFileCopy FileCopies[TacticsCopies];
int FileCopyCount = 0;

bool PlacesWithinBounds(const uint8_t* p) {
  for (size_t at = 0; at < TacticsFileSize; at += sizeof(TTacticsPoint)) {
    const int32_t x = ReadLe32(p + at), y = ReadLe32(p + at + 4);
    if (x < TacticsPlaceLowest || x > TacticsPlaceHighestX || y < TacticsPlaceLowest ||
        y > TacticsPlaceHighestY)
      return false;
  }
  return true;
}

// A whole file with every place within bounds.
bool ReadWholeTactics(const char* game_name, uint8_t (&bytes)[TacticsFileSize]) {
  return plat::ReadFileBytes(game_name, bytes, sizeof bytes) == static_cast<long>(sizeof bytes) &&
         PlacesWithinBounds(bytes);
}

// Null means the file is missing or bad, the path is too long, or the table is full. The path and
// count are set only after a good read, so a failed one leaves its slot free. The pointer holds
// until ForgetTacticsFiles lets the slot be reused.
const uint8_t* TacticsFileBytes(const char* game_name) {
  for (int i = 0; i < FileCopyCount; ++i)
    if (std::strcmp(FileCopies[i].Path, game_name) == 0) return FileCopies[i].Bytes;
  if (FileCopyCount >= TacticsCopies || std::strlen(game_name) >= sizeof FileCopies[0].Path) return nullptr;
  TTacticsFileCopy& copy = FileCopies[FileCopyCount];
  if (!ReadWholeTactics(game_name, copy.Bytes)) return nullptr;
  std::strcpy(copy.Path, game_name);
  FileCopyCount += 1;
  return copy.Bytes;
}

// Reads exactly one whole tactics file; false when missing, short or out
// of bounds.
bool ReadTacticsFile(const char* game_name, TTeamTactics& destination) {
  // The destination is written only once the whole file has passed, so a false return leaves it
  // untouched.
  const uint8_t* p = TacticsFileBytes(game_name);
  if (!p) {
    // Past the copies' capacity the file is read directly.
    static uint8_t direct[TacticsFileSize];
    if (!ReadWholeTactics(game_name, direct)) return false;
    p = direct;
  }
  for (auto& block : destination)
    for (auto& row : block)
      for (TTacticsPoint& e : row) {
        e.X = ReadLe32(p);
        e.Y = ReadLe32(p + 4);
        p += 8;
      }
  return true;
}

// "*NAME" -> "sys\cpuNAME.tac", NAME -> "Tactics\NAME.tac"; false when the
// path would not fit.
bool TacticsPath(const char* name, char (&path)[48]) {
  const bool computer = name[0] == '*';
  const int n = computer ? std::snprintf(path, sizeof path, "sys\\cpu%s.tac", name + 1)
                         : std::snprintf(path, sizeof path, "Tactics\\%s.tac", name);
  // snprintf returns the length it needed, so a cut path shows as 48 or more. That allows 35
  // characters for a plain name and 36 after the star.
  return n > 0 && static_cast<size_t>(n) < sizeof path;
}

bool ReadNamedTactics(const char* name, TTeamTactics& destination) {
  char path[48];
  return TacticsPath(name, path) && ReadTacticsFile(path, destination);
}

// Moves one place along the pitch by factor f. At 1.06, y 800 becomes 848 and y 2000 becomes 2043,
// while 0 and 2752 stay put. In the kick-off shape only places below 1136 move, by their distance
// to halfway: 800 becomes 1376 - 543 = 833, so none crosses the line, and nothing ends below 24.
int32_t BendY(int32_t y, int32_t zone, float f) {
  if (zone == KickOffShape) {
    if (y < 1136) y = HalfwayUnits - RoundToInt(static_cast<float>(int64_t{HalfwayUnits} - y) / f);
    return y < 24 ? 24 : y;
  }
  if (y < HalfwayUnits) return RoundToInt(static_cast<float>(y) * f);
  return RoundToInt(static_cast<float>(PitchLengthUnits) -
                    static_cast<float>(int64_t{PitchLengthUnits} - y) / f);
}

}  // namespace

// Style 1 gives 0.90, style 2 gives 0.98 and style 3 gives 1.06.
float PlayStyleFactor(int32_t play_style) {
  // Single precision, as the game's floating-point unit runs.
  return ((static_cast<float>(play_style) - 2.0f - 0.25f) * 8.0f + 100.0f) * 0.01f;
}

bool UnsafeTacticsName(const char* name) {
  return std::strpbrk(name, "\\/") != nullptr || std::strstr(name, "..") != nullptr;
}

bool UnsafeTacticsName(const std::string& name) { return UnsafeTacticsName(name.c_str()); }

bool LoadTactics(const char* name, int32_t play_style, TTeamTactics& destination) {
  bool read = !UnsafeTacticsName(name[0] == '*' ? name + 1 : name) && ReadNamedTactics(name, destination);
  // The same stand-ins match set-up picks for a missing file.
  if (!read) read = ReadNamedTactics("433", destination);
  if (!read) read = ReadNamedTactics("default", destination);
  // The shift below still runs on these zeros, so the kick-off shape ends with a Y of at least 24.
  if (!read) std::memset(destination, 0, sizeof(TTeamTactics));

  const float f = PlayStyleFactor(play_style);
  for (auto& block : destination)
    for (auto& row : block)
      for (int32_t z = 0; z < TacticsShapes; ++z) row[z].Y = BendY(row[z].Y, z, f);
  return read;
}

bool LoadTactics(const std::string& name, int32_t play_style, TTeamTactics& destination) {
  return LoadTactics(name.c_str(), play_style, destination);
}

bool LoadTeamTactics(const TTeam& team, TTeamTactics& destination) {
  // The name straight from its length-prefixed field, without allocating.
  const std::string_view field = FieldText(team.Tactics);
  char name[sizeof team.Tactics];
  std::memcpy(name, field.data(), field.size());
  // Needs the text to be shorter than the whole field, to leave room for this terminator.
  name[field.size()] = '\0';
  return LoadTactics(name, team.PlayStyle, destination);
}

void ListTactics() {
  TacticsCount = 0;
  for (const std::string& file : plat::FindFiles("tactics\\*.tac")) {
    if (TacticsCount >= MaxTacticsNames) break;
    std::string text = file, token;
    SplitToken(text, '.', token);
    std::transform(token.begin(), token.end(), token.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (token.size() > MaxTacticsNameLength) token.resize(MaxTacticsNameLength);
    // Stored before it is counted: DEFAULT is left out of the count and the next name overwrites
    // it.
    TacticsNames[TacticsCount] = token;
    if (token != "DEFAULT") TacticsCount += 1;
  }
}

// Takes the next token off the front of text, skipping leading separators: "433.tac" split at '.'
// gives "433" and leaves "tac". Text and token must be different strings.
void SplitToken(std::string& text, char separator, std::string& token) {
  const size_t start = text.find_first_not_of(separator);
  if (start == std::string::npos) {
    text.clear();
    token.clear();
    return;
  }
  const size_t end = text.find(separator, start);
  if (end == std::string::npos) {
    token = text.substr(start);
    text.clear();
  } else {
    token = text.substr(start, end - start);
    text.erase(0, end + 1);
  }
}

void ForgetTacticsFiles() { FileCopyCount = 0; }

// Reads the file ahead so that a later load needs no disk. False also when the table is already
// full.
bool KeepTacticsFile(const char* name) {
  char path[48];
  return TacticsPath(name, path) && TacticsFileBytes(path) != nullptr;
}

void ResetTactics() {
  ForgetTacticsFiles();
  // Clears every slot, as a DEFAULT listed last can sit just past the count.
  for (auto& n : TacticsNames) n.clear();
  TacticsCount = 0;
}
