// The key-state table the message pump keeps: which keys are down, read by
// everybody through KeyDown and KeyPressed.
#pragma once
#include <cstdint>

// 1 while a key-down message for that virtual key has come since its last
// key-up (or since the entry was cleared).
extern uint8_t KeyState[256];

uint8_t KeyDown(uint8_t vk);
// The entry, which the same call clears: one report per key-down message.
uint8_t KeyPressed(uint8_t vk);
// Forgets every key, in KeyState and in the system's press record.
void ClearKeys();

// Every entry 0, without touching the system's record (tests).
void ResetKeyState();
