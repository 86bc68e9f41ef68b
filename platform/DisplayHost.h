// The window the accelerator library shows its frames in. The game hands
// this host to the library (gvSetHost) before opening the display.
#pragma once
#include "platform/glide_api.h"

namespace plat {

// The presentation hook: open makes the window (desktop full screen, or a
// window of the picture's size with GRASSVANE_WINDOWED=1), present shows a
// frame scaled to fit with its aspect kept, control hides and restores the
// full-screen window around a switch to another program, close destroys it.
const GvHost* DisplayHost();

// The display window exists.
bool DisplayHostOpen();

}  // namespace plat
