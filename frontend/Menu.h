// The sliding-panel menus: every menu is a panel that slides in from the
// right over the live scene, is driven by the arrows, Enter and Esc, and
// slides out when it closes. The records each screen keeps, the key test,
// the slide, the value stepping and the standard panel drawing.
#pragma once
#include <cstdint>
#include <string_view>

#include "audio/Cues.h"  // the menu sounds
#include "graphics/ShellCalls.h"

// One screen's state: how many rows, the row the cursor is on, and the
// choices the screen keeps (what each means is the screen's).
struct TMenuState {
  int32_t Count;
  int32_t Cursor;
  int16_t Choice[12];
};
static_assert(sizeof(TMenuState) == 32);

extern TMenuState MainMenuState;
extern TMenuState ControlsState;  // Choice 0, 1: the two sides' controller types (ct*)
extern TMenuState TeamsState;     // Choice 0, 1: home and away team indexes
extern TMenuState OptionsState;   // Choice 0..9: the options rows, each a value 1..5
extern TMenuState ControlsMenuState;
extern TMenuState Keys1State;  // Choice 0..5: key set 1, Up, Down, Left, Right, Kick, Pass
extern TMenuState Keys2State;
extern TMenuState QuitMenuState;
extern TMenuState JoystickState;  // Choice 0..3: joystick 1 buttons, rotation, joystick 2 buttons, rotation

// Menu key codes.
enum : int32_t { mkUp = 1, mkDown = 2, mkRight = 3, mkLeft = 6, mkEnter = 10, mkEsc = 11, mkDelete = 12 };

// ClockMs of the last menu key (the main menu's idle return to the title).
extern int32_t MenuIdleStart;

// Where the panel stops, how far in from the right edge, and its step.
constexpr int32_t MenuPanelWidth = 216;
constexpr int32_t MenuSlideStep = 18;
constexpr int32_t MenuPanelTop = 24;
// Rows of the standard layout.
constexpr int32_t MenuFrameTop = 76;
constexpr int32_t MenuFirstRow = 86;
constexpr int32_t MenuRowHeight = 12;
constexpr int32_t MenuBarColour = 11;
constexpr int32_t MenuHeadingColour = 255;

// A row with values: the label (ending in a tab where values follow) and
// up to five value texts; nullptr or "" is a value that cannot be chosen.
using TMenuRow = const char* const[6];

// True when the key of that code was pressed since the last test: the
// click sound and the idle clock restarted. Other codes are false.
bool MenuKey(int32_t code);

// One frame of a menu: the scene with draw over it, then the panel slides
// 18 pixels further in until it rests MenuPanelWidth from the right edge.
void RunMenuFrame(OverlayProc draw);
// The panel slides out to the right, then every key is forgotten.
void CloseMenu(OverlayProc draw);
// Up and Down, wrapping. True when the cursor moved.
bool MenuUpDown(TMenuState& state);
// The next (Right) or previous (Left) value of a row that can be chosen,
// as a menu steps it: after 5 comes 1, before 1 comes 5. A row without any
// value keeps its choice.
int16_t NextMenuValue(int16_t choice, TMenuRow& row);
int16_t PreviousMenuValue(int16_t choice, TMenuRow& row);

// The value text a row shows for a choice ("" for none or out of range).
const char* MenuRowValue(TMenuRow& row, int16_t choice);
// A row's label and value as one line, in the caller's buffer (the tab in
// the label spaces them).
constexpr size_t MenuTextSize = 80;
std::string_view JoinMenuText(std::string_view label, std::string_view value, char (&out)[MenuTextSize]);

// The standard panel: strip, heading artwork, a bevelled frame of rows
// rows at x with its heading bar and the title in small text, and the
// panel height (rows * 12 + 102 unless given).
void DrawMenuFrame(int32_t x, int32_t width, int32_t rows, std::string_view title, int32_t panel_height = -1);
// Row i of a standard panel: the bar (bar_x, width) when highlighted, and
// the text at text_x, left-aligned (strip 0, or 1 when highlighted) or
// centred.
void DrawMenuRow(int32_t i, bool highlighted, int32_t bar_x, int32_t bar_width, int32_t text_x,
                 std::string_view text, bool centred);
// The menu records, the idle clock and the panel origin as before the
// front end starts (tests).
void ResetMenus();
