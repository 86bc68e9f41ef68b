/*
 * Runs the front end from the main menu down to the start of a friendly match. A screen is a loop
 * that draws one frame through RunMenuFrame, then tests the keys and edits its own TMenuState
 * record, and it calls CloseMenu before another screen opens. The records are shared state: the
 * draw functions read them, WriteOptions saves them, ApplyOptions copies some options into game
 * globals, and MatchOptionsFromSettings turns them into a match. RunMainMenu has to come first,
 * since it loads the records and places the panel; SelectControls then leads to SelectTeams, which
 * plays the match and returns the same way.
 */
#include "frontend/MenuScreens.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/Sound.h"
#include "base/Counter.h"
#include "data/TeamSet.h"
#include "frontend/CompetitionScreens.h"
#include "engine3d/Scene.h"
#include "frontend/ControlSetup.h"
#include "frontend/Options.h"
#include "frontend/ReplayMenus.h"
#include "graphics/Blit.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Panels.h"
#include "input/Control.h"
#include "input/Controls.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "platform/Win.h"

// Column 0 is the label and columns 1 to 5 are the values, so a choice indexes its row directly.
// The trailing spaces in "On " and "Off " matter: OptionValueFree compares texts across rows, and
// with equal texts the two sound switches could not both be on. The Referee row is blank because
// OptionValueText supplies its names.
TMenuRow OptionRows[OptionRowCount] = {
    {"Pitch Mode\t", "", "", "", "Textured", ""},
    {"Target FPS\t", "30", "60", "", "", ""},
    {"Pitch Type\t", PitchOptionNames[1], PitchOptionNames[2], PitchOptionNames[3], PitchOptionNames[4],
     PitchOptionNames[5]},
    {"Wind\t", WindOptionNames[1], WindOptionNames[2], WindOptionNames[3], WindOptionNames[4], ""},
    {"Half Length\t", HalfLengthOptionNames[1], HalfLengthOptionNames[2], HalfLengthOptionNames[3],
     HalfLengthOptionNames[4], HalfLengthOptionNames[5]},
    {"Sound Effects\t", "On", "Off", "", "", ""},
    {"Crowd Effects\t", "On ", "Off ", "", "", ""},
    {"Referee\t", "", "", "", "", ""},
    {"Computer Skill\t", SkillOptionNames[1], SkillOptionNames[2], SkillOptionNames[3], SkillOptionNames[4],
     ""},
    {"                Exit", " ", "", "", "", ""},
};

// Both rows need the same texts in the same columns, because StepController finds a clash by
// comparing texts.
TMenuRow ControllerRows[2] = {
    {"Team 1\t", "Keys 1", "Keys 2", "Joystick 1", "Joystick 2", "Computer"},
    {"Team 2\t", "Keys 1", "Keys 2", "Joystick 1", "Joystick 2", "Computer"},
};

