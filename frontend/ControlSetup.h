// The control set-up screens of the controls menu (the two key
// redefinitions and the joystick layouts) and the small prompts shown
// during play: the quit menu, the centred banner and the booking card.
#pragma once
#include <cstdint>
#include <string_view>

// What a redefinition screen makes of a pressed code.
enum TKeyVerdict : uint8_t {
  kvAccepted,
  kvNotAKey,   // 0 and the mouse buttons: ignored without a word
  kvReserved,  // a key the match itself answers to
  kvInUse,     // an earlier row of this set, or any row of the other set
};

// Whether code may become row `row` (0 Up .. 5 Pass) of key set `set` (1
// or 2), against the codes the two sets hold now.
TKeyVerdict CheckRedefinedKey(int32_t set, int32_t row, uint8_t code);

// Fills key set 1 or 2 row by row from the keys pressed; written to the
// options file once all six are taken. Esc leaves early: the keys taken
// so far stay in effect but are not written.
void RedefineKeys(int32_t set);
// Button layout and rotation of both joysticks; Enter on "Exit" writes
// them, Esc leaves without writing.
void JoystickSetup();
// "Continue" or "Quit" during play; "Quit" sets QuitMatch.
void QuitMenu();
// A centred message over the last frame until Enter, Esc or Space.
void ShowBanner(std::string_view text);
// A message with a card of a palette colour over the last frame until
// Enter or 1.5 seconds.
void ShowCard(std::string_view text, uint8_t colour);

// One frame's drawing of each (tests): the key panel of set 1 or 2, the
// joystick panel, the quit menu at the panel origin; the banner and the
// card on the screen.
void DrawKeysPanel(int32_t set);
void DrawJoystickPanel();
void DrawQuitPanel();
void DrawBanner(std::string_view text);
void DrawCard(std::string_view text, uint8_t colour);

// How long a refused key's message stays on the key panel.
constexpr int32_t RefusalShowMs = 1000;
// How long a card waits for Enter.
constexpr int32_t CardShowMs = 1500;

// Whether each joystick answered when the set-up screen last looked.
extern bool JoystickPresent[2];
