// The key-state table the message pump keeps: which keys are down, read by
// everybody through KeyDown and KeyPressed.
#pragma once
#include <cstdint>

// 1 while a key-down message for that virtual key has come since its last
// key-up (or since the entry was cleared).
extern uint8_t KeyState[256];

// Key-down messages not yet read, so a key pressed and let go between two
// reads is still seen once.
enum : uint8_t {
  klPressed = 1,  // for KeyPressed: every key-down message, repeats too
  klTapped = 2,   // for the control records, for one frame: a fresh press only
  klAgeing = 4,   // a press let go before a pump: forgotten at the next one
};
extern uint8_t KeyLatch[256];

uint8_t KeyDown(uint8_t vk);
// The entry, or a key-down message since the last call even when its
// key-up has come too; the same call clears both: one report per key-down
// message.
uint8_t KeyPressed(uint8_t vk);
// Whether a fresh press (not a repeat) came in the last pump and was not
// taken yet; KeyTapped only looks.
bool KeyTapped(uint8_t vk);
bool TakeKeyTap(uint8_t vk);
// Forgets every key, in KeyState, the latches and the system's press
// record.
void ClearKeys();

// The pump starts each pass with this. A tap the control records did not
// read in the frame after it is forgotten, and so is a press let go that no
// screen read within two pumps (a screen may pump twice between reads): a
// key tapped where nobody reads it never acts on a later screen.
void AgeKeyLatches();
// The pump's record of one key message. repeat: the key was already down
// (an auto-repeat).
void RecordKeyMessage(uint8_t vk, bool down, bool repeat);

// Every entry 0, without touching the system's record (tests).
void ResetKeyState();