namespace {

constexpr int32_t MainMenuRows = 8;
constexpr const char* MainMenuTexts[MainMenuRows] = {
    "Single Game", "Competitions", "Load Saved Game", "Replays", "Highlights", "Controls", "Options", "Quit"};
// Row numbers of MainMenuTexts, used by the switch in RunMainMenu; a change of order in one needs
// the same change in the other, and in the gaps of MainRowY.
constexpr int32_t mmSingleGame = 0, mmCompetitions = 1, mmLoadSavedGame = 2, mmReplays = 3, mmHighlights = 4, mmControls = 5, mmOptions = 6,
                  mmQuit = 7;
constexpr const char* ControlsMenuTexts[4] = {"Redefine Keys 1", "Redefine Keys 2", "Joystick Setup",
                                              "     Exit     "};
constexpr int32_t MenuIdleMs = 20000;
constexpr int32_t ValueCount = 5;
constexpr int32_t ExitRow = OptionRowCount - 1;

// ---- Options ----

// A value can be taken when it is there and no other row shows its text.
bool OptionValueFree(int32_t row, int16_t v) {
  const std::string_view text = OptionValueText(row, v);
  if (text.empty()) return false;
  // The row's own present choice is not compared, so a row with a single usable value can step
  // round and land on it again.
  for (int32_t other = 0; other < OptionRowCount; ++other)
    if (other != row && OptionValueText(other, OptionsState.Choice[other]) == text) return false;
  return true;
}

// Works out the new value without storing it; the caller writes it to the record. The step is 1 or
// -1.
int16_t StepOption(int32_t row, int32_t step) {
  const int16_t start = OptionsState.Choice[row];
  if (row == opReferee) {
    // Values 0..16 in a ring; anything else is taken as "Random".
    const int32_t from = start >= 0 && start < RefereeChoices ? start : RandomReferee;
    // Adding RefereeChoices keeps the sum from going negative before the remainder: left from 0
    // gives (0 - 1 + 17) % 17 = 16, and right from 16 gives 34 % 17 = 0.
    return static_cast<int16_t>((from + step + RefereeChoices) % RefereeChoices);
  }
  // One pass round the five values at most: a row none of whose values can
  // be taken keeps what it has.
  int16_t v = start;
  // Target FPS on 2 ("60") stepped right tries 3, 4 and 5, which are empty, then wraps to 1 ("30")
  // and takes it. The fifth try is back at the start.
  for (int32_t tries = 0; tries < ValueCount; ++tries) {
    v = static_cast<int16_t>(v + step);
    if (v > ValueCount) v = step > 0 ? 1 : ValueCount;
    if (v < 1) v = ValueCount;
    if (OptionValueFree(row, v)) return v;
  }
  return start;
}

// One buffer serves all rows, since each joined line is drawn before the next one overwrites it.
void DrawOptions() {
  DrawMenuFrame(29, 164, OptionsState.Count, "OPTIONS");
  char text[MenuTextSize];
  for (int32_t i = 0; i < OptionRowCount; ++i)
    DrawMenuRow(i, i == OptionsState.Cursor, 31, 160, 39,
                JoinMenuText(OptionRows[i][0], OptionValueText(i, OptionsState.Choice[i]), text), false);
}

// ---- Control selection ----

int16_t StepController(int32_t row, int32_t step) {
  // With Team 2 on Keys 2, stepping Team 1 right from Keys 1 passes over Keys 2 and gives Joystick
  // 1. "Computer" is treated alike, so stepping never sets both sides to it.
  TMenuRow& values = ControllerRows[row];
  const char* other = MenuRowValue(ControllerRows[1 - row], ControlsState.Choice[1 - row]);
  int16_t v = ControlsState.Choice[row];
  for (int32_t tries = 0; tries < ValueCount; ++tries) {
    v = step > 0 ? NextMenuValue(v, values) : PreviousMenuValue(v, values);
    // Compares the characters, not the pointers: equal literals in the two rows need not share an
    // address.
    if (std::strcmp(MenuRowValue(values, v), other) != 0) return v;
  }
  return ControlsState.Choice[row];
}

void DrawControls() {
  DrawMenuFrame(34, 144, ControlsState.Count, "SELECT CONTROLS");
  char text[MenuTextSize];
  for (int32_t i = 0; i < 2; ++i)
    DrawMenuRow(
        i, i == ControlsState.Cursor, 36, 140, 44,
        JoinMenuText(ControllerRows[i][0], MenuRowValue(ControllerRows[i], ControlsState.Choice[i]), text),
        false);
}

// ---- Team selection ----

constexpr int32_t TeamGridWidth = 453;
constexpr int32_t TeamColumnWidth = 110;
constexpr int32_t TeamColumns = 4;
// Names start 24 pixels into the grid and may be 90 wide, so they end at 114, just short of the
// next column's line at 116.
constexpr int32_t TeamNameWidth = TeamColumnWidth - 20;
constexpr const char* TeamHelp = "Arrows move the marker - Enter chooses - Esc goes back";

// At least 1 even without a team set, because the drawing and MoveTeamMarker both divide by it.
// Sharing it keeps the marker moves in step with the grid as drawn.
int32_t TeamRows() { return TeamCountQuarter > 0 ? TeamCountQuarter : 1; }

bool ValidTeam(int16_t t) { return t >= 0 && t < TeamCount; }

}  // namespace

