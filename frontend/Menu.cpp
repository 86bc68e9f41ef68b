/*
 * Holds the menus' states and the building blocks of their loops: the sliding panel, key reading,
 * cursor movement, stepping through values, and drawing. A screen calls RunMenuFrame with its draw
 * procedure on each turn, then asks MenuUpDown and MenuKey for input, and ends with CloseMenu.
 * PanelX carries the slide between calls: RunMenuFrame moves it left towards its resting place,
 * and CloseMenu leaves it at ScreenWidth, ready for the next menu to slide in.
 */
#include "frontend/Menu.h"

#include <algorithm>
#include <cstdio>

#include "base/Counter.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Panels.h"
#include "input/Keys.h"
#include "platform/Win.h"

TMenuState MainMenuState;
TMenuState ControlsState;
TMenuState TeamsState;
TMenuState OptionsState;
TMenuState ControlsMenuState;
TMenuState Keys1State;
TMenuState Keys2State;
TMenuState QuitMenuState;
TMenuState JoystickState;

int32_t MenuIdleStart = 0;

namespace {

// Values sit at 1 to 5 of a row; index 0 is the label.
constexpr int32_t ValueCount = 5;

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

bool AnyValue(TMenuRow& row) {
  for (int v = 1; v <= ValueCount; ++v)
    if (!Empty(row[v])) return true;
  return false;
}

bool Pressed(int vk) { return KeyPressed(static_cast<uint8_t>(vk)) != 0; }

}  // namespace

bool MenuKey(int32_t code) {
  bool pressed = false;
  switch (code) {
    case mkUp: pressed = Pressed(plat::VK_UP); break;
    case mkDown: pressed = Pressed(plat::VK_DOWN); break;
    case mkRight: pressed = Pressed(plat::VK_RIGHT); break;
    case mkLeft: pressed = Pressed(plat::VK_LEFT); break;
    case mkEnter: pressed = Pressed(plat::VK_RETURN); break;
    case mkEsc: pressed = Pressed(plat::VK_ESCAPE); break;
    case mkDelete: {
      // Both are tested, so neither press is left over for later.
      const bool del = Pressed(plat::VK_DELETE);
      const bool back = Pressed(plat::VK_BACK);
      pressed = del || back;
      break;
    }
    default: return false;
  }
  // A detected press also clicks and restarts the idle time, so asking is not free of side
  // effects.
  if (pressed) {
    MenuClick();
    MenuIdleStart = ClockMs();
  }
  return pressed;
}

void RunMenuFrame(OverlayProc draw) {
  RunOverlayFrame(draw);
  // Moved after drawing, so a menu's first frame shows the panel where it started.
  if (PanelX > ScreenWidth - MenuPanelWidth) PanelX -= MenuSlideStep;
}

void CloseMenu(OverlayProc draw) {
  MenuCloseSound();
  // The <= makes the last frame draw the panel wholly past the right edge; PanelX is then set back
  // to exactly ScreenWidth.
  while (PanelX <= ScreenWidth) {
    PanelX += MenuSlideStep;
    RunOverlayFrame(draw);
  }
  PanelX = ScreenWidth;
  ClearKeys();
}

bool MenuUpDown(TMenuState& state) {
  // Guards the remainders below against division by zero.
  if (state.Count <= 0) return false;
  bool moved = false;
  if (MenuKey(mkUp)) {
    // Adding Count first keeps the result from going negative: with 6 rows, row 0 goes to 5.
    state.Cursor = (state.Cursor + state.Count - 1) % state.Count;
    moved = true;
  }
  if (MenuKey(mkDown)) {
    state.Cursor = (state.Cursor + 1) % state.Count;
    moved = true;
  }
  return moved;
}

int16_t NextMenuValue(int16_t choice, TMenuRow& row) {
  // Without a value to stop on, the loop below would never end.
  if (!AnyValue(row)) return choice;
  int16_t v = choice;
  do {
    ++v;
    // With four values, 4 steps to the empty 5, then 6 wraps to 1. An out-of-range choice also
    // comes back into range here.
    if (v > ValueCount || v < 1) v = 1;
  } while (Empty(row[v]));
  return v;
}

int16_t PreviousMenuValue(int16_t choice, TMenuRow& row) {
  if (!AnyValue(row)) return choice;
  int16_t v = choice;
  do {
    --v;
    // With four values, 1 steps to 0, wraps to the empty 5 and settles on 4.
    if (v < 1 || v > ValueCount) v = ValueCount;
  } while (Empty(row[v]));
  return v;
}

const char* MenuRowValue(TMenuRow& row, int16_t choice) {
  return choice >= 1 && choice <= ValueCount && row[choice] != nullptr ? row[choice] : "";
}

std::string_view JoinMenuText(std::string_view label, std::string_view value, char (&out)[MenuTextSize]) {
  const int n = std::snprintf(out, sizeof out, "%.*s%.*s", static_cast<int>(label.size()), label.data(),
                              static_cast<int>(value.size()), value.data());
  // snprintf returns the length the whole text needed, so a cut text is limited to what the buffer
  // holds. The view points into out and lasts only as long as it does.
  return {out, std::min(static_cast<size_t>(n < 0 ? 0 : n), sizeof out - 1)};
}

void DrawMenuFrame(int32_t x, int32_t width, int32_t rows, std::string_view title, int32_t panel_height) {
  // A negative panel_height asks for the height that fits the rows.
  PanelHeight = panel_height >= 0 ? panel_height : rows * MenuRowHeight + 102;
  DrawPanelStrip();
  DrawMenuHeader();
  DrawPanelBevel(x, MenuFrameTop, width, rows * MenuRowHeight + 12);
  DrawPanelBox(x, MenuFrameTop, width, 9, MenuHeadingColour);
  DrawPanelSmallText(106, MenuFrameTop + 1, title, taCentre);
}

void DrawMenuRow(int32_t i, bool highlighted, int32_t bar_x, int32_t bar_width, int32_t text_x,
                 std::string_view text, bool centred) {
  const int32_t y = MenuFirstRow + MenuRowHeight * i;
  if (highlighted) DrawPanelBox(bar_x, y, bar_width, MenuRowHeight, MenuBarColour);
  DrawPanelText(text_x, y, text, TextStyle(highlighted ? 1 : 0, centred ? taCentre : taLeft));
}

void ResetMenus() {
  // A new menu state must be added to this list to be reset. PanelX is not touched here.
  for (TMenuState* s : {&MainMenuState, &ControlsState, &TeamsState, &OptionsState, &ControlsMenuState,
                        &Keys1State, &Keys2State, &QuitMenuState, &JoystickState})
    *s = TMenuState{};
  MenuIdleStart = 0;
  PanelY = MenuPanelTop;
  PanelHeight = 0;
}
