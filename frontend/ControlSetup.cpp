/*
 * Runs the key redefinition and joystick screens, the pause menu, and the banner and card prompts.
 * The three menu screens share one pattern: set Count and Cursor, loop over RunMenuFrame with a
 * draw procedure that reads the state the loop changes, and leave through CloseMenu. Draw
 * procedures take no arguments, so the key set and the refusal message reach them through
 * file-level variables. Choices are changed in place as they are made, while WriteOptions runs
 * only after a sixth accepted key or Enter on the joystick Exit row.
 */
#include "frontend/ControlSetup.h"

#include <algorithm>
#include <cstring>

#include "base/Counter.h"
#include "base/IntMath.h"
#include "frontend/Menu.h"
#include "frontend/Options.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "graphics/Panels.h"
#include "input/Controls.h"
#include "input/Keys.h"
#include "match/Match.h"
#include "platform/Win.h"

bool JoystickPresent[2] = {false, false};

namespace {

constexpr int32_t KeyRows = 6;
constexpr const char* KeyLabels[KeyRows] = {"Up", "Down", "Left", "Right", "Kick", "Pass"};

constexpr int32_t JoystickRows = 5;
constexpr int32_t JoystickExitRow = 4;
// Column 0 is the label and columns 1 to 5 are the values a choice selects, with empty ones
// skipped. Exit has the single value " ", so Left and Right leave its choice at 1.
TMenuRow JoystickRowTexts[JoystickRows] = {
    {"Joy 1 Buttons\t", "1-Kick 2-Pass", "1-Pass 2-Kick", "", "", ""},
    {"Joy 1 Rotation\t", "none", "90 degrees", "180 degrees", "270 degrees", ""},
    {"Joy 2 Buttons\t", "1-Kick 2-Pass", "1-Pass 2-Kick", "", "", ""},
    {"Joy 2 Rotation\t", "none", "90 degrees", "180 degrees", "270 degrees", ""},
    {"                Exit", " ", "", "", "", ""},
};

constexpr int32_t QuitRows = 2;
constexpr const char* QuitLabels[QuitRows] = {"Continue", "Quit"};

// The set being redefined, for its draw procedure.
int32_t RedefineSet = 1;
// A refused key's message and when it came (ClockMs); nullptr when none.
const char* Refusal = nullptr;
// Holds a meaningful time only while Refusal is not nullptr.
int32_t RefusalAt = 0;

// The banner and the card are laid out for 640 x 480 and the banner stays
// so at 800 x 600.
constexpr int32_t BannerScreenWidth = 640;
// 200 plus half of the 80 height puts the banner's middle at 240, half of 480.
constexpr int32_t BannerY = 200;
constexpr int32_t BannerHeight = 80;
constexpr int32_t CardWidth = 360;
constexpr int32_t CardHeight = 60;

TMenuState& KeysState(int32_t set) { return set == 2 ? Keys2State : Keys1State; }

uint8_t KeyCode(int16_t choice) { return static_cast<uint8_t>(choice & 0xFF); }

bool Reserved(uint8_t code) {
  switch (code) {
    case plat::VK_ESCAPE:
    case plat::VK_RETURN:
    case plat::VK_PRIOR:
    case plat::VK_NEXT:
    case plat::VK_HOME: return true;
    // Relies on the codes of F1 to F12 being consecutive.
    default: return code >= plat::VK_F1 && code <= plat::VK_F12;
  }
}

void DrawKeysOverlay() { DrawKeysPanel(RedefineSet); }

// A line of small text on a bar like the frame's heading, under the frame
// and inside the panel's strip: the small font's dark ink needs the light
// bar to be read.
void DrawFooter(int32_t x, int32_t width, int32_t y, const char* text) {
  // x and width place only the bar; the text stays centred on 106, like the frame's title.
  DrawPanelBox(x, y, width, 9, MenuHeadingColour);
  DrawPanelSmallText(106, y + 1, text, taCentre);
}

// The first index is joystick 1, the second joystick 2; 1 means connected.
constexpr const char* JoystickStatus[2][2] = {
    {"JOY 1: NOT FOUND  JOY 2: NOT FOUND", "JOY 1: NOT FOUND  JOY 2: CONNECTED"},
    {"JOY 1: CONNECTED  JOY 2: NOT FOUND", "JOY 1: CONNECTED  JOY 2: CONNECTED"},
};

// Waits with the message pump until one of the keys is pressed or, when
// wait_ms >= 0, that many milliseconds of ClockMs have passed.
template <size_t N>
void WaitForKeys(const int (&keys)[N], int32_t wait_ms) {
  const int32_t start = ClockMs();
  for (;;) {
    PumpMessages();
    bool pressed = false;
    // KeyPressed stands left of the ||, so each key is asked even after one was found pressed.
    for (int vk : keys) pressed = KeyPressed(static_cast<uint8_t>(vk)) != 0 || pressed;
    if (pressed) break;
    // The difference is taken in 64 bits so that it cannot overflow, then wrapped to 32. A clock
    // going from 2147483600 to -2147483596 thus still counts as 100 ms.
    if (wait_ms >= 0 && Wrap32(int64_t{ClockMs()} - start) >= wait_ms) break;
  }
  // Forgets the press that ended the wait, so it does not act again on whatever runs next.
  ClearKeys();
  ResyncFrameClock();
}

}  // namespace