// The grid is centred on the screen and does not use the panel origin, so it does not slide like
// the other menus.
void DrawSelectTeams() {
  const int32_t rows = TeamRows();
  // The height is 16 pixels above the first row, 10 for each row and 8 below: 16 rows give 184.
  const int32_t w = TeamGridWidth, h = 10 * rows + 24;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h) / 2;
  DrawDarkPanel(x0, y0, w, h);
  DrawBevelBox(x0 + 6, y0 + 6, w - 12, h - 12);
  DrawPanel(x0 + 6, y0 + 6, w - 12, 9, MenuHeadingColour);
  for (int32_t c = 0; c < TeamColumns; ++c)
    DrawPanel(x0 + 6 + TeamColumnWidth * c, y0 + 6, 1, h - 12, MenuHeadingColour);
  DrawSmallText(x0 + 226, y0 + 7, "SELECT TEAMS", taCentre);
  // The markers are drawn before the names so that the names stay readable on the bar. With 16
  // rows, team 21 is column 1, row 5, and its bar starts at x0 + 118, y0 + 66.
  for (int32_t k = 0; k < 2; ++k) {
    const int16_t t = TeamsState.Choice[k];
    if (!ValidTeam(t)) continue;
    const int32_t c = t / rows, r = t % rows;
    DrawPanel(x0 + 8 + TeamColumnWidth * c, y0 + 16 + 10 * r, 107, 10, MenuBarColour);
    DrawPanel(x0 + 9 + TeamColumnWidth * c, y0 + 17 + 10 * r, 13, 7, MenuHeadingColour);
    DrawSmallText(x0 + 16 + TeamColumnWidth * c, y0 + 17 + 10 * r, k == 0 ? "P1" : "P2", taCentre);
  }
  for (int32_t c = 0; c < TeamColumns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t t = c * rows + r;
      // Leaves the rest of a short column blank and keeps the index inside the team set.
      if (t >= TeamCount) break;
      // A long name is cut before it runs into the next column.
      DrawText(x0 + 24 + TeamColumnWidth * c, y0 + 15 + 10 * r,
               FitText(FieldText(TeamSet[t].Name), TeamNameWidth), taLeft);
    }
  // Which marker moves, and the keys, under the grid.
  DrawDarkPanel(x0, y0 + h + 2, w, 26);
  DrawText(HalfWidth, y0 + h + 2,
           TeamsState.Cursor == 0 ? "Choose the home team (P1)" : "Choose the away team (P2)",
           TextStyle(1, taCentre));
  DrawText(HalfWidth, y0 + h + 14, TeamHelp, taCentre);
}

