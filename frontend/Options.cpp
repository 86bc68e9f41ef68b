#include "frontend/Options.h"

#include <cstring>

#include "input/Control.h"
#include "platform/Files.h"

namespace {

constexpr size_t StateBytes = 32;

// The file's pieces, in their order.
TMenuState* const States[7] = {&MainMenuState, &ControlsState, &TeamsState,   &OptionsState,
                               &Keys1State,    &Keys2State,    &JoystickState};

void Put32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Encode(const TMenuState& s, uint8_t* p) {
  Put32(p, static_cast<uint32_t>(s.Count));
  Put32(p + 4, static_cast<uint32_t>(s.Cursor));
  for (int i = 0; i < 12; ++i) {
    const auto v = static_cast<uint16_t>(s.Choice[i]);
    p[8 + 2 * i] = static_cast<uint8_t>(v);
    p[9 + 2 * i] = static_cast<uint8_t>(v >> 8);
  }
}

void Decode(const uint8_t* p, TMenuState& s) {
  s.Count = static_cast<int32_t>(Get32(p));
  s.Cursor = static_cast<int32_t>(Get32(p + 4));
  for (int i = 0; i < 12; ++i)
    s.Choice[i] = static_cast<int16_t>(uint16_t{p[8 + 2 * i]} | uint16_t{p[9 + 2 * i]} << 8);
}

}  // namespace

bool ReadOptions() {
  uint8_t bytes[OptionsFileSize];
  const long n = plat::ReadFileBytes(OptionsFile, bytes, sizeof bytes);
  if (n <= 0) return false;
  // Whole pieces only: a cut-off record keeps what it held.
  const auto got = static_cast<size_t>(n);
  for (size_t i = 0; i < 7; ++i)
    if (got >= StateBytes * (i + 1)) Decode(bytes + StateBytes * i, *States[i]);
  if (got >= OptionsFileSize) ReplayView = static_cast<int32_t>(Get32(bytes + 7 * StateBytes));
  return true;
}

bool WriteOptions() {
  uint8_t bytes[OptionsFileSize];
  TeamsState.Choice[10] = 1;  // a value the file has always held there
  TeamsState.Choice[11] = 0;
  for (size_t i = 0; i < 7; ++i) Encode(*States[i], bytes + StateBytes * i);
  Put32(bytes + 7 * StateBytes, static_cast<uint32_t>(ReplayView));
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
  SetOptionDefaults();
}

void SetOptionDefaults() {
  ControlsState.Choice[0] = ctKeys1;
  ControlsState.Choice[1] = ctComputer;
  TeamsState.Choice[0] = 0;
  TeamsState.Choice[1] = 1;
}
