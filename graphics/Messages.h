// The message pump every waiting loop calls, the wait while the program is
// in the background (the display is given up meanwhile), and the two
// process priority settings used around play. The key-state table the pump
// fills lives with the input (input/Keys.h).
#pragma once

// The title music is playing; cleared when it stops or the program loses the focus.
extern bool MusicPlaying;

// Raised by PumpMessages (or the background wait) when the window system
// asks the program to quit. The front-end driver catches it and runs its
// normal shutdown; it is not an error and deliberately not a std::exception,
// so no generic error handler swallows it.
struct QuitRequested {};

// Drains the message queue into KeyState; swallows the screen saver; on a
// deactivation waits in the background and comes back with keys cleared.
// Throws QuitRequested on WM_QUIT.
void PumpMessages();
// Gives the display up until the program is active again, then takes it
// back and re-bases the frame clock. Throws QuitRequested on WM_QUIT.
void WaitWhileInactive();
void SetPlayPriority();
void SetNormalPriority();