namespace {

// A joystick side moves its own marker: the stick steps it (again every
// few frames while held) and either button chooses.
struct TStickMarker {
  // The direction last read, how many frames it has been held, and whether a button was down. One
  // record serves both sides, so it is cleared when the turn passes to the away side.
  int32_t Dx = 0, Dy = 0, Held = 0;
  bool Buttons = false;
};
TStickMarker StickMarker;

// Gives this frame's step in dx and dy, and returns true on the frame a button goes down. A side
// without a joystick, or one whose joystick cannot be read, gives no step and false.
bool StickInput(int32_t side, int32_t& dx, int32_t& dy) {
  dx = dy = 0;
  const int16_t type = ControlsState.Choice[side];
  if (type != ctJoystick1 && type != ctJoystick2) return false;
  plat::JoyInfo info;
  if (!plat::JoyGetPos(type == ctJoystick1 ? 0u : 1u, info)) return false;
  // The limits are a quarter and three quarters of 65536, so the middle half of the travel counts
  // as centred.
  const int32_t x = info.x < 16384 ? -1 : info.x > 49152 ? 1 : 0;
  const int32_t y = info.y < 16384 ? -1 : info.y > 49152 ? 1 : 0;
  TStickMarker& s = StickMarker;
  const bool buttons = (info.buttons & 3) != 0;
  // Only the change from up to down chooses; a button kept down does not choose again on later
  // frames.
  const bool chose = buttons && !s.Buttons;
  s.Buttons = buttons;
  if (x != s.Dx || y != s.Dy) {
    s.Dx = x, s.Dy = y, s.Held = 0;
    dx = x, dy = y;
  } else if ((x != 0 || y != 0) && ++s.Held >= 20 && s.Held % 6 == 2) {
    dx = x, dy = y;
  }
  return chose;
}

// ---- Main menu and controls menu ----

int32_t MainRowY(int32_t i) { return 86 + 12 * i + 3 * ((i >= 3) + (i >= 5) + (i >= 7)); }

void DrawMainMenu() {
  PanelHeight = MainMenuState.Count * 12 + 139;
  DrawPanelStrip();
  DrawMenuHeader();
  // The 21 pixels beyond the rows are 10 above the first row, 9 for the three gaps and 2 below the
  // last.
  DrawPanelBevel(54, MenuFrameTop, 104, MainMenuState.Count * 12 + 21);
  DrawPanelBox(54, MenuFrameTop, 104, 9, MenuHeadingColour);
  DrawPanelSmallText(106, MenuFrameTop + 1, "MAIN MENU", taCentre);
  for (int32_t y : {123, 150, 177}) DrawPanelBox(54, y, 104, 1, MenuHeadingColour);
  for (int32_t i = 0; i < MainMenuRows; ++i) {
    const int32_t y = MainRowY(i);
    const bool highlighted = i == MainMenuState.Cursor;
    if (highlighted) DrawPanelBox(56, y, 100, 12, MenuBarColour);
    DrawPanelText(106, y, MainMenuTexts[i], TextStyle(highlighted ? 1 : 0, taCentre));
  }
  BlitKeyedClipped(FontPageSlot, PanelX + 54, PanelY + 210, 40, 70, 104, 15);
}

void DrawControlsMenu() {
  // The panel height is given here because the key lists need more than the standard 4 * 12 + 102
  // = 150; this makes it 298.
  DrawMenuFrame(44, 124, ControlsMenuState.Count, "CONTROLS", ControlsMenuState.Count * 12 + 250);
  for (int32_t i = 0; i < ControlsMenuState.Count && i < 4; ++i)
    DrawMenuRow(i, i == ControlsMenuState.Cursor, 46, 120, 106, ControlsMenuTexts[i], true);
  DrawPanelBox(44, 145, 124, 144, MenuHeadingColour);
  DrawPanelSmallText(55, 150, "IN GAME KEYS:", taLeft);
  // The keys the match loop and the replay viewer really answer. F11 is
  // the home side's tactics, F12 the away side's; F6 keeps a replay among
  // the highlights.
  constexpr const char* game_keys[] = {"ESC    - QUIT",         "F1     - PAUSE",        "F5     - REPLAY",
                                       "F11    - HOME TACTICS", "F12    - AWAY TACTICS", "PAGEUP - ZOOM IN",
                                       "PAGEDN - ZOOM OUT",     "HOME   - DEFAULT ZOOM"};
  constexpr const char* replay_keys[] = {
      "ESC    - EXIT",      "F6     - KEEP HIGHLIGHT", "F7     - SLOW MOTION", "F8     - PLOT BALL",
      "PAGEUP - NEXT VIEW", "PAGEDN - PREVIOUS VIEW",  "HOME   - DEFAULT VIEW"};
  int32_t y = 158;
  // Draws at the old y and moves on by 8: the eight lines run from 158 to 214.
  for (const char* line : game_keys) DrawPanelSmallText(65, (y += 8) - 8, line, taLeft);
  // Eight match keys push the replay keys down from 220 to keep a gap.
  DrawPanelSmallText(55, 224, "REPLAY KEYS:", taLeft);
  y = 232;
  for (const char* line : replay_keys) DrawPanelSmallText(65, (y += 8) - 8, line, taLeft);
}

}  // namespace

std::string_view OptionValueText(int32_t row, int16_t choice) {
  if (row < 0 || row >= OptionRowCount) return "";
  // Any referee value without a name in the list reads "Random", so this row never has an empty
  // text.
  if (row == opReferee)
    return choice >= 0 && choice < RefereeCount ? FieldText(Referees.Squad[choice].Name) : "Random";
  return MenuRowValue(OptionRows[row], choice);
}

int16_t NextOptionValue(int32_t row) { return StepOption(row, 1); }
int16_t PreviousOptionValue(int32_t row) { return StepOption(row, -1); }
int16_t NextController(int32_t row) { return StepController(row, 1); }
int16_t PreviousController(int32_t row) { return StepController(row, -1); }

