// The window the accelerator library shows its frames in. The game hands
// this host to the library (gvSetHost) before opening the display.
#pragma once
#include <cstdint>
#include <string>

#include "platform/glide_api.h"

namespace plat {

// The presentation hook: open makes the window (desktop full screen, or a
// window of the picture's size with GRASSVANE_WINDOWED=1), present shows a
// frame scaled to fit with its aspect kept, control hides and restores the
// full-screen window around a switch to another program, close destroys it.
const GvHost* DisplayHost();

// The display window exists.
bool DisplayHostOpen();
// It covers the desktop (Alt+Enter switches).
bool DisplayHostFullScreen();
// Why the last open failed, a sentence with SDL's reason ("" when it did not).
const std::string& DisplayHostFailure();

namespace detail {
// When a retrace-locked present may return (nanoseconds of the steady
// clock): a refresh period after the previous one when it came well within
// that period (the driver gave no vertical sync), else at once. previous 0:
// the first.
int64_t RetraceDeadline(int64_t previous, int64_t now, int64_t period);
}  // namespace detail

}  // namespace plat
