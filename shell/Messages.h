// The message pump every waiting loop calls, the key-state table it keeps,
// the wait while the program is in the background, and the two process
// priority settings used around play.
#pragma once
#include <cstdint>

// 1 while a key-down message for that virtual key has come since its last
// key-up (or since the entry was cleared).
extern uint8_t KeyState[256];

// Raised by PumpMessages (or the background wait) when the window system
// asks the program to quit. The front-end driver catches it and runs its
// normal shutdown; it is not an error and deliberately not a std::exception,
// so no generic error handler swallows it.
struct QuitRequested {};

// Drains the message queue into KeyState; swallows the screen saver; on a
// deactivation waits in the background and comes back with keys cleared.
// Throws QuitRequested on WM_QUIT.
void PumpMessages();
uint8_t KeyDown(uint8_t vk);
// The entry, which the same call clears: one report per key-down message.
uint8_t KeyPressed(uint8_t vk);
// Forgets every key, in KeyState and in the system's press record.
void ClearKeys();
// Gives the display up until the program is active again, then takes it
// back and re-bases the frame clock. Throws QuitRequested on WM_QUIT.
void WaitWhileInactive();
void SetPlayPriority();
void SetNormalPriority();

void ResetKeyState();