TKeyVerdict CheckRedefinedKey(int32_t set, int32_t row, uint8_t code) {
  if (code == 0 || code == plat::VK_LBUTTON || code == plat::VK_RBUTTON || code == plat::VK_MBUTTON)
    return kvNotAKey;
  if (Reserved(code)) return kvReserved;
  const TMenuState& own = KeysState(set);
  const TMenuState& other = KeysState(set == 2 ? 1 : 2);
  // Only the rows already filled are compared: for row 2 that is Up and Down. The rows from this
  // one on are still to be asked for, so a key they hold now, including this row's old one, may be
  // taken.
  for (int32_t i = 0; i < std::min(row, KeyRows); ++i)
    if (KeyCode(own.Choice[i]) == code) return kvInUse;
  for (int32_t i = 0; i < KeyRows; ++i)
    if (KeyCode(other.Choice[i]) == code) return kvInUse;
  return kvAccepted;
}

void RedefineKeys(int32_t set) {
  RedefineSet = set == 2 ? 2 : 1;
  TMenuState& state = KeysState(RedefineSet);
  // A left-over Enter would otherwise be read as the first key and show RESERVED KEY at once.
  ClearKeys();
  state.Count = KeyRows;
  state.Cursor = 0;
  Refusal = nullptr;
  MenuOpenSound();
  for (;;) {
    if (Refusal != nullptr && Wrap32(int64_t{ClockMs()} - RefusalAt) >= RefusalShowMs) Refusal = nullptr;
    RunMenuFrame(DrawKeysOverlay);
    // Cursor is the row waiting for a key and moves only when one is accepted. This test follows
    // the frame, so the sixth key is drawn before the panel closes.
    if (state.Cursor >= KeyRows) {
      CloseMenu(DrawKeysOverlay);
      WriteOptions();
      return;
    }
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawKeysOverlay);
      return;
    }
    // Keys of one frame are taken in code order; after the sixth the rest
    // are left for CloseMenu to forget.
    for (int k = 0; k < 256 && state.Cursor < KeyRows; ++k) {
      const auto code = static_cast<uint8_t>(k);
      if (KeyPressed(code) == 0) continue;
      // Cursor is read afresh for each key, so of two keys pressed in one frame the second is
      // checked against the first, already stored.
      switch (CheckRedefinedKey(RedefineSet, state.Cursor, code)) {
        case kvAccepted:
          MenuClick();
          state.Choice[state.Cursor] = code;
          ++state.Cursor;
          Refusal = nullptr;
          break;
        case kvReserved:
          Refusal = "RESERVED KEY";
          RefusalAt = ClockMs();
          break;
        case kvInUse:
          Refusal = "KEY IN USE";
          RefusalAt = ClockMs();
          break;
        case kvNotAKey: break;
      }
    }
  }
}

void DrawKeysPanel(int32_t set) {
  const TMenuState& state = KeysState(set);
  DrawMenuFrame(48, 124, KeyRows, set == 2 ? "REDIFINE KEYS2" : "REDIFINE KEYS1");
  for (int32_t i = 0; i < KeyRows; ++i) {
    // Once the sixth key is taken Cursor is 6, so no row is highlighted while the panel slides
    // out.
    const bool current = i == state.Cursor;
    DrawMenuRow(i, current, 50, 120, 60, KeyLabels[i], false);
    DrawPanelText(106, MenuFirstRow + MenuRowHeight * i, KeyNames[KeyCode(state.Choice[i])],
                  TextStyle(current ? 1 : 0, taLeft));
  }
  // The frame reaches 12 below its rows' height, so 15 leaves a gap of 3 above the footer.
  if (Refusal != nullptr) DrawFooter(48, 124, MenuFrameTop + KeyRows * MenuRowHeight + 15, Refusal);
}

