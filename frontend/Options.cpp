#include "frontend/Options.h"

#include <cstring>

#include "data/OptionsFile.h"
#include "data/TeamSet.h"
#include "frontend/ControlSetup.h"
#include "frontend/MenuScreens.h"
#include "input/Control.h"
#include "platform/Files.h"

namespace {

// The file's records, in their order.
TMenuState* const States[OptionsRecordCount] = {&MainMenuState, &ControlsState, &TeamsState,   &OptionsState,
                                                &Keys1State,    &Keys2State,    &JoystickState};

static_assert(sizeof(TMenuState) == OptionsRecordSize && sizeof(TOptionsRecord) == OptionsRecordSize);

TMenuState FromRecord(const TOptionsRecord& r) {
  TMenuState s{r.Count, r.Cursor, {}};
  std::memcpy(s.Choice, r.Choice, sizeof s.Choice);
  return s;
}

TOptionsRecord ToRecord(const TMenuState& s) {
  TOptionsRecord r{s.Count, s.Cursor, {}};
  std::memcpy(r.Choice, s.Choice, sizeof r.Choice);
  return r;
}

constexpr int32_t KeyCount = 6;  // Up, Down, Left, Right, Kick, Pass

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Two choices that must differ (the two sides' controllers or teams): both
// shipped ones when either is bad or they are the same.
void TakePair(int16_t (&choice)[12], const int16_t (&shipped)[12], bool valid) {
  if (valid && choice[0] != choice[1]) return;
  choice[0] = shipped[0];
  choice[1] = shipped[1];
}

// A key set row by row: a code the redefinition screen would refuse there
// (not a key, a match key, one the set or the other set has already)
// takes the shipped key; should that clash as well, the whole set does.
void TakeKeys(int32_t set, const TOptionsRecord& shipped) {
  TMenuState& keys = set == 1 ? Keys1State : Keys2State;
  const auto accepted = [&](int32_t row) {
    const int16_t code = keys.Choice[row];
    return InRange(code, 1, 255) && CheckRedefinedKey(set, row, static_cast<uint8_t>(code)) == kvAccepted;
  };
  for (int32_t row = 0; row < KeyCount; ++row)
    if (!accepted(row)) keys.Choice[row] = shipped.Choice[row];
  for (int32_t row = 0; row < KeyCount; ++row)
    if (!accepted(row)) {
      std::memcpy(keys.Choice, shipped.Choice, sizeof keys.Choice);
      return;
    }
}

}  // namespace

bool ReadOptions() {
  const TOptionsFile& shipped = ShippedOptions();
  uint8_t bytes[OptionsFileSize];
  // A missing or cut-off file (a player's folder made afresh, a write that
  // never finished) gives every shipped choice, not a part of the file.
  if (plat::ReadFileBytes(OptionsFile, bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) {
    SetOptionDefaults();
    return false;
  }
  const TOptionsFile file = DecodeOptions(bytes);
  // Then value by value: what is out of range takes its shipped value.
  for (size_t r = 0; r < OptionsRecordCount; ++r) {
    const TOptionsRecord& ship = shipped.Records[r];
    TMenuState s = FromRecord(file.Records[r]);
    s.Count = ship.Count;  // a menu's rows are the game's, not the file's
    // A finished key redefinition leaves its cursor one past the last row.
    const int32_t last_cursor = r == orKeys1 || r == orKeys2 ? ship.Count : ship.Count - 1;
    if (!InRange(s.Cursor, 0, last_cursor)) s.Cursor = ship.Cursor;
    *States[r] = s;
  }
  int16_t(&controls)[12] = ControlsState.Choice;
  TakePair(controls, shipped.Records[orControls].Choice,
           InRange(controls[0], ctKeys1, ctComputer) && InRange(controls[1], ctKeys1, ctComputer));
  // Teams are checked against the team set once there is one.
  int16_t(&teams)[12] = TeamsState.Choice;
  if (TeamCount >= 2)
    TakePair(teams, shipped.Records[orTeams].Choice,
             InRange(teams[0], 0, TeamCount - 1) && InRange(teams[1], 0, TeamCount - 1));
  for (int32_t row = 0; row < OptionRowCount; ++row) {
    int16_t& v = OptionsState.Choice[row];
    const bool valid = row == opReferee ? InRange(v, 0, RefereeChoices - 1) : !OptionValueText(row, v).empty();
    if (!valid) v = shipped.Records[orOptions].Choice[row];
  }
  // Where the two sets share a key, set 2 gives way: set 1 is taken first
  // as though set 2 were empty.
  const TMenuState keys2 = Keys2State;
  std::memset(Keys2State.Choice, 0, sizeof Keys2State.Choice);
  TakeKeys(1, shipped.Records[orKeys1]);
  Keys2State = keys2;
  TakeKeys(2, shipped.Records[orKeys2]);
  // Joystick buttons 1..2 and rotation 1..4 for each stick, the Exit row 1.
  constexpr int16_t JoystickValues[5] = {2, 4, 2, 4, 1};
  for (int32_t row = 0; row < 5; ++row)
    if (!InRange(JoystickState.Choice[row], 1, JoystickValues[row]))
      JoystickState.Choice[row] = shipped.Records[orJoysticks].Choice[row];
  ReplayView = InRange(file.ReplayView, 0, ReplayViewCount - 1) ? file.ReplayView : shipped.ReplayView;
  return true;
}

bool WriteOptions() {
  TOptionsFile file{};
  for (size_t r = 0; r < OptionsRecordCount; ++r) file.Records[r] = ToRecord(*States[r]);
  // A value the file has always held there.
  for (int i : {10, 11}) file.Records[orTeams].Choice[i] = ShippedOptions().Records[orTeams].Choice[i];
  file.ReplayView = ReplayView;
  uint8_t bytes[OptionsFileSize];
  EncodeOptions(file, bytes);
  return plat::WriteFileReplacing(OptionsFile, bytes, sizeof bytes);
}

std::string HalfLengthOption(int32_t v) {
  return HalfLengthOptionNames[v >= 1 && v < HalfLengthOptionCount ? v : 1];
}

TMatchOptions MatchOptionsFromSettings(uint8_t home, uint8_t away) {
  TMatchOptions o;
  o.Home = home;
  o.Away = away;
  o.Kind = mkFriendly;  // what the team selection plays
  // A damaged record leaves the side to the computer rather than to nobody.
  const auto controller = [](int16_t type) {
    return type >= ctKeys1 && type <= ctComputer ? static_cast<uint8_t>(type) : ctComputer;
  };
  o.HomeController = controller(ControlsState.Choice[0]);
  o.AwayController = controller(ControlsState.Choice[1]);
  const int16_t* c = OptionsState.Choice;
  o.Pitch = c[opPitchType];
  o.Wind = c[opWind];
  o.HalfLength = HalfLengthOption(c[opHalfLength]);
  o.Referee = c[opReferee];
  o.Skill = c[opComputerSkill];
  o.Joy1Alternative = JoystickState.Choice[0] == 2;  // "1-Pass 2-Kick"
  o.Joy2Alternative = JoystickState.Choice[2] == 2;
  return o;
}

void ResetOptions() {
  for (TMenuState* s : States) *s = TMenuState{};
  ControlsState.Choice[0] = ctKeys1;
  ControlsState.Choice[1] = ctComputer;
  TeamsState.Choice[0] = 0;
  TeamsState.Choice[1] = 1;
}

void SetOptionDefaults() {
  const TOptionsFile& shipped = ShippedOptions();
  for (size_t r = 0; r < OptionsRecordCount; ++r) *States[r] = FromRecord(shipped.Records[r]);
  ReplayView = shipped.ReplayView;
}
