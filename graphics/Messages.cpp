/*
 * Turns the window system's queue into key records and handles losing and regaining the
 * foreground. PumpMessages ages the key latches, drains the queue without blocking and, if a
 * deactivation turned up, enters WaitWhileInactive, which blocks until activation or quit. Both
 * leave by throwing QuitRequested when the quit message arrives.
 */
#include "graphics/Messages.h"

#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"
#include "input/Controls.h"
#include "input/Keys.h"
#include "platform/Win.h"

bool MusicPlaying = false;

namespace {
constexpr int PlayThreadPriority = 14;
constexpr intptr_t PreviousKeyState = intptr_t{1} << 30;
}

void PumpMessages() {
  bool deactivated = false;
  AgeKeyLatches();
  plat::Msg msg;
  while (plat::PeekMessage(msg)) {
    switch (msg.message) {
      case plat::WM_KEYDOWN:
      case plat::WM_SYSKEYDOWN:
        // Bit 30: the key was down before, so this is an auto-repeat.
        RecordKeyMessage(static_cast<uint8_t>(msg.wParam & 0xFF), true, (msg.lParam & PreviousKeyState) != 0);
        plat::DispatchMessage(msg);
        break;
      case plat::WM_KEYUP:
      case plat::WM_SYSKEYUP:
        RecordKeyMessage(static_cast<uint8_t>(msg.wParam & 0xFF), false, false);
        plat::DispatchMessage(msg);
        break;
      case plat::WM_ACTIVATEAPP:
      case plat::CM_DEACTIVATE:
        // Only noted here, so the wait starts once the queue is empty and the later messages of
        // this pass are still handled.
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
    if (MusicPlaying) Shell().StopMusic();
    MusicPlaying = false;
    WaitWhileInactive();
    // The wait dispatches messages without recording keys, so a key let go meanwhile would
    // otherwise still read as down.
    ClearKeys();
    ClearControlInputs();
  }
}

void WaitWhileInactive() {
  if (DisplayOpen) Glide.grSstControl(GV_CONTROL_DEACTIVATE);
  bool quit = false;
  plat::Msg msg;
  for (;;) {
    if (plat::GetMessage(msg) == 0) {
      // Leaving the loop instead of throwing here lets the display be reactivated first.
      quit = true;
      break;
    }
    plat::DispatchMessage(msg);
    if (msg.message == plat::CM_ACTIVATE) break;
    if (msg.message == plat::WM_ACTIVATEAPP && msg.wParam != 0) break;
  }
  if (DisplayOpen) Glide.grSstControl(GV_CONTROL_ACTIVATE);
  // Quitting from the background goes straight to the shutdown.
  if (quit) throw QuitRequested{};
  // Needs the display active again, since it downloads textures; the clock is re-based last so
  // that this work is left out too.
  Shell().RestoreDisplayState();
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
