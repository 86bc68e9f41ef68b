#include "data/TeamSet.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Files.h"

TTeam TeamSet[MaxTeams];
int32_t TeamCount = 0;
int32_t TeamCountHalf = 0;
int32_t TeamCountQuarter = 0;
std::string TeamSetFile;
TTeam Referees;

namespace {

constexpr size_t NameChars = sizeof(TPlayerEntry::Name) - 1;

// The team set file's bytes past the teams the game keeps, written back
// unchanged: the player's file never loses what the game does not use.
std::vector<uint8_t> TeamSetTail;

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The per-entry clean-up both loads do: tidy names, remember the base speed,
// and forget suspensions (they do not outlive a run of the program).
void CleanEntry(TPlayerEntry& entry) {
  std::string name = TidyName(ShortString(entry.Name, sizeof entry.Name));
  if (name.size() > NameChars) name.resize(NameChars);
  SetShortString(entry.Name, sizeof entry.Name, name);
  entry.BaseSpeed = entry.Speed;
  entry.Suspension = 0;
}

}  // namespace

std::string ShortString(const uint8_t* field, size_t field_size) {
  if (field_size == 0) return {};
  const size_t length = std::min<size_t>(field[0], field_size - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

void SetShortString(uint8_t* field, size_t field_size, const std::string& s) {
  if (field_size == 0) return;
  const size_t length = std::min(s.size(), field_size - 1);
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, s.data(), length);
}

std::string TidyName(std::string s) {
  if (s.size() < 2) return s;
  s[0] = UpperLetter(s[0]);
  for (size_t i = 1; i < s.size(); ++i) s[i] = LowerLetter(s[i]);
  if (s.size() >= 3 && s[0] == 'M' && s[1] == 'c') s[2] = UpperLetter(s[2]);
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == ' ' || s[i] == '.') s[i + 1] = UpperLetter(s[i + 1]);
  return s;
}

bool LoadReferees(const std::string& file_name) {
  const long read = plat::ReadFileBytes(file_name, &Referees, sizeof Referees);
  for (TPlayerEntry& entry : Referees.Squad) CleanEntry(entry);
  // A match may draw any of the sixteen; a file cut short would leave some
  // of them blank.
  return read >= static_cast<long>(offsetof(TTeam, Squad) + sizeof Referees.Squad);
}

bool LoadTeamSet(const std::string& file_name) {
  TeamSetFile = file_name;
  plat::RemoveReplaceLeftovers(file_name);
  const std::vector<uint8_t> bytes = plat::ReadWholeFile(file_name).value_or(std::vector<uint8_t>{});
  TeamCount = static_cast<int32_t>(std::min<size_t>(bytes.size() / sizeof(TTeam), MaxTeams));
  const auto kept = static_cast<std::ptrdiff_t>(TeamCount * sizeof(TTeam));
  std::copy(bytes.begin(), bytes.begin() + kept, reinterpret_cast<uint8_t*>(TeamSet));
  TeamSetTail.assign(bytes.begin() + kept, bytes.end());
  TeamCountHalf = (TeamCount + 1) / 2;
  TeamCountQuarter = (TeamCount + 3) / 4;
  for (int32_t t = 0; t < TeamCount; ++t) {
    TTeam& team = TeamSet[t];
    if (team.PlayStyle >= PlayStyleCount) team.PlayStyle = DefaultPlayStyle;
    for (TPlayerEntry& entry : team.Squad) CleanEntry(entry);
  }
  return TeamCount > 0;
}

bool SaveTeamSet() {
  if (TeamSetFile.empty()) return false;
  for (int32_t t = 0; t < TeamCount; ++t)
    for (TPlayerEntry& entry : TeamSet[t].Squad) entry.Speed = entry.BaseSpeed;
  const auto* teams = reinterpret_cast<const uint8_t*>(TeamSet);
  std::vector<uint8_t> file(teams, teams + static_cast<size_t>(TeamCount) * sizeof(TTeam));
  file.insert(file.end(), TeamSetTail.begin(), TeamSetTail.end());
  // Written beside the old file and then swapped in, so a crash mid-write
  // cannot leave a truncated team set behind.
  return plat::WriteFileReplacing(TeamSetFile, file.data(), file.size());
}

void ResetTeamData() {
  std::memset(TeamSet, 0, sizeof TeamSet);
  std::memset(&Referees, 0, sizeof Referees);
  TeamCount = TeamCountHalf = TeamCountQuarter = 0;
  TeamSetFile.clear();
  TeamSetTail.clear();
}

void BenchSuspendedStarters(TTeam& team) {
  for (int32_t i = 0; i <= LastStarterRow; ++i) {
    TPlayerEntry& starter = team.Squad[i];
    if (!Suspended(starter) || starter.Bookings != 0) continue;
    for (int32_t s = SquadSize - 1; s >= FirstSubstituteRow; --s)
      if (!Suspended(team.Squad[s])) {
        std::swap(starter, team.Squad[s]);
        break;
      }
  }
}

