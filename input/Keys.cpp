#include "input/Keys.h"

#include <cstring>

#include "platform/Win.h"

uint8_t KeyState[256];

uint8_t KeyDown(uint8_t vk) { return KeyState[vk]; }

uint8_t KeyPressed(uint8_t vk) {
  const uint8_t state = KeyState[vk];
  KeyState[vk] = 0;
  return state;
}

void ClearKeys() {
  for (int vk = 0; vk < 256; ++vk) {
    plat::GetAsyncKeyState(vk);
    KeyState[vk] = 0;
  }
}

void ResetKeyState() { std::memset(KeyState, 0, sizeof KeyState); }
