// The front end's chain of sliding menus over the live scene: the main
// menu, the control selection, the team selection that starts a match, the
// options and the controls menu, and the option values the game takes
// from them.
#pragma once
#include <cstdint>
#include <string_view>

#include "frontend/Menu.h"

// Rows of the options screen; the Referee row's values are the referees.
constexpr int32_t OptionRowCount = 10;
extern TMenuRow OptionRows[OptionRowCount];
constexpr int16_t RandomReferee = 16;
constexpr int32_t RefereeChoices = 17;  // 0..15 and "Random"
// Rows of the control selection, by controller type 1..5.
extern TMenuRow ControllerRows[2];

// The front end after start-up; returns when the player quits. Twenty
// seconds without a menu key bring back the title (show_title).
void RunMainMenu(void (*show_title)());
void SelectControls();
void SelectTeams();
void OptionsMenu();
void ControlsMenu();
// The options that take effect at once: pitch mode, target frame rate and
// the two sound switches.
void ApplyOptions();

// The text an options row shows for a value ("" for none).
std::string_view OptionValueText(int32_t row, int16_t choice);
// Right and Left on an options row: the next value that can be chosen and
// whose text no other row shows; the value kept when there is none.
int16_t NextOptionValue(int32_t row);
int16_t PreviousOptionValue(int32_t row);
// Right and Left on a control-selection row: never the other row's controller.
int16_t NextController(int32_t row);
int16_t PreviousController(int32_t row);

// Team-selection markers: team t sits in column t div rows, row t mod
// rows; a move never lands on the other marker's team. dx, dy are -1, 0, 1.
int16_t MoveTeamMarker(int16_t team, int32_t dx, int32_t dy, int16_t other);
// One frame of the team selection's grid, in screen coordinates (tests).
void DrawSelectTeams();