void JoystickSetup() {
  TMenuState& state = JoystickState;
  state.Count = JoystickRows;
  state.Cursor = 0;
  MenuOpenSound();
  for (;;) {
    // Looked at every frame, so a pad plugged in or pulled out shows at once.
    for (unsigned id = 0; id < 2; ++id) {
      plat::JoyInfo info;
      // Only whether the call succeeds matters here; the position it reads is not used.
      JoystickPresent[id] = plat::JoyGetPos(id, info);
    }
    RunMenuFrame(DrawJoystickPanel);
    MenuUpDown(state);
    // Bound after MenuUpDown, so Left and Right act on the row the cursor has just reached.
    int16_t& choice = state.Choice[state.Cursor];
    if (MenuKey(mkRight)) choice = NextMenuValue(choice, JoystickRowTexts[state.Cursor]);
    if (MenuKey(mkLeft)) choice = PreviousMenuValue(choice, JoystickRowTexts[state.Cursor]);
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawJoystickPanel);
      return;
    }
    // MenuKey is asked first, so Enter on another row still clicks and restarts the idle time but
    // changes nothing.
    if (MenuKey(mkEnter) && state.Cursor == JoystickExitRow) {
      CloseMenu(DrawJoystickPanel);
      WriteOptions();
      return;
    }
  }
}

void DrawJoystickPanel() {
  const TMenuState& state = JoystickState;
  DrawMenuFrame(24, 164, JoystickRows, "SETUP JOYSTICK BUTTONS");
  char text[MenuTextSize];
  for (int32_t i = 0; i < JoystickRows; ++i)
    DrawMenuRow(
        i, i == state.Cursor, 26, 160, 30,
        JoinMenuText(JoystickRowTexts[i][0], MenuRowValue(JoystickRowTexts[i], state.Choice[i]), text),
        false);
  DrawFooter(24, 164, MenuFrameTop + JoystickRows * MenuRowHeight + 14,
             JoystickStatus[JoystickPresent[0] ? 1 : 0][JoystickPresent[1] ? 1 : 0]);
}

void QuitMenu() {
  TMenuState& state = QuitMenuState;
  state.Count = QuitRows;
  // Starting on Continue means that Enter alone never quits. Esc does not close this menu.
  state.Cursor = 0;
  ClearKeys();
  MenuOpenSound();
  do {
    RunMenuFrame(DrawQuitPanel);
    MenuUpDown(state);
  } while (!MenuKey(mkEnter));
  CloseMenu(DrawQuitPanel);
  if (state.Cursor == 1) QuitMatch = true;
  ClearKeys();
}

void DrawQuitPanel() {
  DrawMenuFrame(54, 104, QuitRows, "PAUSED");
  for (int32_t i = 0; i < QuitRows; ++i)
    DrawMenuRow(i, i == QuitMenuState.Cursor, 56, 100, 106, QuitLabels[i], true);
}

void ShowBanner(std::string_view text) {
  EndFrame();
  // Drawn once only: the wait that follows just pumps messages and redraws nothing.
  DrawBanner(text);
  EndFrame();
  WaitForKeys({plat::VK_RETURN, plat::VK_ESCAPE, plat::VK_SPACE}, -1);
}

void DrawBanner(std::string_view text) {
  // A text too long for the screen gets a box across it rather than one
  // starting off the left edge.
  const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), 255));
  // Six pixels a character plus 40, rounded down to a multiple of 4: 11 characters give 106, so
  // 104, and a left edge at 268. From 100 characters on the box spans the full 640.
  const int32_t width = std::min((6 * length + 40) / 4 * 4, BannerScreenWidth);
  DrawDarkPanel((BannerScreenWidth - width) / 2, BannerY, width, BannerHeight);
  DrawText(BannerScreenWidth / 2, 230, text, TextStyle(0, taCentre));
}

void ShowCard(std::string_view text, uint8_t colour) {
  EndFrame();
  DrawCard(text, colour);
  EndFrame();
  WaitForKeys({plat::VK_RETURN}, CardShowMs);
}

void DrawCard(std::string_view text, uint8_t colour) {
  // Centred on the real screen size, unlike the banner: the corner is at 140, 210 for 640 x 480
  // and at 220, 270 for 800 x 600.
  const int32_t x0 = (ScreenWidth - CardWidth) / 2;
  const int32_t y0 = (ScreenHeight - CardHeight) / 2;
  DrawDarkPanel(x0, y0, CardWidth, CardHeight);
  DrawPanel(x0 + 10, y0 + 10, 32, 40, colour);
  // The coloured card ends at 42 and the panel at 360, so 201 is the middle of the space left for
  // the text.
  DrawText(x0 + 201, y0 + 24, text, TextStyle(0, taCentre));
}