// Returns the new team and leaves storing it to the caller. When dy is set dx is ignored, so a
// diagonal takes two calls. An invalid team, or a set of fewer than two, comes back unchanged.
int16_t MoveTeamMarker(int16_t team, int32_t dx, int32_t dy, int16_t other) {
  if (TeamCount < 2 || !ValidTeam(team)) return team;
  const int32_t rows = TeamRows();
  int32_t t = team;
  // At most once round the whole set: the other marker is stepped over.
  for (int32_t tries = 0; tries < TeamCount; ++tries) {
    if (dy != 0) {
      // Runs down the columns as one ring; adding TeamCount keeps a step up from team 0 positive,
      // so it lands on the last team.
      t = (t + dy + TeamCount) % TeamCount;
    } else if (dx != 0) {
      // Along the row; past the last column back to the first, and a
      // short last column is stepped over.
      const int32_t columns = (TeamCount + rows - 1) / rows;
      int32_t c = t / rows;
      const int32_t r = t % rows;
      // With ten teams in rows of 3 there are 4 columns. Right from team 8 (column 2, row 2) would
      // be 11, which does not exist, so it goes on to column 0 and gives 2. The loop ends because
      // the starting column itself holds a valid team.
      do c = (c + dx + columns) % columns;
      while (c * rows + r >= TeamCount);
      t = c * rows + r;
    } else {
      return team;
    }
    if (t != other) return static_cast<int16_t>(t);
  }
  return team;
}

// Copies choices into the globals and leaves the record alone, so a sound switch held off for want
// of sound keeps the player's choice for the file. Value 1 is "30" or "On". The match rows are
// read later, by MatchOptionsFromSettings.
void ApplyOptions() {
  const int16_t* c = OptionsState.Choice;
  PitchMode = static_cast<uint8_t>(c[opPitchMode]);
  HalfRateDrawing = c[opTargetFps] == 1;
  SfxEnabled = c[opSoundEffects] == 1 && SoundAvailable;
  CrowdEnabled = c[opCrowdEffects] == 1 && SoundAvailable;
}

// Esc leaves without writing the file, but the choices stay in the record. Since this returns
// after SelectTeams, backing out of the team selection leads to the main menu, not back here.
void SelectControls() {
  TMenuState& s = ControlsState;
  s.Count = 2;
  s.Cursor = 0;
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawControls);
    MenuUpDown(s);
    if (MenuKey(mkRight)) s.Choice[s.Cursor] = NextController(s.Cursor);
    if (MenuKey(mkLeft)) s.Choice[s.Cursor] = PreviousController(s.Cursor);
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawControls);
      return;
    }
    if (MenuKey(mkEnter)) {
      CloseMenu(DrawControls);
      WriteOptions();
      SelectTeams();
      return;
    }
  }
}

void SelectTeams() {
  TMenuState& s = TeamsState;
  s.Count = 2;
  s.Cursor = 0;
  // The teams last chosen, as long as the team set still has them.
  if (!ValidTeam(s.Choice[0])) s.Choice[0] = 0;
  // The markers must start on different teams: a saved 5 and 5 becomes 5 and 0, and home team 0
  // gets away team 1.
  if (!ValidTeam(s.Choice[1]) || s.Choice[1] == s.Choice[0]) s.Choice[1] = s.Choice[0] == 0 ? 1 : 0;
  StickMarker = TStickMarker{};
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawSelectTeams);
    // Bound afresh on each pass, because the cursor decides whose marker moves.
    int16_t& marker = s.Choice[s.Cursor];
    const int16_t other = s.Choice[1 - s.Cursor];
    int32_t dx = 0, dy = 0;
    const bool stick_chose = StickInput(s.Cursor, dx, dy);
    // The keys are tested after the stick, so an arrow overrides the stick on its own axis.
    if (MenuKey(mkUp)) dy = -1;
    if (MenuKey(mkDown)) dy = 1;
    if (MenuKey(mkLeft)) dx = -1;
    if (MenuKey(mkRight)) dx = 1;
    if (dy != 0) marker = MoveTeamMarker(marker, 0, dy, other);
    if (dx != 0) marker = MoveTeamMarker(marker, dx, 0, other);
    if (MenuKey(mkEsc)) {
      if (s.Cursor == 1) {
        s.Cursor = 0;
        continue;
      }
      CloseMenu(DrawSelectTeams);
      return;
    }
    // Without two teams there is no match to start, and choosing does nothing.
    if ((MenuKey(mkEnter) || stick_chose) && TeamCount >= 2) {
      if (s.Cursor == 0) {
        s.Cursor = 1;
        // The next reading is for the away side, which must not inherit the home stick's direction
        // or button.
        StickMarker = TStickMarker{};
        continue;
      }
      CloseMenu(DrawSelectTeams);
      // Saved before the match, so the choices are on disk however the match ends.
      WriteOptions();
      TMatchResult result{};
      PlayMatch(
          MatchOptionsFromSettings(static_cast<uint8_t>(s.Choice[0]), static_cast<uint8_t>(s.Choice[1])),
          result);
      ClearMatchScene();
      return;
    }
  }
}

