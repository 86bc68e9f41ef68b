/*
 * Turns window messages into a table of held keys and sees the program through its time in the
 * background. PumpMessages empties the queue without blocking; if a deactivation was among the
 * messages, it then stops the music, blocks in WaitWhileInactive and clears the input. A quit
 * message leaves either function as an exception.
 */
#include "shell/Messages.h"

#include <cstring>

#include "graphics/Display.h"
#include "graphics/Glide.h"
#include "platform/Win.h"
#include "shell/FrameClock.h"
#include "shell/Hooks.h"
#include "shell/Startup.h"

uint8_t KeyState[256];

namespace {
constexpr int PlayThreadPriority = 14;
}

void PumpMessages() {
  bool deactivated = false;
  plat::Msg msg;
  while (plat::PeekMessage(msg)) {
    switch (msg.message) {
      case plat::WM_KEYDOWN:
      case plat::WM_SYSKEYDOWN:
        KeyState[msg.wParam & 0xFF] = 1;
        plat::DispatchMessage(msg);
        break;
      case plat::WM_KEYUP:
      case plat::WM_SYSKEYUP:
        KeyState[msg.wParam & 0xFF] = 0;
        plat::DispatchMessage(msg);
        break;
      case plat::WM_ACTIVATEAPP:
      case plat::CM_DEACTIVATE:
        // Only noted here, so messages already queued, a quit included, are handled before the
        // wait begins.
        if (msg.wParam == 0) deactivated = true;
        plat::DispatchMessage(msg);
        break;
      case plat::WM_SYSCOMMAND:
        // Never let the screen saver start over the game.
        if (msg.wParam != plat::SC_SCREENSAVE) plat::DispatchMessage(msg);
        break;
      case plat::WM_QUIT: throw QuitRequested{};
      default: plat::DispatchMessage(msg); break;
    }
  }
  if (deactivated) {
    if (MusicPlaying) ShellHooks.StopMusic();
    MusicPlaying = false;
    WaitWhileInactive();
    // A key released while another program had the focus may never send its key-up here, and would
    // otherwise stay held.
    ClearKeys();
    ShellHooks.ClearControlInputs();
  }
}

uint8_t KeyDown(uint8_t vk) { return KeyState[vk]; }

uint8_t KeyPressed(uint8_t vk) {
  const uint8_t state = KeyState[vk];
  KeyState[vk] = 0;
  return state;
}

void ClearKeys() {
  for (int vk = 0; vk < 256; ++vk) {
    // Called for its side effect: the query clears the system's record of a press since the last
    // one.
    plat::GetAsyncKeyState(vk);
    KeyState[vk] = 0;
  }
}

void WaitWhileInactive() {
  if (DisplayOpen) Glide.grSstControl(GV_CONTROL_DEACTIVATE);
  bool quit = false;
  plat::Msg msg;
  for (;;) {
    if (plat::GetMessage(msg) == 0) {
      quit = true;
      break;
    }
    // Keys arriving during the wait are dispatched but not entered in KeyState.
    plat::DispatchMessage(msg);
    if (msg.message == plat::CM_ACTIVATE) break;
    if (msg.message == plat::WM_ACTIVATEAPP && msg.wParam != 0) break;
  }
  // Comes before the quit check, so the shutdown also finds the display active.
  if (DisplayOpen) Glide.grSstControl(GV_CONTROL_ACTIVATE);
  // Quitting from the background goes straight to the shutdown.
  if (quit) throw QuitRequested{};
  ShellHooks.RestoreDisplayState();
  // Comes last, so the clock starts afresh after both the absence and the restoring.
  ResyncFrameClock();
}

void SetPlayPriority() {
  plat::SetPriorityClass(plat::HIGH_PRIORITY_CLASS);
  plat::SetThreadPriority(PlayThreadPriority);
}

void SetNormalPriority() {
  plat::SetPriorityClass(plat::NORMAL_PRIORITY_CLASS);
  plat::SetThreadPriority(plat::THREAD_PRIORITY_NORMAL);
}

void ResetKeyState() { std::memset(KeyState, 0, sizeof KeyState); }
