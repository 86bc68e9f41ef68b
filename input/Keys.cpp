/*
 * Keeps two tables by virtual key: KeyState for what is down, KeyLatch for presses not yet read.
 * AgeKeyLatches expires old latches before RecordKeyMessage adds a pump's new ones. KeyPressed and
 * TakeKeyTap consume what they report, while KeyDown and KeyTapped only look.
 */
#include "input/Keys.h"

#include <cstring>

#include "platform/Win.h"

uint8_t KeyState[256];
uint8_t KeyLatch[256];

uint8_t KeyDown(uint8_t vk) { return KeyState[vk]; }

// Clearing the entry means a held key reports again only after its next auto-repeat message.
uint8_t KeyPressed(uint8_t vk) {
  const uint8_t state = KeyState[vk] | (KeyLatch[vk] & klPressed);
  KeyState[vk] = 0;
  KeyLatch[vk] &= static_cast<uint8_t>(~(klPressed | klAgeing));
  return state;
}

bool KeyTapped(uint8_t vk) { return (KeyLatch[vk] & klTapped) != 0; }

bool TakeKeyTap(uint8_t vk) {
  const bool tapped = KeyTapped(vk);
  KeyLatch[vk] &= static_cast<uint8_t>(~klTapped);
  return tapped;
}

void ClearKeys() {
  for (int vk = 0; vk < 256; ++vk) {
    // Called for its side effect: reading resets the system's pressed-since-last-call bit.
    plat::GetAsyncKeyState(vk);
    KeyState[vk] = 0;
    KeyLatch[vk] = 0;
  }
}

void AgeKeyLatches() {
  for (int vk = 0; vk < 256; ++vk) {
    uint8_t& latch = KeyLatch[vk];
    latch &= static_cast<uint8_t>(~klTapped);
    // A key still down keeps its press, as KeyState does.
    if ((latch & klPressed) == 0 || KeyState[vk] != 0) continue;
    // The first pump after release marks the press, the second drops it.
    latch = (latch & klAgeing) != 0 ? 0 : static_cast<uint8_t>(latch | klAgeing);
  }
}

void RecordKeyMessage(uint8_t vk, bool down, bool repeat) {
  if (!down) {
    // The latches stay: a press shorter than a frame is still read once.
    KeyState[vk] = 0;
    return;
  }
  KeyState[vk] = 1;
  // A new message restarts the ageing, and a repeat keeps a tap recorded earlier in the same pump.
  KeyLatch[vk] = static_cast<uint8_t>((KeyLatch[vk] & ~klAgeing) | (repeat ? klPressed : klPressed | klTapped));
}

void ResetKeyState() {
  std::memset(KeyState, 0, sizeof KeyState);
  std::memset(KeyLatch, 0, sizeof KeyLatch);
}