void OptionsMenu() {
  TMenuState& s = OptionsState;
  s.Count = OptionRowCount;
  s.Cursor = 0;
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawOptions);
    MenuUpDown(s);
    if (s.Cursor < 0 || s.Cursor >= OptionRowCount) s.Cursor = 0;
    if (MenuKey(mkRight)) s.Choice[s.Cursor] = NextOptionValue(s.Cursor);
    if (MenuKey(mkLeft)) s.Choice[s.Cursor] = PreviousOptionValue(s.Cursor);
    // Esc keeps and applies the changes but does not write them; they reach the file with the next
    // WriteOptions, at the latest on Quit.
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawOptions);
      ApplyOptions();
      return;
    }
    // The key is tested before the row, so Enter on another row is used up here and cannot act
    // later when the cursor reaches Exit.
    if (MenuKey(mkEnter) && s.Cursor == ExitRow) {
      CloseMenu(DrawOptions);
      WriteOptions();
      ApplyOptions();
      return;
    }
  }
}

void ControlsMenu() {
  TMenuState& s = ControlsMenuState;
  s.Count = 4;
  s.Cursor = 0;
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawControlsMenu);
    MenuUpDown(s);
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawControlsMenu);
      return;
    }
    if (!MenuKey(mkEnter)) continue;
    // The panel slides out first because the chosen screen uses the same panel; when that screen
    // returns, the loop slides this menu in again with its cursor unchanged.
    CloseMenu(DrawControlsMenu);
    switch (s.Cursor) {
      case 0: RedefineKeys(1); break;
      case 1: RedefineKeys(2); break;
      case 2:
        JoystickSetup();
        MenuOpenSound();
        break;
      default: return;
    }
  }
}

// The order matters: ReadOptions replaces the defaults with the file's values, and ApplyOptions
// must follow it to pass on what was loaded. The result of ReadOptions can be ignored, as a
// missing file leaves the shipped options in place.
void RunMainMenu(void (*show_title)()) {
  MenuIdleStart = ClockMs();
  SetOptionDefaults();
  BuildKeyNames();
  ReadOptions();
  ApplyOptions();
  // Starts the panel just outside the right edge, from where it takes 216 / 18 = 12 frames to
  // slide in.
  PanelX = ScreenWidth;
  PanelY = MenuPanelTop;
  ClearKeys();
  MenuOpenSound();
  SyncFigures();
  // The pointer has been hidden since start-up; hiding it again here would
  // unbalance the shows at shutdown.

  TMenuState& s = MainMenuState;
  s.Count = MainMenuRows;
  // Always "Single Game": the row the file kept is mostly "Quit", the one
  // the last run was left by.
  s.Cursor = 0;
  for (;;) {
    RunMenuFrame(DrawMainMenu);
    MenuUpDown(s);
    if (s.Cursor < 0 || s.Cursor >= MainMenuRows) s.Cursor = 0;
    if (MenuKey(mkEnter)) {
      CloseMenu(DrawMainMenu);
      switch (s.Cursor) {
        case mmSingleGame: SelectControls(); break;
        case mmCompetitions: CompetitionsMenu(); break;
        case mmLoadSavedGame: LoadSavedGameMenu(); break;
        case mmReplays: ReplaysMenu(); break;
        case mmHighlights: HighlightsMenu(); break;
        case mmControls: ControlsMenu(); break;
        case mmOptions: OptionsMenu(); break;
        case mmQuit:
          WriteOptions();
          if (DisplayOpen) FadeOut();
          return;
        default: break;
      }
      MenuOpenSound();
      // A match can outlast the idle limit, so the clock restarts here; otherwise the title could
      // appear as soon as the menu is back.
      MenuIdleStart = ClockMs();
      ResyncFrameClock();
    }
    if (ClockMs() - MenuIdleStart > MenuIdleMs) {
      if (show_title) show_title();
      MenuIdleStart = ClockMs();
      // Keys pressed during the title are dropped so that they do not move or choose in the menu.
      ClearKeys();
      ResyncFrameClock();
    }
  }
}
